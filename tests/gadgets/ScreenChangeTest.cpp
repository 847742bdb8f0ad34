// Skinned controls on two screens of different scales (1 and 2).
// A window moved from one to the other shows its pictures and its strip's text for the
// screen it is on now.
#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <memory>

#include "QtApp.h"
#include "core/GadgetNumbers.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/ImageControl.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/textstrips.h"
#include "platform/ui/Windows.h"

using namespace gadgets;

namespace {

constexpr int kTitleBackground = 90;
// Passed to TextStripCreate as the strip's background image number. StripBackground ignores its
// argument, so any number gives the same 133x11 picture.
constexpr QSize kStripSize{133, 11};
// A 326-wide window at x 100 spans 100..425, all on screen one. At x 900 (kOnScreenTwo) it spans
// 900..1225, all on screen two.
constexpr QPoint kOnScreenOne{100, 100};
constexpr QPoint kOnScreenTwo{900, 100};
// Screen one at 0..799 drawn at 1, screen two at 800..1599 drawn at 2.
constexpr char kTwoScreens[] =
    R"({"screens": [{"name": "one", "x": 0, "y": 0, "width": 800, "height": 600,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                    {"name": "two", "x": 800, "y": 0, "width": 800, "height": 600,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})";

// Serves every gadget image number. Each pixel's colour follows its position (red 2x, green 20y),
// so a shifted, cropped or scaled picture fails a comparison. For example, pixel (10, 3) is
// qRgb(20, 60, 40).
QImage StripBackground(int) {
    QImage image(kStripSize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 2, y * 20, 40));
    }
    return image;
}

class ScreenChange : public ::testing::Test {
protected:
    // Runs once, before the application exists. QT_QPA_PLATFORM must point the offscreen plugin at
    // the two-screen file before TestApp starts it. When ui::PlatformReady() is true the
    // environment is left as it is, and the screen count check in SetUp decides.
    static void SetUpTestSuite() {
        if (!ui::PlatformReady()) {
            // Static, so the folder and its file outlive this function. A local folder would be
            // deleted before the platform reads the file.
            static QTemporaryDir folder;
            const QString path = folder.filePath("screens.json");
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) file.write(kTwoScreens);
            file.close();
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit().constData(),
                   1);
        }
        TestApp();
    }

    void SetUp() override {
        // Every test needs both screens. This fails at once if the offscreen file was not used.
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        Reset();
        LoadSkinLayout("http://site.test/");
        LoadSkinFonts();
        SetGadgetImageSource(StripBackground);
        // The frameless top-level window is 326x100 and registered as the main window, so controls
        // made on it belong to it.
        main_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
        main_->setGeometry(QRect(kOnScreenOne, QSize(326, 100)));
        ui::RegisterWindow(numbers::kMainWindow, main_.get());
        main_->show();
        // Lets the show and the screen assignment take effect before scales are read.
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        Reset();
        main_.reset();
    }

    std::unique_ptr<QWidget> main_;
};

TEST_F(ScreenChange, AStripsTextIsDrawnAgainForTheScaleOfTheScreenItMovesTo) {
    TextStripCreate(main_.get(), numbers::kTitleStrip, 41, 55, 0, " ", kTitleBackground, 0,
                    Rgb(255, 255, 255), 0, 1, -2, 0, 0);
    ASSERT_EQ(TextStripSetText(numbers::kTitleStrip, "Title 42"), 1);
    ImageControl* strip = ImageControlOf(numbers::kTitleStrip);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Image().devicePixelRatio(), 1);
    EXPECT_EQ(strip->grab().size(), kStripSize);

    // Moving to x 900 puts the window on screen two. processEvents delivers the screen change that
    // makes the strip redraw.
    main_->move(kOnScreenTwo);
    QCoreApplication::processEvents();
    // Guards the checks below: they mean nothing unless the strip really reports scale 2.
    ASSERT_EQ(strip->devicePixelRatioF(), 2);
    EXPECT_EQ(strip->Image().devicePixelRatio(), 2) << "the text is drawn for scale 2";
    EXPECT_EQ(strip->Image().size(), kStripSize * 2);
    EXPECT_EQ(strip->size(), kStripSize) << "in layout pixels the strip stays as it was";
    EXPECT_EQ(TextStripShownText(numbers::kTitleStrip), "Title 42");

    main_->move(kOnScreenOne);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->Image().devicePixelRatio(), 1) << "and for scale 1 back on screen one";
    EXPECT_EQ(strip->Image().size(), kStripSize);
}

TEST_F(ScreenChange, PicturesAreRepeatedForTheScreenTheWindowIsOn) {
    const QImage picture = StripBackground(0);
    ImageControl* image = CreateImageControl(main_.get(), -1, 3, 4, 1, 1, picture);
    EXPECT_EQ(image->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
    main_->move(kOnScreenTwo);
    QCoreApplication::processEvents();
    const QImage doubled = image->grab().toImage();
    ASSERT_EQ(doubled.size(), picture.size() * 2);
    // At scale 2 each source pixel covers a 2x2 block, so device pixel (x, y) comes from (x/2,
    // y/2). For example, (5, 3) comes from (2, 1). The 0xffffff mask compares colour only, not
    // alpha.
    for (int y = 0; y < doubled.height(); ++y) {
        for (int x = 0; x < doubled.width(); ++x) {
            ASSERT_EQ(doubled.pixel(x, y) & 0xffffff, picture.pixel(x / 2, y / 2) & 0xffffff)
                << x << "," << y;
        }
    }
}

}  // namespace
