// The video window: its build, layout, title, full screen, showing and hiding.
#include "playback/_video.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "core/GadgetNumbers.h"
#include "core/KeyBindings.h"
#include "core/RuntimeVars.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/images.h"
#include "gadgets/textstrips.h"
#include "gadgets/windows.h"
#include "platform/ui/WindowAnimation.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playlist/PlaylistModel.h"

namespace {

// Distances of LayoutVideoWindow, in pixels.
constexpr int kDisplayLeftPx = 5;
constexpr int kDisplayTopPx = 16;
constexpr int kDisplaySidesPx = 10;     // display width = W - 10
constexpr int kDisplayBottomPx = 5;     // display height = H - its y - 5
constexpr int kHideButtonRightPx = 13;  // button x = W - 13
constexpr int kTitleSpareWidthPx = 80;  // strip width = W - 80
constexpr int kResizeStripPx = 30;

constexpr int kBlack = gadgets::Rgb(0, 0, 0);
constexpr int kVideoFadeMs = 500;
// The video window is wider and taller than its picture by its frame.
constexpr int kVideoFrameWidthPx = 8;
constexpr int kVideoFrameHeightPx = 19;

QWidget* VideoWindow() { return ui::WindowByNumber(numbers::kVideoWindow); }

const QScreen* ScreenHolding(const QWidget* window) {
    return window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

QRect ScreenOf(const QWidget* window) {
    const QScreen* screen = ScreenHolding(window);
    return screen ? screen->geometry() : QRect();
}

// What the desktop's panels leave free.
QRect AvailableAreaOf(const QWidget* window) {
    const QScreen* screen = ScreenHolding(window);
    return screen ? screen->availableGeometry() : QRect();
}

// The desktop panel takes the place of the taskbar: the main window sits centred just above
// the bottom of the area the panels leave free, which also keeps it on screen when a panel is
// at the top.
void ParkMainWindowAbovePanel(QWidget* main) {
    const QRect area = AvailableAreaOf(main);
    main->move((ScreenOf(main).width() - main->width()) / 2, area.bottom() + 1 - main->height());
    main->raise();
    main->activateWindow();
}

void CreateHideButton(QWidget* window) {
    const gadgets::ImageButtonRecord& row = gadgets::ImageButtonTable[numbers::kVideoHideButton];
    gadgets::SkinButtonCreate(window, row.Gadget, row.X, row.Y, row.NormalImage, row.HoverImage,
                              row.PressedImage);
    gadgets::SetSkinTooltip(row.Gadget, row.TooltipText);
}

void CreateTitleStrip(QWidget* window) {
    const gadgets::TextStripRecord& r = gadgets::TextStripTable[numbers::kVideoTitleStrip];
    gadgets::TextStripCreate(window, r.Gadget, r.X, r.Y, r.Width, r.Text, r.BackgroundImage,
                             r.FontNumber, r.TextColour, r.Flags, r.TextX, r.TextY,
                             r.OutlineColour, r.EndCapImage);
}

void CreateDisplay(QWidget* window) {
    const gadgets::ImageGadgetRecord& row = gadgets::images[numbers::kVideoDisplay];
    QWidget* display = gadgets::ImageGadgetCreate(window, row.Gadget, row.X, row.Y, row.Width,
                                                  row.Height, row.Image);
    // What the picture leaves uncovered (above and below it in full screen) is black.
    QPalette colours = display->palette();
    colours.setColor(QPalette::Window, Qt::black);
    display->setPalette(colours);
}

std::string LowerCase(const std::string& text) {
    return gadgets::DisplayText(text).toLower().toUtf8().toStdString();
}

// The current entry's title in lower case with its length in square brackets.
std::string TitleText() {
    const PlaylistEntry* entry = Playlist.Current();
    if (!entry) return " []";
    return LowerCase(entry->Title) + " [" + entry->Length + "]";
}

void SetTitleStrip(int width) {
    QWidget* strip = gadgets::GadgetWidget(numbers::kVideoTitleStrip);
    if (!strip) return;
    const std::string text = TitleText();
    const gadgets::TextStripRecord* record = gadgets::TextStripList.Find(numbers::kVideoTitleStrip);
    // Layout runs on every repaint and move: a strip that shows this text at this width
    // already is left alone.
    if (record && strip->width() == width && record->Text == text) return;
    strip->resize(width, strip->height());
    gadgets::TextStripSetText(numbers::kVideoTitleStrip, text);
}

}  // namespace

// --- Geometry --------------------------------------------------------------------------------

VideoLayout VideoLayoutFor(int width, int height) {
    VideoLayout layout;
    layout.displayX = kDisplayLeftPx;
    layout.displayY = kDisplayTopPx;
    layout.displayWidth = width - kDisplaySidesPx;
    layout.displayHeight = height - kDisplayTopPx - kDisplayBottomPx;
    layout.hideButtonX = width - kHideButtonRightPx;
    layout.titleWidth = width - kTitleSpareWidthPx;
    return layout;
}

FullScreenPicture FullScreenPictureFor(int sourceWidth, int sourceHeight, int screenWidth,
                                       int screenHeight) {
    // A picture without a size has no aspect: it fills the screen.
    if (sourceWidth <= 0 || sourceHeight <= 0) return {0, screenWidth, screenHeight};
    const double aspect = static_cast<double>(sourceWidth) / sourceHeight;
    const int height = static_cast<int>(std::lround(screenWidth / aspect));
    return {(screenHeight - height) / 2, screenWidth, height};
}

VideoGesture VideoGestureAt(int x, int y, int width, int height) {
    const bool inBottomStrip = x > 0 && x < width && y > height - kResizeStripPx && y < height;
    return inBottomStrip ? VideoGesture::Resize : VideoGesture::Move;
}

// --- Build, layout, full screen --------------------------------------------------------------

void BuildVideoWindow() {
    QWidget* window = gadgets::OpenSkinWindow(numbers::kVideoWindow);
    if (!window) return;
    CreateHideButton(window);
    CreateTitleStrip(window);
    CreateDisplay(window);
    RegisterKeyBindings(numbers::kVideoWindow);
    window->setAcceptDrops(true);
    // The pointer shape follows the pointer over the bottom strip without a button held.
    window->setMouseTracking(true);
}

void LayoutVideoWindow() {
    QWidget* window = VideoWindow();
    if (!window) return;
    gadgets::SkinWindowPaint(numbers::kVideoWindow);
    const VideoLayout layout = VideoLayoutFor(window->width(), window->height());
    if (QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay)) {
        display->setGeometry(layout.displayX, layout.displayY, layout.displayWidth,
                             layout.displayHeight);
    }
    if (QWidget* hide = gadgets::GadgetWidget(numbers::kVideoHideButton)) {
        hide->show();
        hide->move(layout.hideButtonX, hide->y());
    }
    SetTitleStrip(layout.titleWidth);
}

bool VideoFullScreenAllowed() {
    const bool playingOrPaused =
        Runtime.PlayState == StatePlaying || Runtime.PlayState == StatePaused;
    return Runtime.Channel == 0 && playingOrPaused && IsVideoOpen(CurrentVideo.get());
}

void EnterVideoFullScreen() {
    QWidget* window = VideoWindow();
    if (!window) return;
    Runtime.VideoFullScreen = 1;
    gadgets::SetWindowBackgroundColour(window, kBlack);
    gadgets::HideGadget(numbers::kVideoHideButton, true);
    const QRect screen = ScreenOf(window);
    const FullScreenPicture picture =
        FullScreenPictureFor(VideoSourceWidth(CurrentVideo.get()),
                             VideoSourceHeight(CurrentVideo.get()), screen.width(),
                             screen.height());
    window->setGeometry(screen.x(), screen.y(), screen.width(), screen.height());
    if (QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay)) {
        display->setGeometry(0, 0, screen.width(), screen.height());
    }
    PlaceVideo(CurrentVideo.get(), 0, picture.top, picture.width, picture.height);
}

void LeaveVideoFullScreen() {
    // Outside full screen there is nothing to leave; the window stays where the user put it.
    if (Runtime.VideoFullScreen != 1) return;
    Runtime.VideoFullScreen = 0;
    ShowVideoWindow();
    gadgets::HideGadget(numbers::kVideoHideButton, false);
    const gadgets::ImageGadgetRecord& row = gadgets::images[numbers::kVideoDisplay];
    if (QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay)) {
        display->setGeometry(row.X, row.Y, VideoSourceWidth(CurrentVideo.get()),
                             VideoSourceHeight(CurrentVideo.get()));
    }
}

void ShowVideoWindow() {
    QWidget* main = ui::WindowByNumber(numbers::kMainWindow);
    QWidget* video = VideoWindow();
    if (!main || !video) return;
    ParkMainWindowAbovePanel(main);
    const int width = VideoSourceWidth(CurrentVideo.get());
    const int height = VideoSourceHeight(CurrentVideo.get());
    video->setGeometry((ScreenOf(main).width() - (width + kVideoFrameWidthPx)) / 2,
                       AvailableAreaOf(main).top(), width + kVideoFrameWidthPx,
                       height + kVideoFrameHeightPx);
    if (QWidget* display = gadgets::GadgetWidget(numbers::kVideoDisplay)) {
        display->resize(width, height);
    }
    LayoutVideoWindow();
    ui::AnimateWindow(video, kVideoFadeMs, ui::WindowEffect::FadeIn);
    gadgets::windows[numbers::kVideoWindow].Visible = 1;
}

void HideVideoWindow() {
    // A window not built yet is hidden already; hiding it builds nothing.
    ui::AnimateWindow(ui::BuiltWindowByNumber(numbers::kVideoWindow), kVideoFadeMs,
                      ui::WindowEffect::FadeOut);
    gadgets::windows[numbers::kVideoWindow].Visible = 0;
}
