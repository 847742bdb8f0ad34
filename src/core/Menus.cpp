// The playlist and tray menus: their lines, icons and colours, built once at start-up.
#include "Menus.h"

#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <array>
#include <unistd.h>

#include "CommandNumbers.h"
#include "RuntimeVars.h"
#include "platform/ui/PopupMenus.h"
#include "playlist/_pls.h"
#include "skin/Resources.h"

namespace {

// Written in this order, each deleted once its item has taken it.
constexpr std::array<const char*, 14> kIconNames = {
    "info", "restart", "stop", "playpause", "forw", "back", "rand",
    "exit", "add",     "clear", "del",     "dir",  "open", "save"};

// The skin's colours: the item under the pointer, the menu's ground, text and rules.
const QColor kMenuHighlight(49, 130, 159);
const QColor kMenuBackground(19, 70, 91);
const QColor kMenuText(169, 188, 205);
const QColor kMenuRule(36, 104, 130);

struct MenuLine {
    int id;  // 0: a separator
    const char* text;
    const char* icon;
};

constexpr MenuLine kSeparator{0, "", ""};

constexpr std::array<MenuLine, 9> kPlaylistMenu = {{
    {CommandAddFiles, "Add files", "add"},
    {CommandDeleteFile, "Delete file", "del"},
    kSeparator,
    {CommandAddFolder, "Add folder", "dir"},
    kSeparator,
    {CommandClearPlaylist, "Clear PlayList", "clear"},
    kSeparator,
    {CommandSavePlaylist, "Save Playlist...", "save"},
    {CommandOpenPlaylist, "Open Playlist...", "open"},
}};

// Item 8's text is built from the product name.
constexpr std::array<MenuLine, 11> kTrayMenu = {{
    {CommandAbout, nullptr, "info"},
    kSeparator,
    {CommandPlayPause, "Play / Pause", "playpause"},
    {CommandRestart, "Restart", "restart"},
    {CommandStop, "Stop", "stop"},
    kSeparator,
    {CommandPrevious, "Previous file", "back"},
    {CommandNext, "Next file", "forw"},
    {CommandRandom, "Random file", "rand"},
    kSeparator,
    {CommandExit, "Exit", "exit"},
}};

std::string IconFileName(const std::string& iconName) { return "_" + iconName + ".ico"; }

void WriteMenuIcons() {
    for (const char* name : kIconNames) {
        const auto bytes = skin::EmbeddedIcon(name);
        WriteEmbeddedFile(Runtime.TempFolder, IconFileName(name), bytes.data(),
                          bytes.data() + bytes.size());
    }
}

// The icon file's image, read now: the file is gone before the menu is drawn. No path (the
// folder is not private) gives no icon.
QIcon TakeIcon(const std::string& path) {
    QPixmap image;
    if (path.empty() || !image.load(QFile::decodeName(QByteArray::fromStdString(path)), "ICO")) {
        return {};
    }
    return QIcon(image);
}

std::string AboutText() { return "About " + Runtime.ProductName + "..."; }

template <size_t N>
void BuildMenu(int number, const std::array<MenuLine, N>& lines) {
    ui::CreatePopupMenu(number);
    for (const MenuLine& line : lines) {
        if (line.id == 0) {
            ui::AddMenuSeparator(number);
        } else {
            AddMenuItemWithIcon(number, line.id, line.text ? line.text : AboutText(), line.icon);
        }
    }
}

void ShowPlaylistMenu(QPoint at) { ui::ShowPopupMenu(PlaylistMenu, at); }

}  // namespace

void AddMenuItemWithIcon(int menu, int id, const std::string& text, const std::string& iconName) {
    // Read and removed only in a folder no one else can reach: another user's files there are
    // neither shown nor deleted.
    const std::string path = TempFileToLoad(IconFileName(iconName));
    ui::AddMenuItem(menu, id, text, TakeIcon(path));
    if (!path.empty()) ::unlink(path.c_str());
}

void BuildMenus() {
    ui::SetMenuColours({kMenuBackground, kMenuHighlight, kMenuText, kMenuRule});
    WriteMenuIcons();
    BuildMenu(PlaylistMenu, kPlaylistMenu);
    BuildMenu(TrayMenu, kTrayMenu);
    SetPlaylistPopupMenuHook(ShowPlaylistMenu);
    AtEnd([] {
        SetPlaylistPopupMenuHook({});
        ui::ReleasePopupMenus();
    });
}
