// The real player on screens of 96, 144 and 192 dpi under Xvfb.
// Its windows are drawn at the whole scale (1, 2, 2); the 2x main window is the 1x one doubled pixel for pixel outside the
// title strip, and at 144 dpi everything, texts too, is drawn as at 192; the playlist window
// docks at the doubled edge; clicks at doubled places stop the sound, set the same volume and
// end the player.
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "HeardPlayer.h"
#include "core/GadgetNumbers.h"
#include "gadgets/GadgetProps.h"
#include "platform/registry/Registry.h"
#include "skin/Resources.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;

constexpr QSize kMainLayoutSize{326, 100};
constexpr QSize kPlaylistLayoutSize{140, 100};
constexpr auto kStopSettle = 300ms;
// Layout coordinates: the centres of Exit and Stop, and a place near the top of the volume
// bar (13, 28, 20 x 29 pixels, 0 at the bottom and 100 at the top).
constexpr QPoint kExitButton{304 + 4, 4 + 4};
constexpr QPoint kStopButton{271 + 10, 37 + 5};
constexpr QPoint kVolumeBarPlace{13 + 10, 28 + 6};
constexpr int kFirstStartVolume = 50;
constexpr auto kSteadyTimeout = 10s;
constexpr auto kShotGap = 300ms;

struct Shown {
    QSize deviceSize;
    QImage picture;          // the main window, device pixels
    QImage playlistPicture;  // the playlist window, device pixels
    bool heardBeforeStop = false;
    bool silentAfterStop = false;
    bool exitedByDoubledClick = false;
    std::optional<QPoint> playlistOffset;  // the playlist window's place from the main one's
    std::string savedVolume;               // after a click on the volume bar
};

QRect TitleStripRect() {
    gadgets::LoadSkinLayout();
    const gadgets::TextStripRecord& strip = gadgets::TextStripTable[numbers::kTitleStrip];
    const QSize background = skin::DecodeSkinImage(strip.BackgroundImage).size();
    return QRect(strip.X, strip.Y, strip.Width > 0 ? strip.Width : background.width(),
                 background.height());
}

// Compares a scaled picture with a layout one doubled, skipping `skip` (layout pixels).
::testing::AssertionResult DoubledOutside(const QImage& scaled, const QImage& layout, QRect skip) {
    if (scaled.size() != layout.size() * 2) return ::testing::AssertionFailure() << "sizes differ";
    int differing = 0;
    QPoint first;
    for (int y = 0; y < scaled.height(); ++y) {
        for (int x = 0; x < scaled.width(); ++x) {
            const QPoint at(x / 2, y / 2);
            if (skip.contains(at)) continue;
            if ((scaled.pixel(x, y) & 0xffffff) != (layout.pixel(at) & 0xffffff)) {
                if (differing++ == 0) first = QPoint(x, y);
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " device pixels differ, the first at "
                                         << first.x() << "," << first.y();
}

class HiDpiEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    }

    // Starts the player with a file on a screen of `dpi`, stops it, takes the windows'
    // pictures, sets the volume and ends it, each click at its layout place times `scale`.
    std::optional<Shown> RunAt(int dpi, int scale) {
        if (!display.SetResources("Xft.dpi:\t" + std::to_string(dpi) + "\n")) return std::nullopt;
        testsupport::TempHome home;
        e2e::HeardPlayer player(home, {e2e::kTone});
        const auto window = display.FindWindow("Vesk", 20000);
        const auto geometry = window ? display.Geometry(*window) : std::nullopt;
        const auto playlist = display.FindWindow("Vesk Playlist", 20000);
        const auto docked = playlist ? display.Geometry(*playlist) : std::nullopt;
        if (!geometry || !docked) {
            ADD_FAILURE() << "no main or playlist window at " << dpi << " dpi\n" << player.Log();
            return std::nullopt;
        }
        Shown shown;
        shown.deviceSize = QSize(geometry->width, geometry->height);
        shown.playlistOffset = QPoint(docked->x - geometry->x, docked->y - geometry->y);
        shown.heardBeforeStop = player.SoundIsHeardAfter(0, 15s);
        display.ClickInWindow(*window, kStopButton.x() * scale, kStopButton.y() * scale);
        std::this_thread::sleep_for(kStopSettle);
        shown.silentAfterStop = !player.NextBytesHoldSound(e2e::kTailBytes);
        // The pointer away from the windows, so that no control shows its hover look.
        testsupport::RunAndCapture({"/usr/bin/xdotool", "mousemove", "--sync", "0", "0"});
        const QImage screen = SteadyScreen(home.Path("screen.png"));
        shown.picture = Part(screen, *geometry);
        shown.playlistPicture = Part(screen, *docked);
        display.ClickInWindow(*window, kVolumeBarPlace.x() * scale, kVolumeBarPlace.y() * scale);
        display.ClickInWindow(*window, kExitButton.x() * scale, kExitButton.y() * scale);
        shown.exitedByDoubledClick = player.Process().WaitForExit(20s) == std::optional<int>(0);
        if (!shown.exitedByDoubledClick) player.Process().Kill(SIGKILL);
        const auto volume =
            registry::ReadValue(registry::Root::CurrentUser, "Software\\Vesk", "Volume");
        if (volume) shown.savedVolume = volume->text;
        return shown;
    }

    static QImage Part(const QImage& screen, const testsupport::WindowGeometry& where) {
        return screen.copy(where.x, where.y, where.width, where.height);
    }

    // The screen once nothing moves any more: two shots in a row alike.
    QImage SteadyScreen(const std::string& shot) {
        QImage last;
        QImage picture;
        testsupport::WaitUntil(
            [&] {
                std::this_thread::sleep_for(kShotGap);
                if (!display.Screenshot(shot)) return false;
                last = picture;
                picture = QImage(QString::fromStdString(shot))
                              .convertToFormat(QImage::Format_RGB32);
                return !last.isNull() && picture == last;
            },
            kSteadyTimeout);
        return picture;
    }

    testsupport::XvfbSession display;
};

TEST_F(HiDpiEndToEnd, TheMainWindowIsDrawnAtTheWholeScaleAndClickedInLayoutPlaces) {
    const struct {
        int dpi;
        int scale;
    } screens[] = {{96, 1}, {144, 2}, {192, 2}};
    std::map<int, Shown> shown;
    for (const auto& screen : screens) {
        const auto run = RunAt(screen.dpi, screen.scale);
        ASSERT_TRUE(run) << screen.dpi << " dpi";
        EXPECT_EQ(run->deviceSize.width(), kMainLayoutSize.width() * screen.scale)
            << screen.dpi << " dpi";
        EXPECT_EQ(run->deviceSize.height(), kMainLayoutSize.height() * screen.scale)
            << screen.dpi << " dpi";
        EXPECT_TRUE(run->exitedByDoubledClick)
            << "Exit clicked at its place x " << screen.scale << " at " << screen.dpi << " dpi";
        EXPECT_TRUE(run->heardBeforeStop) << screen.dpi << " dpi";
        EXPECT_TRUE(run->silentAfterStop)
            << "Stop clicked at its place x " << screen.scale << " at " << screen.dpi << " dpi";
        ASSERT_FALSE(run->picture.isNull()) << screen.dpi << " dpi";
        EXPECT_EQ(run->playlistPicture.size(), kPlaylistLayoutSize * screen.scale)
            << screen.dpi << " dpi";
        // Docked at the main window's right edge, in layout pixels times the scale.
        EXPECT_EQ(run->playlistOffset, QPoint(kMainLayoutSize.width() * screen.scale, 0))
            << screen.dpi << " dpi";
        shown[screen.dpi] = *run;
    }
    // Near the top of the bar: louder than the first start's level.
    EXPECT_GT(std::atoi(shown[96].savedVolume.c_str()), kFirstStartVolume)
        << "saved \"" << shown[96].savedVolume << "\"";
    EXPECT_EQ(shown[144].savedVolume, shown[96].savedVolume) << "the same value for the place";
    EXPECT_EQ(shown[192].savedVolume, shown[96].savedVolume) << "the same value for the place";
    EXPECT_TRUE(DoubledOutside(shown[192].picture, shown[96].picture, TitleStripRect()));
    // The title and the playlist's row are texts: at 144 dpi they are drawn as at 192.
    EXPECT_TRUE(shown[144].picture == shown[192].picture)
        << "144 dpi is drawn at 2 exactly as 192 dpi is";
    EXPECT_TRUE(shown[144].playlistPicture == shown[192].playlistPicture)
        << "144 dpi is drawn at 2 exactly as 192 dpi is";
}

}  // namespace
