// The numbered popup menus on QMenu: items, colours, and the EventMenu record of a choice.
#include "PopupMenus.h"

#include <QAction>
#include <QMenu>
#include <map>
#include <memory>

#include "Events.h"

namespace ui {
namespace {

constexpr char kMenuIdProperty[] = "vesk.menuId";

// Menus are owned here by number. The style sheet is kept apart so that a menu created later
// starts with the current colours.
struct MenuState {
    std::map<int, std::unique_ptr<QMenu>> menus;
    QString styleSheet;
};

MenuState& State() {
    static MenuState state;
    return state;
}

// Each public call goes through this lookup, so an unknown number gives nullptr and the call does
// nothing.
QMenu* Menu(int number) {
    const auto found = State().menus.find(number);
    return found == State().menus.end() ? nullptr : found->second.get();
}

// Colours are written as #rrggbb, so any alpha is dropped from the style sheet.
QString Rgb(const QColor& colour) { return colour.name(QColor::HexRgb); }

// The record's window is left at its default: a menu choice carries only the item identifier.
void PostMenuChoice(int id) {
    EventRecord record;
    record.code = EventMenu;
    record.menuId = id;
    PostEvent(std::move(record));
}

}  // namespace

void CreatePopupMenu(int number) {
    auto menu = std::make_unique<QMenu>();
    menu->setStyleSheet(State().styleSheet);
    // Assigning over an existing number destroys the old menu together with its items.
    State().menus[number] = std::move(menu);
}

void AddMenuItem(int number, int id, const std::string& text, const QIcon& icon) {
    QMenu* menu = Menu(number);
    if (!menu) return;
    QAction* item = menu->addAction(icon, QString::fromUtf8(text.c_str()));
    // The identifier is stored on the action so that MenuItemIds can read it back in the menu's
    // order.
    item->setProperty(kMenuIdProperty, id);
    QObject::connect(item, &QAction::triggered, [id] { PostMenuChoice(id); });
}

void AddMenuSeparator(int number) {
    if (QMenu* menu = Menu(number)) menu->addSeparator();
}

void SetMenuColours(const MenuColours& colours) {
    // %1 is the background, %2 the highlight, %3 the text, and %4 both the border and the
    // separator, matching the order of arg's four values.
    State().styleSheet =
        QStringLiteral(
            "QMenu { background-color: %1; color: %3; border: 1px solid %4; }"
            "QMenu::item { padding: 3px 18px 3px 24px; background-color: transparent; }"
            "QMenu::item:selected { background-color: %2; }"
            "QMenu::icon { padding-left: 4px; }"
            "QMenu::separator { height: 1px; background: %4; margin: 3px 4px; }")
            .arg(Rgb(colours.background), Rgb(colours.highlight), Rgb(colours.text),
                 Rgb(colours.separator));
    // Menus that already exist are restyled at once; CreatePopupMenu takes care of later ones.
    for (auto& [number, menu] : State().menus) menu->setStyleSheet(State().styleSheet);
}

void ShowPopupMenu(int number, QPoint screenPosition) {
    if (QMenu* menu = Menu(number)) menu->popup(screenPosition);
}

std::vector<int> MenuItemIds(int number) {
    std::vector<int> ids;
    if (QMenu* menu = Menu(number)) {
        for (const QAction* item : menu->actions()) {
            if (!item->isSeparator()) ids.push_back(item->property(kMenuIdProperty).toInt());
        }
    }
    return ids;
}

QMenu* PopupMenuByNumber(int number) { return Menu(number); }

// The style sheet survives, so menus created afterwards keep the last colours.
void ReleasePopupMenus() { State().menus.clear(); }

}  // namespace ui
