// Renders every skinned window with its controls into one PNG for review.
// Windows are built from the layout tables with the real skin, offscreen:
// gadgets_review [output.png].
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "core/GadgetNumbers.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/frame3ds.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/panels.h"
#include "gadgets/paneltabs.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/stbuttons.h"
#include "gadgets/sthyperlinks.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "gadgets/trees.h"
#include "gadgets/windows.h"
#include "platform/ui/Application.h"
#include "platform/ui/Windows.h"
#include "skin/Resources.h"

using namespace gadgets;

namespace {

constexpr int kMarginPx = 12;
constexpr int kCaptionPx = 16;

void Buttons(std::initializer_list<int> gadgets) {
    for (int g : gadgets) {
        const ImageButtonRecord& row = ImageButtonTable[g];
        // Picks the window for a button from its gadget number: 35 goes to window 1, 41 and 42 to
        // window 2, 43 to window 3, and every other number to window 0, the windows main later
        // captions as info, playlist, video and main.
        QWidget* window = ui::WindowByNumber(g == 35 ? 1 : g >= 41 && g <= 42 ? 2 : g == 43 ? 3 : 0);
        SkinButtonCreate(window, g, row.X, row.Y, row.NormalImage, row.HoverImage,
                         row.PressedImage);
        SetSkinTooltip(g, row.TooltipText);
    }
}

// Builds the main window's gadgets from their table rows with sample values. The LED labels,
// meters, volume bar and sliders get fixed readings, so the grab shows filled-in controls instead
// of empty ones.
void BuildMain(const QString& gifPath) {
    QWidget* main = ui::WindowByNumber(numbers::kMainWindow);
    const TextStripRecord& title = TextStripTable[numbers::kTitleStrip];
    TextStripCreate(main, numbers::kTitleStrip, title.X, title.Y, title.Width, "Vesk - skin review",
                    title.BackgroundImage, title.FontNumber, title.TextColour, title.Flags,
                    title.TextX, title.TextY, title.OutlineColour, title.EndCapImage);
    const GifAreaRecord& gif = GifAreaTable[numbers::kGreetingGifArea];
    // The GIF area starts hidden. Near the end, main hides LED label 26 and shows this area in its
    // place for the last shot.
    GifAreaCreate(main, 27, gif.X, gif.Y, gif.Width, gif.Height, 0)->hide();
    // Loads the copy of the embedded GIF that main wrote into its temporary directory.
    GifAreaLoad(27, gifPath.toStdString());
    for (int n : {26, 28}) {
        const LedLabelRow& led = ledlabels[n];
        // The returned id is stored back into the table row. LedLabelSetText just below and
        // LedLabelWindow in main look the label up through LabelId.
        ledlabels[n].LabelId = LedLabelCreate(main, led.X, led.Y, led.DigitWidth, led.ColonWidth,
                                              led.Height, led.DigitStrip, "0:00:00", led.Spacing);
    }
    LedLabelSetText(ledlabels[numbers::kPlayTimeLed].LabelId, "0:01:23");
    LedLabelSetText(ledlabels[numbers::kTrackLengthLed].LabelId, "0:04:56");
    for (int g : {31, 32}) {
        const MeterRecord& m = MeterTable[g];
        MeterCreate(main, g, m.X, m.Y, m.Minimum, m.Maximum, m.EmptyImage, m.FullImage, m.Direction);
    }
    MeterSetValue(numbers::kLeftMeter, 70);
    MeterSetValue(numbers::kRightMeter, 45);
    Buttons({8, 9, 3, 4, 5, 6, 7, 13, 14, 15, 16, 21, 1, 2, 17, 18, 19, 20, 10, 11, 12});
    // These buttons are made with the rest but hidden before any grab, so they do not appear in
    // the main window's shot.
    for (int g : {2, 11, 12, 18, 20}) gadgets::GadgetWidget(g)->hide();
    for (int g : {23, 24, 22}) {
        const AnimationRecord& a = AnimationTable[g];
        AnimationCreate(main, g, a.X, a.Y, a.Width, a.Height);
        // Each animation starts on its row's stopped clip, so it shows a fixed picture when
        // grabbed.
        AnimationPlayClip(g, a.StoppedClip);
    }
    const LevelRecord& level = LevelTable[numbers::kVolumeBar];
    LevelCreate(main, numbers::kVolumeBar, level.X, level.Y, level.Minimum, level.Maximum,
                level.EmptyImage, level.FullImage, 8, 0);
    LevelSetValue(numbers::kVolumeBar, 60);
    for (int g : {33, 34}) {
        const SliderRecord& s = trackbars[g];
        HSliderCreate(main, g, s.X, s.Y, s.Minimum, s.Maximum, s.TrackImage, s.ThumbImage,
                      s.Flags, s.PressedTrackImage);
    }
    HSliderSetValue(numbers::kBalanceSlider, 0);
    HSliderSetValue(numbers::kPositionSlider, 30);
    const LinkRecord& link = hyperlinks[numbers::kMakerLink];
    ImageLinkCreate(main, numbers::kMakerLink, link.X, link.Y, link.Target, link.Image, 5, 0);
}

// Builds the gadgets of the info, playlist, video and settings windows. It also makes the buttons
// that Buttons places on windows 1 to 3.
void BuildOthers() {
    Buttons({35, 41, 42, 43});
    const LinkRecord& link = hyperlinks[numbers::kInfoMakerLink];
    ImageLinkCreate(ui::WindowByNumber(numbers::kInfoWindow), numbers::kInfoMakerLink, link.X,
                    link.Y, link.Target, link.Image, 5, 0);

    QWidget* playlist = ui::WindowByNumber(numbers::kPlaylistWindow);
    QWidget* container = ListFrameFromRow(playlist, ListFrameTable[numbers::kPlaylistFrame]);
    // The playlist's list box is filled with three sample rows so the grab shows text in it.
    auto* list = static_cast<QListWidget*>(
        ListBoxFromRow(container, ListColourTable[numbers::kPlaylistRows]));
    for (const char* row : {"1. Opening [0:03:12]", "2. Second song [0:04:01]", "3. Module [0:02:44]"}) {
        list->addItem(row);
    }
    const SliderRecord& scroll = trackbars[numbers::kPlaylistScrollSlider];
    VSliderCreate(playlist, numbers::kPlaylistScrollSlider, scroll.X, scroll.Y, scroll.Width,
                  scroll.Height - 1, scroll.TrackColour, scroll.PressedTrackColour, scroll.Minimum,
                  scroll.Maximum, scroll.ThumbImage, scroll.Flags);
    VSliderSetValue(numbers::kPlaylistScrollSlider, 0);

    QWidget* video = ui::WindowByNumber(numbers::kVideoWindow);
    const TextStripRecord& strip = TextStripTable[numbers::kVideoTitleStrip];
    QWidget* titleStrip =
        TextStripCreate(video, numbers::kVideoTitleStrip, strip.X, strip.Y, strip.Width, strip.Text,
                        strip.BackgroundImage, strip.FontNumber, strip.TextColour, strip.Flags,
                        strip.TextX, strip.TextY, strip.OutlineColour, strip.EndCapImage);
    // The strip's width is taken from the video window's width at this point. main resizes that
    // window to 260x180 only later.
    titleStrip->resize(video->width() - 80, titleStrip->height());
    TextStripSetText(numbers::kVideoTitleStrip, "A video with a long title");
    const ImageGadgetRecord& display = images[numbers::kVideoDisplay];
    ImageGadgetCreate(video, 44, display.X, display.Y, display.Width, display.Height, 0);

    QWidget* settings = ui::WindowByNumber(numbers::kSettingsWindow);
    StButtonFromRow(settings, stbuttons[numbers::kSettingsSaveButton]);
    TreeFromRow(settings, trees[numbers::kSettingsTree]);
    // Adds one more item to the settings tree built from its row just above.
    TreeAddItem(52, "    About");
    const StHyperlinkRecord& site = sthyperlinks[numbers::kSettingsMakerLink];
    TextLinkCreate(settings, numbers::kSettingsMakerLink, site.X, site.Y, site.Width, site.Height,
                   site.Text, site.TextColour, 0);
    PanelFromRow(settings, panels[numbers::kSettingsPanel]);
    QWidget* tab = PanelTabFromRow(paneltabs[numbers::kSettingsAboutTab]);
    Frame3DFromRow(tab, frame3ds[numbers::kSettingsFrame]);
    const ImageGadgetRecord& about = images[numbers::kSettingsAboutPicture];
    ImageGadgetCreate(tab, 57, about.X, about.Y, about.Width, about.Height, about.Image);
}

// Draws gadget 10's normal, hover and pressed pictures side by side into 70-pixel cells on a
// 210x24 white strip. A picture wider than 70 or taller than 24 would overlap the next cell or be
// cut off.
QImage ButtonStates() {
    const int g = 10;
    const SkinButtonImages* images = ButtonImagesOf(gadgets::GadgetWidget(g));
    QImage strip(3 * 70, 24, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.drawImage(0, 0, images->Normal);
    painter.drawImage(70, 0, images->Hover);
    painter.drawImage(140, 0, images->Pressed);
    return strip;
}

}  // namespace

// Order matters here. The platform comes up first. Then the embedded GIF is written to a file,
// fonts and layout load, and windows 0, 1, 2, 3 and 5 open. Only then can gadgets be built on
// them. Windows are resized and repainted before being shown, and events are processed before any
// grab.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::InitPlatform(argc, argv);
    // With no argument the sheet goes to gadgets-review.png in the working directory.
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "gadgets-review.png";
    // The temporary directory lives until main returns, so the GIF file stays in place while the
    // movie plays.
    QTemporaryDir temp;
    const QString gifPath = temp.filePath("helloan.gif");
    QFile gif(gifPath);
    const std::span<const unsigned char> gifBytes = skin::EmbeddedGif("helloan.gif");
    // If the file cannot be opened, nothing is written and the run goes on.
    if (gif.open(QIODevice::WriteOnly)) {
        gif.write(reinterpret_cast<const char*>(gifBytes.data()), static_cast<qint64>(gifBytes.size()));
        gif.close();
    }

    LoadSkinFonts();
    LoadSkinLayout();
    for (int n : {0, 1, 2, 3, 5}) OpenSkinWindow(n);
    BuildMain(gifPath);
    BuildOthers();
    QWidget* video = ui::WindowByNumber(numbers::kVideoWindow);
    video->resize(260, 180);
    // The display is set to 250x159 inside the 260x180 window.
    gadgets::GadgetWidget(numbers::kVideoDisplay)->resize(260 - 10, 180 - 16 - 5);
    // Repainting after the resize makes the skin picture at the window's new size. The playlist
    // window gets the same treatment below.
    SkinWindowPaint(numbers::kVideoWindow);
    ui::WindowByNumber(numbers::kPlaylistWindow)->resize(200, 150);
    SkinWindowPaint(numbers::kPlaylistWindow);
    for (int n : {0, 1, 2, 3, 5}) ui::WindowByNumber(n)->show();
    // Lets the shown windows lay out and paint before they are grabbed.
    QCoreApplication::processEvents();

    struct Shot {
        QString caption;
        QImage image;
    };
    std::vector<Shot> shots;
    for (auto [n, caption] : {std::pair{0, "main window"}, std::pair{1, "info window"},
                              std::pair{2, "playlist window (200x150)"},
                              std::pair{3, "video window (260x180)"},
                              std::pair{5, "Settings Center"}}) {
        shots.push_back({caption, ui::WindowByNumber(n)->grab().toImage()});
    }
    shots.push_back({"play button: normal, hover, pressed", ButtonStates()});
    LedLabelWindow(ledlabels[numbers::kPlayTimeLed].LabelId)
        ->hide();  // the two share a place, one at a time
    GifAreaWidget(27)->show();
    GifAreaPlay(27);
    // Forty rounds of events with 25 ms delays give the movie about a second to advance.
    for (int i = 0; i < 40; ++i) {  // let the movie reach a frame that shows its text
        QCoreApplication::processEvents();
        ui::Delay(25);
    }
    shots.push_back({"GIF area playing in the place of LED label 26",
                     ui::WindowByNumber(numbers::kMainWindow)->grab().toImage()});

    // Each shot takes a caption line, its picture and a margin, below a top margin. For example,
    // shots 100 and 24 pixels tall give 12 + (16+100+12) + (16+24+12) = 192. The width is the
    // widest picture plus a margin on each side.
    int width = 0, height = kMarginPx;
    for (const Shot& s : shots) {
        width = std::max(width, s.image.width());
        height += kCaptionPx + s.image.height() + kMarginPx;
    }
    QImage sheet(width + 2 * kMarginPx, height, QImage::Format_RGB32);
    sheet.fill(QColor(230, 230, 230));
    QPainter painter(&sheet);
    int y = kMarginPx;
    for (const Shot& s : shots) {
        painter.setPen(Qt::black);
        // The caption's baseline sits 4 pixels above the picture it labels.
        painter.drawText(kMarginPx, y + kCaptionPx - 4, s.caption);
        painter.drawImage(kMarginPx, y + kCaptionPx, s.image);
        y += kCaptionPx + s.image.height() + kMarginPx;
    }
    painter.end();
    const bool saved = sheet.save(output);
    // Reports the outcome on stdout or stderr. The exit code below is 0 only when the sheet was
    // saved.
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write",
                 output.toLocal8Bit().constData());
    CloseSkinWindows();
    return saved ? 0 : 1;
}
