// Writing the desktop entry, icons and preferred applications into the user's folders.
#include "typebind/DesktopIntegration.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/install/InstalledPaths.h"
#include "typebind/DesktopEntry.h"
#include "typebind/MimeAppsList.h"
#include "typebind/PlayableTypes.h"
#include "typebind/UserFiles.h"

namespace typebind {
namespace {

// Owner may read and write, everyone else may only read, so the desktop and other users' tools can
// read what is written.
constexpr mode_t kSharedFileMode = 0644;
constexpr char kMimeAppsFileName[] = "mimeapps.list";
constexpr char kIconCacheFileName[] = "icon-theme.cache";
constexpr char kApplicationsFolder[] = "applications";

// An unset HOME gives "", so the fallbacks become "/.local/share" and "/.config".
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the fallback.
std::string BaseFolder(const char* variable, const std::string& fallback) {
    const char* value = std::getenv(variable);
    // An empty or relative value falls back, just as an unset one does.
    return (value && *value == '/') ? value : fallback;
}

std::string IconThemeFolder(const DesktopPlaces& places) {
    return places.dataHome + "/icons/hicolor";
}

void WriteDesktopEntry(const DesktopPlaces& places, const std::string& playerPath,
                       const std::vector<std::string>& mimeTypes) {
    const std::string folder = places.dataHome + "/" + kApplicationsFolder;
    // When the folder cannot be created, the entry is skipped and the caller goes on to the icons.
    if (!MakeFolders(folder)) return;
    ReplaceFile(folder + "/" + kDesktopFileName, DesktopEntryText(playerPath, mimeTypes),
                kSharedFileMode);
}

// An icon of 48 pixels goes to <dataHome>/icons/hicolor/48x48/apps/<icon name>.png. A size whose
// folder cannot be made is skipped, and the other sizes are still written.
void WriteIcons(const DesktopPlaces& places, const std::vector<IconImage>& icons) {
    for (const IconImage& icon : icons) {
        const std::string size = std::to_string(icon.sizePx);
        const std::string folder = IconThemeFolder(places) + "/" + size + "x" + size + "/apps";
        if (!MakeFolders(folder)) continue;
        ReplaceFile(folder + "/" + kIconName + ".png", icon.png, kSharedFileMode);
    }
}

void PreferPlayerForTypes(const DesktopPlaces& places, const std::vector<std::string>& mimeTypes) {
    // With no types there is nothing to prefer, so mimeapps.list is not touched or created.
    if (mimeTypes.empty() || !MakeFolders(places.configHome)) return;
    const std::string path = places.configHome + "/" + kMimeAppsFileName;
    // A list that exists but cannot be read is left alone rather than replaced.
    const auto text = ReadFileIfPresent(path);
    // Only a nullopt from the read ends this step; otherwise the text, edited in place, replaces
    // the file.
    if (!text) return;
    ReplaceFile(path, PreferApplication(*text, kDesktopFileName, mimeTypes), kSharedFileMode);
}

// The types of the extensions, as the desktop's MIME database gives them, that the player plays.
std::vector<std::string> PlayedMimeTypes(const DesktopPlaces& places,
                                         const std::vector<std::string>& extensions) {
    // Rules are loaded from every data folder and mapped per extension before the filter, so types
    // the player cannot play never reach the entry or the list.
    return PlayableMimeTypes(MimeTypesForExtensions(LoadGlobRules(places.dataFolders), extensions));
}

// Desktops read caches of these folders; a stale cache would hide what was just written.
void RefreshCaches(const DesktopPlaces& places) {
    RunQuietly({"update-desktop-database", "-q", places.dataHome + "/" + kApplicationsFolder});
    struct stat info {};
    const std::string iconFolder = IconThemeFolder(places);
    // The icon cache is rebuilt only when one already exists, so no new cache is created in a
    // theme folder that has none.
    if (stat((iconFolder + "/" + kIconCacheFileName).c_str(), &info) == 0) {
        RunQuietly({"gtk-update-icon-cache", "--force", "--ignore-theme-index", "--quiet",
                    iconFolder});
    }
}

}  // namespace

DesktopPlaces UserDesktopPlaces() {
    DesktopPlaces places;
    places.dataHome = BaseFolder("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    places.configHome = BaseFolder("XDG_CONFIG_HOME", HomeFolder() + "/.config");
    places.dataFolders = DataFolders();
    // DataFolders always returns the home data folder first, so front() exists; setting it keeps
    // dataFolders[0] equal to dataHome, as DesktopPlaces states.
    places.dataFolders.front() = places.dataHome;
    return places;
}

// Duplicates are found by a linear search, keeping first appearance: if extension a gives {X,Y}
// and b gives {Y,Z}, the result is {X,Y,Z}.
std::vector<std::string> MimeTypesForExtensions(const std::vector<GlobRule>& rules,
                                                const std::vector<std::string>& extensions) {
    std::vector<std::string> types;
    for (const std::string& extension : extensions) {
        for (std::string& type : MimeTypesForExtension(rules, extension)) {
            if (std::find(types.begin(), types.end(), type) == types.end()) {
                types.push_back(std::move(type));
            }
        }
    }
    return types;
}

// The types are computed once and shared by the entry and the preferences. The caches are
// refreshed last so that they see the files just written.
void IntegrateWithDesktop(const DesktopPlaces& places, const std::string& playerPath,
                          const std::vector<std::string>& extensions,
                          const std::vector<IconImage>& icons) {
    const std::vector<std::string> mimeTypes = PlayedMimeTypes(places, extensions);
    WriteDesktopEntry(places, playerPath, mimeTypes);
    WriteIcons(places, icons);
    PreferPlayerForTypes(places, mimeTypes);
    RefreshCaches(places);
}

bool HasInstalledEntry(const DesktopPlaces& places, const std::string& programFolder) {
    // programFolder must end in "/" because the pieces are joined without a separator.
    const std::string installed = programFolder + install::DataFolderFromBin() +
                                  kApplicationsFolder + "/" + kDesktopFileName;
    for (const std::string& folder : places.dataFolders) {
        std::error_code error;
        const std::string shown = folder + "/" + kApplicationsFolder + "/" + kDesktopFileName;
        // The error_code overload returns false instead of throwing when either file is missing,
        // so absent folders just move on to the next one.
        if (std::filesystem::equivalent(installed, shown, error)) return true;
    }
    return false;
}

void BindInstalledEntry(const DesktopPlaces& places, const std::vector<std::string>& extensions) {
    PreferPlayerForTypes(places, PlayedMimeTypes(places, extensions));
}

}  // namespace typebind
