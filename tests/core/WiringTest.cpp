// The real start-up, offscreen, checked for loose ends between windows, handlers and commands.
// Every window the loop routes is built and has a handler, every menu item and keyboard
// shortcut reaches a command, the shortcuts are the key table's rows and each row's key gives
// its command in its window, the tray and the playlist's right-click reach their handlers,
// and every control of the layout tables exists.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <set>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "core/CommandNumbers.h"
#include "core/GadgetNumbers.h"
#include "core/KeyBindings.h"
#include "core/Menus.h"
#include "core/RuntimeLoop.h"
#include "core/__menuWndProc.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/PopupMenus.h"
#include "platform/ui/Shortcuts.h"
#include "platform/ui/Windows.h"
#include "playlist/_pls.h"

namespace {

template <typename Table>
void AddFilledRows(const Table& table, std::set<int>& gadgets) {
    for (const auto& row : table) {
        if (row.Gadget != 0) gadgets.insert(row.Gadget);
    }
}

// Every gadget number some layout table gives a control.
std::set<int> LaidOutGadgets() {
    std::set<int> gadgets;
    AddFilledRows(gadgets::stbuttons, gadgets);
    AddFilledRows(gadgets::panels, gadgets);
    AddFilledRows(gadgets::paneltabs, gadgets);
    AddFilledRows(gadgets::frame3ds, gadgets);
    AddFilledRows(gadgets::trees, gadgets);
    AddFilledRows(gadgets::hyperlinks, gadgets);
    AddFilledRows(gadgets::sthyperlinks, gadgets);
    AddFilledRows(gadgets::images, gadgets);
    AddFilledRows(gadgets::trackbars, gadgets);
    AddFilledRows(gadgets::ImageButtonTable, gadgets);
    AddFilledRows(gadgets::LevelTable, gadgets);
    AddFilledRows(gadgets::MeterTable, gadgets);
    AddFilledRows(gadgets::TextStripTable, gadgets);
    AddFilledRows(gadgets::ListColourTable, gadgets);
    AddFilledRows(gadgets::ListFrameTable, gadgets);
    AddFilledRows(gadgets::AnimationTable, gadgets);
    return gadgets;
}

std::string BindingText(int window, const QKeySequence& keys, int command) {
    return "window " + std::to_string(window) + ": " + keys.toString().toStdString() + " -> " +
           std::to_string(command);
}

// The EventMenu records a key pressed on `target` queues, taken off the queue unhandled.
std::vector<ui::EventRecord> MenuRecordsOfKey(QWidget* target, QKeyCombination keys) {
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
    std::vector<ui::EventRecord> records;
    while (ui::WindowEvent() != ui::EventNone) {
        if (ui::CurrentEvent().code == ui::EventMenu) records.push_back(ui::CurrentEvent());
    }
    return records;
}

class Wiring : public ::testing::Test {
protected:
    testsupport::TempHome home;
    PlayerFixture player;
};

TEST_F(Wiring, EveryRoutedWindowIsBuiltWithItsHandler) {
    ASSERT_TRUE(player.started);
    std::set<int> missing;
    for (int window : RoutedWindows()) {
        if (!WindowHandlerSet(window) || ui::WindowByNumber(window) == nullptr) missing.insert(window);
    }
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

TEST_F(Wiring, EveryLaidOutControlExists) {
    std::set<int> missing;
    for (int gadget : LaidOutGadgets()) {
        if (gadgets::GadgetWidget(gadget) == nullptr) missing.insert(gadget);
    }
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

TEST_F(Wiring, EveryMenuItemAndShortcutReachesACommand) {
    ASSERT_TRUE(MenuHandlerSet());
    for (int menu : {PlaylistMenu, TrayMenu}) {
        const std::vector<int> ids = ui::MenuItemIds(menu);
        EXPECT_FALSE(ids.empty()) << menu;
        for (int id : ids) EXPECT_TRUE(MenuCommandHandled(id)) << "menu " << menu << " item " << id;
    }
    const auto shortcuts = ui::KeyboardShortcuts();
    EXPECT_FALSE(shortcuts.empty());
    for (const ui::ShortcutRecord& shortcut : shortcuts) {
        EXPECT_TRUE(MenuCommandHandled(shortcut.menuId))
            << BindingText(shortcut.window, shortcut.keys, shortcut.menuId);
    }
}

TEST_F(Wiring, TheShortcutsAreTheKeyTable) {
    std::multiset<std::string> registered;
    for (const ui::ShortcutRecord& shortcut : ui::KeyboardShortcuts()) {
        registered.insert(BindingText(shortcut.window, shortcut.keys, shortcut.menuId));
    }
    std::multiset<std::string> table;
    for (const KeyBinding& binding : kKeyBindings) {
        table.insert(BindingText(binding.window, QKeySequence(binding.keys), binding.command));
    }
    EXPECT_EQ(registered, table);
}

TEST_F(Wiring, EachKeyGivesItsCommandInItsWindow) {
    for (const KeyBinding& binding : kKeyBindings) {
        const std::string row = BindingText(binding.window, QKeySequence(binding.keys),
                                            binding.command);
        QWidget* window = ui::WindowByNumber(binding.window);
        ASSERT_NE(window, nullptr) << row;
        ActivateWindow(window);
        ui::ClearEventQueue();
        // Keys go where the user's would: to the control that has the focus.
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus && focus->window() == window ? focus : window;
        const std::vector<ui::EventRecord> records = MenuRecordsOfKey(target, binding.keys);
        ASSERT_EQ(records.size(), 1u) << row;
        EXPECT_EQ(records[0].window, binding.window) << row;
        EXPECT_EQ(records[0].menuId, binding.command) << row;
        EXPECT_TRUE(MenuCommandHandled(binding.command)) << row;
    }
}

// The releases the program runs at its end include the gadget library's Reset.
TEST(WiringAtEnd, TheEndLeavesTheGadgetLibraryEmpty) {
    testsupport::TempHome home;
    {
        PlayerFixture player;
        ASSERT_TRUE(player.started);
        ASSERT_GT(gadgets::SliderList.Size(), 0u);
        ASSERT_NE(gadgets::TooltipOf(numbers::kPlayButton), nullptr);
        ASSERT_GT(gadgets::BackgroundEntryCount(), 0);
    }
    EXPECT_EQ(gadgets::SliderList.Size(), 0u);
    EXPECT_EQ(gadgets::LevelList.Size(), 0u);
    EXPECT_EQ(gadgets::TextStripList.Size(), 0u);
    EXPECT_EQ(gadgets::TooltipOf(numbers::kPlayButton), nullptr);
    EXPECT_EQ(gadgets::BackgroundEntryCount(), 0);
    EXPECT_EQ(gadgets::windows[numbers::kMainWindow].Width, 0);
}

TEST_F(Wiring, TrayAndPlaylistRightClickReachTheirHandlers) {
    EXPECT_TRUE(TrayHandlerSet());
    EXPECT_TRUE(PlaylistPopupMenuHookSet());
}

}  // namespace
