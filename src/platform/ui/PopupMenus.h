// Numbered popup menus whose choices queue EventMenu records.
// Choosing an item queues an EventMenu record with the item's identifier; showing a menu does
// not block, so the loop keeps running while it is open.
//
// Threads: GUI thread only. Errors: none; calls with an unknown menu number do nothing.
#pragma once
#include <QColor>
#include <QIcon>
#include <QPoint>
#include <string>
#include <vector>

class QMenu;

namespace ui {

struct MenuColours {
    QColor background;
    QColor highlight;  // the item under the pointer
    QColor text;
    QColor separator;
};

// Creates menu `number` empty (replacing one of that number).
void CreatePopupMenu(int number);
void AddMenuItem(int number, int id, const std::string& text, const QIcon& icon);
void AddMenuSeparator(int number);
// Colours of every menu, those created later included.
void SetMenuColours(const MenuColours& colours);
// Opens menu `number` with its top-left corner at a screen position.
void ShowPopupMenu(int number, QPoint screenPosition);
// The item identifiers of menu `number` in order, separators left out.
std::vector<int> MenuItemIds(int number);
// The menu itself, for drawing and inspection; nullptr when there is none.
QMenu* PopupMenuByNumber(int number);
// Destroys every menu.
void ReleasePopupMenus();

}  // namespace ui
