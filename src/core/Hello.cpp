// Showing, hiding and placing the player's windows, stay-on-top, the greeting and the farewell.
#include "Hello.h"

#include <QWidget>

#include "MainDisplays.h"
#include "RuntimeLoop.h"
#include "RuntimeVars.h"
#include "_main.h"
#include "core/GadgetNumbers.h"
#include "saveset.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowAnimation.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"

namespace {

// Durations in milliseconds of the main window's roll, the info window's slide and the settings
// window's fade.
constexpr int kMainRollMs = 500;
constexpr int kInfoSlideMs = 100;
constexpr int kSettingsFadeMs = 500;

// Passed to AnimationDelayRest together with the pause the caller has already spent.
constexpr int kGreetingDelayMs = 410;
// The sweep sets the bar to 1, 11, ... 91 going up, then 100, 90, ... down while the level is at
// least the stored volume. E.g. for a volume of 35 it goes down to 40, and the final set lands on
// 35.
constexpr int kSweepStepMs = 15;
constexpr int kSweepStep = 10;
constexpr int kSweepFirst = 1;
constexpr int kSweepLastUp = 91;
constexpr int kSweepTop = 100;
constexpr int kTitleSettleMs = 10;
constexpr int kFarewellMs = 2000;
// The trailing spaces are part of the text shown in the title strip.
constexpr char kGreetingTitle[] = "No track loaded   ";
// The file name is resolved through TempFileToLoad before the GIF area loads it.
constexpr char kFarewellGif[] = "byean.gif";

// Used where a window is about to be shown or placed. The callers here that dereference the result
// test it for null first.
QWidget* Window(int number) { return ui::WindowByNumber(number); }
// A window built on first use that is not built yet is hidden: hiding it or changing its mode
// builds nothing.
QWidget* BuiltWindow(int number) { return ui::BuiltWindowByNumber(number); }

// A reference into the gadgets' window table, where 1 marks a window as meant to be visible.
// RestoreFromTray and ShowAllWindows read it, and the info show and hide calls write it.
int& VisibleFlag(int number) { return gadgets::windows[number].Visible; }

void SetTopmost(int number, bool on) {
    // A window that has not been built yet is skipped. ApplyStayOnTop lets a caller give a single
    // window the current setting later.
    QWidget* window = BuiltWindow(number);
    if (!window) return;
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window's flags hides it; bring back what was shown.
    if (shown) window->show();
}

void RestoreWindow(QWidget* window) {
    if (!window) return;
    // showNormal undoes a minimise, and raise lifts the window above the others.
    window->showNormal();
    window->raise();
}

// The info window's place: glued to the main window's left edge, tops aligned.
void PlaceInfoWindow() {
    // E.g. with the main window at x 400 and an info window 250 wide, the info window moves to x
    // 150 at the main window's y.
    QWidget* main = Window(numbers::kMainWindow);
    QWidget* info = BuiltWindow(numbers::kInfoWindow);
    if (main && info) info->move(main->x() - info->width(), main->y());
}

}  // namespace

void ShowMainWindow() {
    ui::AnimateWindow(Window(numbers::kMainWindow), kMainRollMs, ui::WindowEffect::RollDown);
}

void HideMainWindow() {
    ui::AnimateWindow(Window(numbers::kMainWindow), kMainRollMs, ui::WindowEffect::RollUp);
}

void MinimizeMain() {
    if (QWidget* main = Window(numbers::kMainWindow)) main->showMinimized();
}

void HideToTray() {
    // Without the icon in a tray, or with nothing answering its clicks, there would be no way
    // back: the window is minimised instead.
    if (!TrayIconShown() || !TrayHandlerSet()) {
        MinimizeMain();
        return;
    }
    // Only windows that are already built are hidden, and their Visible flags stay as they are, so
    // RestoreFromTray brings back the ones marked visible.
    for (int number : {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow}) {
        if (QWidget* window = BuiltWindow(number)) window->hide();
    }
}

void RestoreFromTray() {
    RestoreWindow(Window(numbers::kMainWindow));
    // The main window always comes back; the info and playlist windows come back only when their
    // flag is 1.
    if (VisibleFlag(numbers::kInfoWindow) == 1) RestoreWindow(Window(numbers::kInfoWindow));
    if (VisibleFlag(numbers::kPlaylistWindow) == 1) RestoreWindow(Window(numbers::kPlaylistWindow));
}

void ShowAllWindows() {
    RestoreWindow(Window(numbers::kMainWindow));
    if (VisibleFlag(numbers::kInfoWindow) == 1) {
        RestoreWindow(Window(numbers::kInfoWindow));
    } else {
        // Unlike RestoreFromTray, a hidden info window is shown here too, with its slide, and is
        // marked visible.
        ShowInfoWindow();
    }
    if (VisibleFlag(numbers::kPlaylistWindow) == 1) RestoreWindow(Window(numbers::kPlaylistWindow));
}

void StayOnTopOn() {
    for (int number : {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow}) {
        SetTopmost(number, true);
    }
    // The 1/2 button pair shows the new state; Runtime.StayOnTop is what SaveSettingsAtExit stores
    // as "AOT".
    gadgets::HideGadget(numbers::kStayOnTopOffButton, true);
    gadgets::HideGadget(numbers::kStayOnTopOnButton, false);
    Runtime.StayOnTop = 1;
}

void StayOnTopOff() {
    for (int number : {numbers::kMainWindow, numbers::kInfoWindow, numbers::kPlaylistWindow}) {
        SetTopmost(number, false);
    }
    gadgets::HideGadget(numbers::kStayOnTopOffButton, false);
    gadgets::HideGadget(numbers::kStayOnTopOnButton, true);
    Runtime.StayOnTop = 0;
}

void ApplyStayOnTop(int number) { SetTopmost(number, Runtime.StayOnTop == 1); }

void DockInfoWindow() {
    // The window is moved only while it is marked visible.
    if (VisibleFlag(numbers::kInfoWindow) == 1) PlaceInfoWindow();
}

void ShowInfoWindow() {
    QWidget* info = Window(numbers::kInfoWindow);
    if (!info) return;
    gadgets::HideGadget(numbers::kShowInfoButton, true);
    gadgets::HideGadget(numbers::kHideInfoButton, false);
    // The window is docked before the animation, so it slides in from its place beside the main
    // window.
    PlaceInfoWindow();
    info->activateWindow();
    ui::AnimateWindow(info, kInfoSlideMs, ui::WindowEffect::SlideInLeftward);
    VisibleFlag(numbers::kInfoWindow) = 1;
}

void HideInfoWindow() {
    QWidget* info = BuiltWindow(numbers::kInfoWindow);
    if (info) {
        PlaceInfoWindow();
        ui::AnimateWindow(info, kInfoSlideMs, ui::WindowEffect::SlideOutRightward);
    }
    gadgets::HideGadget(numbers::kShowInfoButton, false);
    gadgets::HideGadget(numbers::kHideInfoButton, true);
    // The flag and the buttons are reset even when the window was never built.
    VisibleFlag(numbers::kInfoWindow) = 0;
}

void ShowSettingsWindow() {
    if (QWidget* settings = Window(numbers::kSettingsWindow)) settings->show();
}

void HideSettingsWindow() {
    // A settings window that has not been built is passed as it stands, so hiding builds nothing.
    ui::AnimateWindow(BuiltWindow(numbers::kSettingsWindow), kSettingsFadeMs,
                      ui::WindowEffect::FadeOut);
}

void PlayStartAnimation(int pauseSpentMs) {
    ui::AnimationDelayRest(kGreetingDelayMs, pauseSpentMs);
    gadgets::GifAreaPlay(numbers::kGreetingGifArea);
    ShowGifArea(true);
    // The stored volume is read before the sweep, so that the bar finishes at that value and
    // ApplyVolumeBalance then uses it.
    const int volume = StoredVolume();
    gadgets::TextStripSetText(numbers::kTitleStrip, kGreetingTitle);
    ui::AnimationDelay(kTitleSettleMs);
    for (int level = kSweepFirst; level <= kSweepLastUp; level += kSweepStep) {
        ui::AnimationDelay(kSweepStepMs);
        gadgets::LevelSetValue(numbers::kVolumeBar, level);
    }
    // With a stored volume above 100 this loop sets nothing, and only the final set below moves
    // the bar.
    for (int level = kSweepTop; level >= volume; level -= kSweepStep) {
        ui::AnimationDelay(kSweepStepMs);
        gadgets::LevelSetValue(numbers::kVolumeBar, level);
    }
    gadgets::LevelSetValue(numbers::kVolumeBar, volume);
    ApplyVolumeBalance();
}

void PlayFarewellAnimation() {
    // The title and both LEDs are cleared, and the GIF area is hidden while the farewell GIF
    // replaces the greeting.
    gadgets::TextStripSetText(numbers::kTitleStrip, "");
    ShowLedLabel(numbers::kPlayTimeLed, false);
    ShowLedLabel(numbers::kTrackLengthLed, false);
    ShowGifArea(false);
    gadgets::GifAreaLoad(numbers::kGreetingGifArea, TempFileToLoad(kFarewellGif));
    gadgets::GifAreaPlay(numbers::kGreetingGifArea);
    ShowGifArea(true);
    // The farewell plays for 2000 ms before control returns to the shut-down.
    ui::AnimationDelay(kFarewellMs);
}
