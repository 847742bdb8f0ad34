// The info window as start-up builds it, in-process offscreen: showing, docking, link, button.
// It is shown and hidden from the main window, docked to its left edge while the main window
// moves, with its link and its button.
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "../core/PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/windows.h"
#include "platform/ui/Windows.h"
#include "playback/_info.h"
#include "support/TempHome.h"

namespace {

// The player starts fresh for each test and is reset in TearDown. home is declared first, so it is
// destroyed last and outlives the player.
class InfoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        player = std::make_unique<PlayerFixture>();
        ASSERT_TRUE(player->started);
        main = player->Window(numbers::kMainWindow);
        info = player->Window(numbers::kInfoWindow);
        ASSERT_NE(info, nullptr);
    }
    void TearDown() override { player.reset(); }

    // Docked means the info window's right edge meets the main window's left edge, with the same
    // top. A main window at (349, 668) puts a 140 wide info window at (209, 668).
    bool DockedToMain() const {
        return info->pos() == QPoint(main->x() - info->width(), main->y());
    }

    testsupport::TempHome home;
    std::unique_ptr<PlayerFixture> player;
    QWidget* main = nullptr;
    QWidget* info = nullptr;
};

TEST_F(InfoWindow, IsBuiltHiddenWithItsPictureButtonAndLink) {
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(info->size(), QSize(140, 100));
    EXPECT_EQ(info->windowTitle(), "Vesk Info");
    EXPECT_EQ(info->parentWidget(), main);
    // The window's image with the info strip over it at y 47.
    const QImage background = gadgets::WindowBackground(info);
    ASSERT_EQ(background.size(), QSize(140, 100));
    const QImage& strip = gadgets::GadgetImage(103);
    const QImage& picture = gadgets::GadgetImage(102);
    for (const QPoint at : {QPoint(70, 47), QPoint(20, 53)}) {
        EXPECT_EQ(background.pixel(at), strip.pixel(at - QPoint(0, 47))) << at.x() << "," << at.y();
    }
    EXPECT_EQ(background.pixel(70, 20), picture.pixel(70, 20));
    ASSERT_NE(player->Gadget(numbers::kInfoHideButton), nullptr);
    // The hide button covers the window's whole left column, 9 pixels wide.
    EXPECT_EQ(player->Gadget(numbers::kInfoHideButton)->geometry(), QRect(0, 0, 9, 100));
    ASSERT_NE(player->Gadget(numbers::kInfoMakerLink), nullptr);
    EXPECT_EQ(player->Gadget(numbers::kInfoMakerLink)->pos(), QPoint(99, 88));
    EXPECT_EQ(gadgets::TooltipText(numbers::kInfoHideButton), " Hide info window ");
    EXPECT_EQ(gadgets::TooltipText(numbers::kInfoMakerLink), " Visit Vesk site! ");
}

TEST_F(InfoWindow, ShowsBesideTheMainWindowAndItsButtonHidesIt) {
    // Showing the window swaps the main window's show and hide buttons.
    player->Click(numbers::kShowInfoButton);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(gadgets::windows[numbers::kInfoWindow].Visible, 1);
    EXPECT_TRUE(DockedToMain());
    EXPECT_FALSE(player->Shown(numbers::kShowInfoButton));
    EXPECT_TRUE(player->Shown(numbers::kHideInfoButton));

    player->Click(numbers::kInfoHideButton);
    EXPECT_FALSE(info->isVisible());
    EXPECT_EQ(gadgets::windows[numbers::kInfoWindow].Visible, 0);
    EXPECT_TRUE(player->Shown(numbers::kShowInfoButton));
    EXPECT_FALSE(player->Shown(numbers::kHideInfoButton));
}

TEST_F(InfoWindow, StaysDockedWhenTheMainWindowIsDragged) {
    player->Click(numbers::kShowInfoButton);
    ASSERT_TRUE(DockedToMain());
    // A press on the main window's background, not on a control, drags it.
    const QPoint press = main->mapToGlobal(QPoint(120, 50));
    // The global cursor is set as well as the event positions, before the press and after the
    // release, so the drag sees the same point from either source.
    QCursor::setPos(press);
    QTest::mousePress(main, Qt::LeftButton, {}, QPoint(120, 50));
    player->Pump();
    const QPoint to = press + QPoint(-60, 45);
    QMouseEvent move(QEvent::MouseMove, main->mapFromGlobal(to), to, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(main, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, main->mapFromGlobal(to), to, Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(main, &release);
    QCursor::setPos(to);
    player->Pump();
    ASSERT_EQ(main->pos(), press + QPoint(-60, 45) - QPoint(120, 50)) << "the main window moved";
    EXPECT_TRUE(DockedToMain()) << info->x() << "," << info->y();

    // Hidden, it is left where it was.
    player->Click(numbers::kInfoHideButton);
    // Once hidden, the info window no longer follows the main window.
    const QPoint hiddenAt = info->pos();
    main->move(main->pos() + QPoint(10, 10));
    player->Pump();
    EXPECT_EQ(info->pos(), hiddenAt);
}

TEST_F(InfoWindow, TheLinkOpensTheSiteWhenReleasedOverIt) {
    std::vector<std::string> opened;
    // The opener is replaced, so the test records the address instead of opening anything.
    gadgets::SetLinkOpener([&](const std::string& address) { opened.push_back(address); });
    player->Click(numbers::kShowInfoButton);
    player->Click(numbers::kInfoMakerLink);
    EXPECT_EQ(opened, std::vector<std::string>{gadgets::kDefaultSiteAddress});
    EXPECT_TRUE(info->isVisible()) << "the link leaves the window shown";
}

}  // namespace
