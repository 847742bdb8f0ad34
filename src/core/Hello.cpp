// Showing, hiding and placing the player's windows, stay-on-top, the greeting and the farewell.
#include "Hello.h"

#include <QSystemTrayIcon>
#include <QWidget>

#include "RuntimeLoop.h"
#include "RuntimeVars.h"
#include "_main.h"
#include "saveset.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowAnimation.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"

namespace {

constexpr int kMainRollMs = 500;
constexpr int kInfoSlideMs = 100;
constexpr int kSettingsFadeMs = 500;

constexpr int kGreetingDelayMs = 410;
constexpr int kSweepStepMs = 15;
constexpr int kSweepStep = 10;
constexpr int kSweepFirst = 1;
constexpr int kSweepLastUp = 91;
constexpr int kSweepTop = 100;
constexpr int kTitleSettleMs = 10;
constexpr int kFarewellMs = 2000;
constexpr char kGreetingTitle[] = "No track loaded   ";
constexpr char kFarewellGif[] = "byean.gif";

QWidget* Window(int number) { return ui::WindowByNumber(number); }

int& VisibleFlag(int number) { return gadgets::windows[number].Visible; }

void SetTopmost(int number, bool on) {
    QWidget* window = Window(number);
    if (!window) return;
    const bool shown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window's flags hides it; bring back what was shown.
    if (shown) window->show();
}

void RestoreWindow(QWidget* window) {
    if (!window) return;
    window->showNormal();
    window->raise();
}

// The info window's place: glued to the main window's left edge, tops aligned.
void PlaceInfoWindow() {
    QWidget* main = Window(WindowMain);
    QWidget* info = Window(WindowInfo);
    if (main && info) info->move(main->x() - info->width(), main->y());
}

}  // namespace

void ShowMainWindow() { ui::AnimateWindow(Window(WindowMain), kMainRollMs, ui::WindowEffect::RollDown); }

void HideMainWindow() { ui::AnimateWindow(Window(WindowMain), kMainRollMs, ui::WindowEffect::RollUp); }

void MinimizeMain() {
    if (QWidget* main = Window(WindowMain)) main->showMinimized();
}

void HideToTray() {
    // Without a tray, or with nothing answering its clicks, there would be no way back: the
    // window is minimised instead.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !TrayHandlerSet()) {
        MinimizeMain();
        return;
    }
    for (int number : {WindowMain, WindowInfo, WindowPlaylist}) {
        if (QWidget* window = Window(number)) window->hide();
    }
}

void RestoreFromTray() {
    RestoreWindow(Window(WindowMain));
    if (VisibleFlag(WindowInfo) == 1) RestoreWindow(Window(WindowInfo));
    if (VisibleFlag(WindowPlaylist) == 1) RestoreWindow(Window(WindowPlaylist));
}

void ShowAllWindows() {
    RestoreWindow(Window(WindowMain));
    if (VisibleFlag(WindowInfo) == 1) {
        RestoreWindow(Window(WindowInfo));
    } else {
        ShowInfoWindow();
    }
    if (VisibleFlag(WindowPlaylist) == 1) RestoreWindow(Window(WindowPlaylist));
}

void StayOnTopOn() {
    for (int number : {WindowMain, WindowInfo, WindowPlaylist}) SetTopmost(number, true);
    ui::HideGadget(GadgetStayOnTopOff, true);
    ui::HideGadget(GadgetStayOnTopOn, false);
    Runtime.StayOnTop = 1;
}

void StayOnTopOff() {
    for (int number : {WindowMain, WindowInfo, WindowPlaylist}) SetTopmost(number, false);
    ui::HideGadget(GadgetStayOnTopOff, false);
    ui::HideGadget(GadgetStayOnTopOn, true);
    Runtime.StayOnTop = 0;
}

void DockInfoWindow() {
    if (VisibleFlag(WindowInfo) == 1) PlaceInfoWindow();
}

void ShowInfoWindow() {
    QWidget* info = Window(WindowInfo);
    if (!info) return;
    ui::HideGadget(GadgetShowInfo, true);
    ui::HideGadget(GadgetHideInfo, false);
    PlaceInfoWindow();
    info->activateWindow();
    ui::AnimateWindow(info, kInfoSlideMs, ui::WindowEffect::SlideInLeftward);
    VisibleFlag(WindowInfo) = 1;
}

void HideInfoWindow() {
    QWidget* info = Window(WindowInfo);
    if (info) {
        PlaceInfoWindow();
        ui::AnimateWindow(info, kInfoSlideMs, ui::WindowEffect::SlideOutRightward);
    }
    ui::HideGadget(GadgetShowInfo, false);
    ui::HideGadget(GadgetHideInfo, true);
    VisibleFlag(WindowInfo) = 0;
}

void ShowSettingsWindow() {
    if (QWidget* settings = Window(WindowSettings)) settings->show();
}

void HideSettingsWindow() {
    ui::AnimateWindow(Window(WindowSettings), kSettingsFadeMs, ui::WindowEffect::FadeOut);
}

void PlayStartAnimation() {
    ui::AnimationDelay(kGreetingDelayMs);
    gadgets::GifAreaPlay(GifAreaGreeting);
    ShowGifArea(true);
    const int volume = StoredVolume();
    gadgets::TextStripSetText(GadgetTitleStrip, kGreetingTitle);
    ui::AnimationDelay(kTitleSettleMs);
    for (int level = kSweepFirst; level <= kSweepLastUp; level += kSweepStep) {
        ui::AnimationDelay(kSweepStepMs);
        gadgets::LevelSetValue(GadgetVolumeBar, level);
    }
    for (int level = kSweepTop; level >= volume; level -= kSweepStep) {
        ui::AnimationDelay(kSweepStepMs);
        gadgets::LevelSetValue(GadgetVolumeBar, level);
    }
    gadgets::LevelSetValue(GadgetVolumeBar, volume);
    ApplyVolumeBalance();
}

void PlayFarewellAnimation() {
    gadgets::TextStripSetText(GadgetTitleStrip, "");
    ShowLedLabel(LedPlayTime, false);
    ShowLedLabel(LedTrackLength, false);
    ShowGifArea(false);
    gadgets::GifAreaLoad(GifAreaGreeting, TempFileToLoad(kFarewellGif));
    gadgets::GifAreaPlay(GifAreaGreeting);
    ShowGifArea(true);
    ui::AnimationDelay(kFarewellMs);
}
