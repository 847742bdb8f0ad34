// The Settings Center as start-up builds it, in-process offscreen: opening, closing, controls.
// It is opened with "Setup", closed with its button and its close box, its controls come from
// the layout rows, and nothing is saved.
#include <QApplication>
#include <QImage>
#include <algorithm>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../core/PlayerTestSupport.h"
#include "core/GadgetNumbers.h"
#include "core/RuntimeLoop.h"
#include "core/_main.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/trackbars.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Windows.h"
#include "settings/_settings.h"
#include "support/TempHome.h"

namespace {

std::string StoreBytes() {
    const std::string path = registry::StoreFilePath(registry::Root::CurrentUser);
    return testsupport::PathExists(path) ? testsupport::ReadFile(path) : "<none>";
}

// Each test gets its own temporary home, a started player and the settings window looked up by its
// number; the window pointer is only a lookup and belongs to the player.
class SettingsCenter : public ::testing::Test {
protected:
    void SetUp() override {
        // Seeds the current-user store before the player starts, so the StoreBytes comparisons in
        // the tests start from a value written before start-up.
        registry::WriteString(registry::Root::CurrentUser, "Software\\Vesk", "Volume", "70");
        player = std::make_unique<PlayerFixture>();
        // A fatal assertion in SetUp skips the test body, so no test runs against a player that
        // did not start or a missing window.
        ASSERT_TRUE(player->started);
        window = player->Window(numbers::kSettingsWindow);
        ASSERT_NE(window, nullptr);
    }
    // Ends the player before the fixture's members are destroyed, so it never outlives the
    // temporary home.
    void TearDown() override { player.reset(); }

    // Declared before player, so it is constructed before the player and destroyed after it.
    testsupport::TempHome home;
    std::unique_ptr<PlayerFixture> player;
    QWidget* window = nullptr;
};

// Checks the window right after start-up, before Setup is clicked: hidden, parented to the main
// window, with the title, size and controls the layout rows give.
TEST_F(SettingsCenter, IsBuiltHiddenFromItsLayoutRows) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Vesk Settings Center");
    EXPECT_EQ(window->size(), QSize(496, 372));
    EXPECT_EQ(window->parentWidget(), player->Window(numbers::kMainWindow));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowIcon().isNull());

    auto* save = qobject_cast<QPushButton*>(player->Gadget(numbers::kSettingsSaveButton));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), "Save settings");
    EXPECT_EQ(save->geometry(), QRect(5, 340, 120, 25));
    EXPECT_EQ(gadgets::TooltipTitle(numbers::kSettingsSaveButton), "Save settings");
    EXPECT_EQ(gadgets::TooltipText(numbers::kSettingsSaveButton),
              "Save settings and quit Vesk Settings Center");

    auto* tree = qobject_cast<QTreeWidget*>(player->Gadget(numbers::kSettingsTree));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->geometry(), QRect(5, 10, 120, 320));
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // The four leading spaces are part of the item's text as built, so the comparison keeps them.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "    About");
    EXPECT_EQ(gadgets::TooltipTitle(numbers::kSettingsTree), "Category list");
    EXPECT_EQ(gadgets::TooltipText(numbers::kSettingsTree), "Select category from list");

    auto* link = qobject_cast<QLabel*>(player->Gadget(numbers::kSettingsMakerLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(), gadgets::kDefaultSiteAddress);
    EXPECT_EQ(link->pos(), QPoint(250, 345));
    EXPECT_EQ(link->height(), 15);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    auto* panel = qobject_cast<QTabWidget*>(player->Gadget(numbers::kSettingsPanel));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(135, 10, 360, 320));
    ASSERT_EQ(panel->count(), 1);
    EXPECT_EQ(panel->tabText(0), "About");
    QWidget* page = player->Gadget(numbers::kSettingsAboutTab);
    EXPECT_EQ(panel->widget(0), page);
    auto* frame = qobject_cast<QGroupBox*>(player->Gadget(numbers::kSettingsFrame));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), page);
    EXPECT_EQ(frame->geometry(), QRect(3, -2, 350, 295));
    EXPECT_TRUE(frame->title().isEmpty());
    auto* picture = gadgets::ImageControlOf(numbers::kSettingsAboutPicture);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->parentWidget(), page);
    EXPECT_EQ(picture->geometry(), QRect(8, 8, 340, 280));
    // The picture must hold the same image as the gadget image with that number.
    EXPECT_EQ(picture->Image(), gadgets::GadgetImage(109));
}

// Whether a pixel is the link's blue (or its smoothed edge) rather than the grey around it.
bool Bluish(QColor colour) {
    // For example, link blue (40, 40, 200) leads by 160 and counts; grey (160, 160, 160) leads by
    // 0; a smoothed edge (120, 120, 190) leads by 70 and still counts.
    constexpr int kBlueLeadOverGrey = 60;
    return colour.blue() - std::max(colour.red(), colour.green()) > kBlueLeadOverGrey;
}

// What a user sees: the button has a frame on every side, unlike the window's ground around it,
// and the link's blue text runs on to the whole address's width.
TEST_F(SettingsCenter, TheButtonHasItsFrameAndTheLinkShowsTheWholeAddress) {
    // The window is shown first so the grab renders it as the user would see it.
    player->Click(numbers::kSetupButton);
    const QImage shot = window->grab().toImage();
    const QRect button = player->Gadget(numbers::kSettingsSaveButton)->geometry();
    // The ground is sampled 3 px left of the button at its middle height; with the button at (5,
    // 340, 120, 25) that is pixel (2, 352).
    const QColor ground = shot.pixelColor(button.left() - 3, button.center().y());
    // Walks up to 3 px from an edge pixel toward the button's middle; any pixel that differs from
    // the ground counts as frame. For the top edge it checks y = 340, 341 and 342 at x = 64.
    const auto framedAt = [&](QPoint edge, QPoint inward) {
        constexpr int kFrameDepthPx = 3;
        for (int step = 0; step < kFrameDepthPx; ++step) {
            if (shot.pixelColor(edge + step * inward) != ground) return true;
        }
        return false;
    };
    EXPECT_TRUE(framedAt({button.center().x(), button.top()}, {0, 1})) << "top";
    EXPECT_TRUE(framedAt({button.center().x(), button.bottom()}, {0, -1})) << "bottom";
    EXPECT_TRUE(framedAt({button.left(), button.center().y()}, {1, 0})) << "left";
    EXPECT_TRUE(framedAt({button.right(), button.center().y()}, {-1, 0})) << "right";

    auto* link = qobject_cast<QLabel*>(player->Gadget(numbers::kSettingsMakerLink));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text().toStdString(), gadgets::kDefaultSiteAddress);
    const int textWidth = link->fontMetrics().horizontalAdvance(link->text());
    int rightmostBlue = -1;
    // Each row is scanned from the link's left edge to the shot's right edge, not only across the
    // label's width, so blue drawn anywhere to the right is found.
    for (int y = link->y(); y <= link->geometry().bottom(); ++y) {
        for (int x = link->x(); x < shot.width(); ++x) {
            if (Bluish(shot.pixelColor(x, y))) rightmostBlue = std::max(rightmostBlue, x);
        }
    }
    constexpr int kLastGlyphSlackPx = 8;  // the "/" ends short of the text's advance
    EXPECT_GE(rightmostBlue, link->x() + textWidth - kLastGlyphSlackPx);
    // The blue must run past the width given in the link's layout row, so a label kept at that
    // width would fail here.
    EXPECT_GT(rightmostBlue, link->x() + gadgets::sthyperlinks[numbers::kSettingsMakerLink].Width);
    EXPECT_LE(link->geometry().right(), window->width() - 1);
}

// Two rounds show that opening and hiding repeat on the same window. The store bytes, the volume
// level and StayOnTop are recorded first, so hiding with the save button is shown to change none
// of them.
TEST_F(SettingsCenter, SetupOpensItAndSaveSettingsHidesItSavingNothing) {
    const std::string stored = StoreBytes();
    const int volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    const int stayOnTop = Runtime.StayOnTop;
    for (int round = 0; round < 2; ++round) {
        player->Click(numbers::kSetupButton);
        EXPECT_TRUE(window->isVisible()) << round;
        player->Click(numbers::kSettingsSaveButton);
        EXPECT_FALSE(window->isVisible()) << round;
        EXPECT_EQ(ui::WindowByNumber(numbers::kSettingsWindow), window) << "never destroyed";
    }
    EXPECT_EQ(StoreBytes(), stored);
    EXPECT_EQ(gadgets::LevelGetValue(numbers::kVolumeBar), volume);
    EXPECT_EQ(Runtime.StayOnTop, stayOnTop);
}

TEST_F(SettingsCenter, TheWindowSystemsCloseHidesItAndKeepsIt) {
    const std::string stored = StoreBytes();
    player->Click(numbers::kSetupButton);
    ASSERT_TRUE(window->isVisible());
    QCloseEvent request;
    // Marks the event as spontaneous, so receivers treat it as coming from the window system
    // rather than from the program.
    QSpontaneKeyEvent::setSpontaneous(&request);
    QApplication::sendEvent(window, &request);
    // Lets queued work run before the window's visibility is checked.
    player->Pump();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ui::WindowByNumber(numbers::kSettingsWindow), window);
    EXPECT_EQ(Runtime.QuitRequested, 0) << "the program keeps running";
    EXPECT_EQ(StoreBytes(), stored);
    // Shown again, it is the same window with the same controls.
    player->Click(numbers::kSetupButton);
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(player->Gadget(numbers::kSettingsTree), nullptr);
}

TEST_F(SettingsCenter, TheLinkOpensTheSite) {
    std::vector<std::string> opened;
    // Replaces the opener with a recorder, so the click launches nothing and the test sees exactly
    // which addresses were passed.
    gadgets::SetLinkOpener([&](const std::string& address) { opened.push_back(address); });
    player->Click(numbers::kSetupButton);
    player->Click(numbers::kSettingsMakerLink);
    EXPECT_EQ(opened, std::vector<std::string>{gadgets::kDefaultSiteAddress});
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
