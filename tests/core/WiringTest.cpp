// The real start-up, offscreen, checked for loose ends between windows, handlers and commands.
// Every window the loop routes is built and has a handler, every menu item and keyboard
// shortcut reaches a command, the tray and the playlist's right-click reach their handlers,
// and every control of the layout tables exists.
#include <gtest/gtest.h>

#include <set>

#include "PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/Menus.h"
#include "core/RuntimeLoop.h"
#include "core/__menuWndProc.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/windows.h"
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
    std::set<int> shortcutIds;
    for (const ui::ShortcutRecord& shortcut : shortcuts) {
        EXPECT_TRUE(MenuCommandHandled(shortcut.menuId))
            << shortcut.keys.toString().toStdString() << " -> " << shortcut.menuId;
        shortcutIds.insert(shortcut.menuId);
    }
    // Delete, Enter, Alt+Enter, Esc and Space.
    EXPECT_EQ(shortcutIds, (std::set<int>{CommandDeleteFile, CommandFullScreen,
                                          CommandLeaveFullScreen, CommandPlaySelected,
                                          CommandSpacePlayPause}));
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
