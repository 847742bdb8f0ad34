// Skinned controls on a screen drawn at a whole scale.
// The process asks Qt for 1.5, which the platform layer rounds to 2, and reports 72 dpi for
// fonts, as a 144 dpi screen drawn at 2 does: pictures must come out doubled pixel for pixel,
// texts crisp and as large as at 1.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "QtApp.h"
#include "core/GadgetNumbers.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/ImageControl.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/windows.h"
#include "platform/ui/Windows.h"

using namespace gadgets;

namespace {

// The device pixel ratio that SetUp asserts and that Doubled expects.
constexpr int kScale = 2;
constexpr int kSkinPointSize = 8;
// Skin image numbers that PatternSkinImage gives their own sizes.
constexpr int kTitleBackground = 90;
constexpr int kDigitStrip = 110;
constexpr QSize kMainSize{326, 100};

// No two neighbours share a colour, so a smoothed or shifted copy shows at once.
QRgb PatternColour(int n, int x, int y) {
    // The red channel carries the image number, which tells pictures apart. For example, n=5 at
    // x=1, y=0 gives (5, 37, 5).
    return qRgb(n & 0xff, (x * 37 + y * 11) & 0xff, ((x * 5) ^ (y * 29)) & 0xff);
}

QImage PatternImage(int n, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) image.setPixel(x, y, PatternColour(n, x, y));
    }
    return image;
}

QImage PatternSkinImage(int n) {
    // The title background is 133x11, the digit strip 136x19, and any other image number is 20x20.
    const QSize sizes[] = {{0, 0}, {133, 11}, {136, 19}, {20, 20}};
    const QSize size = n == kTitleBackground ? sizes[1] : n == kDigitStrip ? sizes[2] : sizes[3];
    return PatternImage(n, size);
}

// At ratio 2, the grab has twice the widget's size in each direction, in device pixels.
QImage Screen(QWidget* widget) { return widget->grab().toImage(); }

// Every device pixel of `device` outside `skip` (layout pixels) against the layout picture.
::testing::AssertionResult Doubled(const QImage& device, const QImage& layout, QRect skip = {}) {
    if (device.size() != layout.size() * kScale) {
        return ::testing::AssertionFailure() << "device size " << device.width() << "x"
                                             << device.height() << " for layout "
                                             << layout.width() << "x" << layout.height();
    }
    for (int y = 0; y < device.height(); ++y) {
        for (int x = 0; x < device.width(); ++x) {
            const QPoint at(x / kScale, y / kScale);
            if (skip.contains(at)) continue;
            if ((device.pixel(x, y) & 0xffffff) != (layout.pixel(at) & 0xffffff)) {
                return ::testing::AssertionFailure()
                       << "device pixel " << x << "," << y << " is " << std::hex
                       << device.pixel(x, y) << ", layout pixel " << at.x() << "," << at.y()
                       << " is " << layout.pixel(at);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Bounding box of the pixels that differ from the background.
QRect Ink(const QImage& picture, const QImage& background) {
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & 0xffffff) != (background.pixel(x, y) & 0xffffff)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

class ScaledControls : public ::testing::Test {
protected:
    // Qt reads these variables when the platform starts, so they are set only if no earlier test
    // has started it. If one has, the ratio assertion in SetUp fails.
    static void SetUpTestSuite() {
        if (!ui::PlatformReady()) {
            setenv("QT_SCALE_FACTOR", "1.5", 1);
            setenv("QT_SCALE_FACTOR_ROUNDING_POLICY", "PassThrough", 1);
            setenv("QT_FONT_DPI", "72", 1);
        }
        TestApp();
    }

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), kScale);
        // Clears gadget state left over from an earlier test. Every skin image number is then
        // resolved through PatternSkinImage.
        Reset();
        LoadSkinLayout("http://site.test/");
        LoadSkinFonts();
        SetGadgetImageSource(PatternSkinImage);
        main_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        main_->setGeometry(100, 100, kMainSize.width(), kMainSize.height());
        // The bare window is registered as the main window's number, so code that finds windows by
        // number reaches it.
        ui::RegisterWindow(numbers::kMainWindow, main_.get());
        main_->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        // Gadget state is cleared while the window still exists.
        Reset();
        main_.reset();
    }

    std::unique_ptr<QWidget> main_;
};

// Covers a plain RGB32 image, an alpha image with transparent pixels, an indexed image and RGB888,
// at scales 2 and 3. Each output pixel must equal its source pixel, and the result must report the
// scale as its ratio and keep the source size as its device-independent size.
TEST(WholePixels, RepeatsEveryPixelScaleTimesEachWay) {
    QImage alpha(3, 2, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    alpha.setPixel(1, 0, qRgba(10, 20, 30, 255));
    alpha.setPixel(2, 1, qRgba(0, 0, 0, 0));
    QImage indexed(4, 3, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) indexed.setPixel(x, y, (x + y) % 2);
    }
    const QImage pictures[] = {PatternImage(7, {5, 3}), alpha, indexed,
                               PatternImage(9, {5, 3}).convertToFormat(QImage::Format_RGB888)};
    for (const QImage& picture : pictures) {
        for (int scale : {2, 3}) {
            const QImage scaled = ScaleWhole(picture, scale);
            ASSERT_EQ(scaled.size(), picture.size() * scale);
            EXPECT_EQ(scaled.devicePixelRatio(), scale);
            EXPECT_EQ(scaled.deviceIndependentSize().toSize(), picture.size());
            for (int y = 0; y < scaled.height(); ++y) {
                for (int x = 0; x < scaled.width(); ++x) {
                    ASSERT_EQ(scaled.pixel(x, y), picture.pixel(x / scale, y / scale))
                        << "format " << picture.format() << " scale " << scale << " at " << x
                        << "," << y;
                }
            }
        }
    }
    const QImage picture = PatternImage(3, {4, 4});
    // Equal cache keys show that the same image comes back.
    EXPECT_EQ(ScaleWhole(picture, 1).cacheKey(), picture.cacheKey()) << "scale 1 copies nothing";
    const QImage drawn = ScaleWhole(picture, 2);
    EXPECT_EQ(ScaleWhole(drawn, 2).cacheKey(), drawn.cacheKey()) << "already drawn for a device";
    EXPECT_TRUE(ScaleWhole(QImage(), 2).isNull());
}

TEST(WholePixels, SkinFontsKeepTheirLayoutSizeWhateverDpiTheScreenReports) {
    const struct {
        qreal dpi;
        qreal points;
    } cases[] = {{96, 8}, {72, 8 * 96.0 / 72}, {192, 4}, {120, 8 * 96.0 / 120}, {0, 8}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(LayoutPointSize(kSkinPointSize, c.dpi), c.points) << c.dpi;
    }
}

TEST_F(ScaledControls, TheSkinFontIsAsManyLayoutPixelsTallAsAt96Dpi) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInchY(), 72);
    // The pixel height 8 points would have at kLayoutDpi, rounded.
    const int layoutPixels = qRound(kSkinPointSize * kLayoutDpi / 72.0);
    EXPECT_EQ(QFontInfo(SkinFont(0)).pixelSize(), layoutPixels);
}

// Each control must keep its layout size as its widget size, and its grab must be its layout
// picture doubled.
TEST_F(ScaledControls, PictureControlsAreShownDoubledPixelForPixelAtTheirLayoutSize) {
    const QImage picture = PatternImage(5, {31, 17});
    ImageControl* image = CreateImageControl(main_.get(), -1, 3, 4, 31, 17, picture);
    const int led = LedLabelCreate(main_.get(), 42, 25, 13, 6, 19, kDigitStrip, "0:12:34", 2);
    QWidget* button = SkinButtonCreate(main_.get(), numbers::kPlayButton, 100, 10, 71, 72, 73);
    const struct {
        const char* name;
        QWidget* control;
        QImage layout;
    } cases[] = {
        {"image control", image, picture},
        {"LED label", LedLabelWindow(led), LedLabelImage(led)},
        {"button", button, GadgetImage(71)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.control, nullptr) << c.name;
        ASSERT_FALSE(c.layout.isNull()) << c.name;
        EXPECT_EQ(c.control->size(), c.layout.size()) << c.name;
        EXPECT_TRUE(Doubled(Screen(c.control), c.layout)) << c.name;
    }
}

TEST_F(ScaledControls, AWindowsBackgroundIsDoubledPixelForPixel) {
    const QImage background = PatternImage(22, kMainSize);
    // SetWindowBackground returns 1 when it takes the picture.
    ASSERT_EQ(SetWindowBackground(main_.get(), background, true), 1);
    EXPECT_TRUE(Doubled(Screen(main_.get()), background));
}

// The skinned windows' own backgrounds: the tiled main and info pictures and the composed frame.
TEST_F(ScaledControls, SkinWindowsShowTheirBackgroundsDoubledPixelForPixel) {
    // Rebuilds the expected background of a tiled window by repeating the tile over the window's
    // size.
    const auto tiled = [](const QImage& tile, QSize size) {
        QImage picture(size, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.drawTiledPixmap(picture.rect(), QPixmap::fromImage(tile));
        return picture;
    };
    // Destroys the test's own window so OpenSkinWindow makes the skin's main window for that
    // number.
    main_.reset();
    const int numbers[] = {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow};
    for (int n : numbers) OpenSkinWindow(n)->show();
    QCoreApplication::processEvents();
    QWidget* playlist = ui::WindowByNumber(numbers::kPlaylistWindow);
    for (int n : numbers) {
        QWidget* window = ui::WindowByNumber(n);
        const QImage picture =
            n == numbers::kPlaylistWindow
                ? ComposeFrame(FramePiecesOfRow(n), window->width(), window->height())
                : tiled(WindowBackground(window), window->size());
        EXPECT_TRUE(Doubled(Screen(window), picture)) << n;
    }
    // After the resize, the repaint must compose the frame again at 200x150 for the check below to
    // pass.
    playlist->resize(200, 150);
    ASSERT_GT(SkinWindowPaint(numbers::kPlaylistWindow), 0);
    EXPECT_TRUE(Doubled(Screen(playlist),
                        ComposeFrame(FramePiecesOfRow(numbers::kPlaylistWindow), 200, 150)));
}

TEST_F(ScaledControls, AStripsTextIsDrawnAtTheDevicesResolutionWhereItIsDrawnAtOne) {
    QWidget* strip = TextStripCreate(main_.get(), numbers::kTitleStrip, 41, 55, 0, " ",
                                     kTitleBackground, 0, Rgb(255, 255, 255), 0, 1, -2, 0, 0);
    ASSERT_EQ(TextStripSetText(numbers::kTitleStrip, "Title 42"), 1);
    const QImage background = GadgetImage(kTitleBackground);
    EXPECT_EQ(strip->size(), background.size()) << "the strip keeps its layout size";
    const QImage shown = Screen(strip);
    ASSERT_EQ(shown.size(), background.size() * kScale);

    // Only the fields the composition reads here are set. The same text is drawn at scale 1 to
    // find where its ink falls.
    TextStripRecord record;
    record.Width = background.width();
    record.Height = background.height();
    record.TextColour = Rgb(255, 255, 255);
    record.TextX = 1;
    record.TextY = -2;
    const QImage atOne =
        ComposeTextStrip(record, "Title 42", SkinFont(0), background, QImage()).picture;
    const QRect inkAtOne = Ink(atOne, background);
    ASSERT_FALSE(inkAtOne.isEmpty());
    // Outside the 1x ink grown by one layout pixel, the strip must be exactly its background
    // doubled.
    EXPECT_TRUE(Doubled(shown, background, inkAtOne.adjusted(-1, -1, 1, 1)))
        << "around the text the strip is its background doubled";

    const QImage doubledBackground = ScaleWhole(background, kScale);
    const QRect inkAtTwo = Ink(shown, doubledBackground);
    ASSERT_FALSE(inkAtTwo.isEmpty());
    // Maps the device-pixel ink box to layout pixels; for example, device columns 11 to 40 become
    // layout columns 5 to 20.
    const QRect inkInLayout(inkAtTwo.left() / kScale, inkAtTwo.top() / kScale,
                            (inkAtTwo.right() / kScale) - inkAtTwo.left() / kScale + 1,
                            (inkAtTwo.bottom() / kScale) - inkAtTwo.top() / kScale + 1);
    // Each edge may move by at most one layout pixel from where the 1x text puts it.
    EXPECT_LE(std::abs(inkInLayout.left() - inkAtOne.left()), 1);
    EXPECT_LE(std::abs(inkInLayout.right() - inkAtOne.right()), 1);
    EXPECT_LE(std::abs(inkInLayout.top() - inkAtOne.top()), 1);
    EXPECT_LE(std::abs(inkInLayout.bottom() - inkAtOne.bottom()), 1);

    // A doubled 1x text would be made of 2x2 blocks of one colour each.
    int finerBlocks = 0;
    // Starting on even coordinates lines the 2x2 cells up with layout pixels. The doubled
    // background gives single-colour cells, so a mixed cell can only come from text drawn at
    // device resolution.
    for (int y = inkAtTwo.top() & ~1; y + 1 < shown.height(); y += kScale) {
        for (int x = inkAtTwo.left() & ~1; x + 1 < shown.width(); x += kScale) {
            const QRgb corner = shown.pixel(x, y);
            if (shown.pixel(x + 1, y) != corner || shown.pixel(x, y + 1) != corner ||
                shown.pixel(x + 1, y + 1) != corner) {
                ++finerBlocks;
            }
        }
    }
    EXPECT_GT(finerBlocks, 0) << "the text is the 1x text doubled";
}

}  // namespace
