// The main window's handler: clicks on its controls, the wheel, drops and dragging.
#include "_mainWndProc.h"

#include <QWidget>

#include "Hello.h"
#include "RuntimeVars.h"
#include "_main.h"
#include "core/GadgetNumbers.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/_pls.h"

namespace {

// One wheel notch moves the volume or balance by 10 units.
constexpr int kWheelStep = 10;

QWidget* Window(int number) { return ui::WindowByNumber(number); }

// The playlist window follows the main window while it keeps its record's width or height.
void FollowWithPlaylist() {
    QWidget* main = Window(numbers::kMainWindow);
    QWidget* playlist = Window(numbers::kPlaylistWindow);
    if (!main || !playlist || !playlist->isVisible()) return;
    const auto& record = gadgets::windows[numbers::kPlaylistWindow];
    // The playlist window follows while either its width or its height still matches its record;
    // resized in both, it stays put. It docks to the main window's right edge, at the same top.
    if (playlist->width() == record.Width || playlist->height() == record.Height) {
        playlist->move(main->x() + main->width(), main->y());
    }
}

void AddDroppedFiles() {
    // Each dropped name is added, then every row is rebuilt from the model.
    for (const std::string& name : ui::EventDroppedFiles()) AddFileToPlaylist(name);
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}

void WheelOverControls() {
    // The step is subtracted, so a positive notch count lowers the value. For example, 2 notches
    // give a step of 20, and a volume of 60 becomes 40.
    const int step = kWheelStep * gadgets::WheelNotches();
    if (gadgets::MouseOverGadget(numbers::kVolumeBar) == 1) {
        gadgets::LevelSetValue(numbers::kVolumeBar,
                               gadgets::LevelGetValue(numbers::kVolumeBar) - step);
        ApplyVolumeBalance();
        // As for a click on the bar, the new volume is applied first and then the mute state
        // again.
        ApplyMute();
    } else if (gadgets::MouseOverGadget(numbers::kBalanceSlider) == 1) {
        gadgets::HSliderSetValue(numbers::kBalanceSlider,
                                 gadgets::HSliderGetValue(numbers::kBalanceSlider) - step);
        ApplyVolumeBalance();
    }
}

// Controls act on the left-button release over them, identified by the gadget number.
void Click(int gadget) {
    switch (gadget) {
        case numbers::kStayOnTopOffButton: StayOnTopOn(); break;
        case numbers::kStayOnTopOnButton: StayOnTopOff(); break;
        case numbers::kSetupButton: ShowSettingsWindow(); break;
        case numbers::kMinimizeLeftButton:
        case numbers::kMinimizeRightButton: MinimizeMain(); break;
        case numbers::kHideToTrayButton: HideToTray(); break;
        // This only sets the flag; the program ends when the loop reads it.
        case numbers::kExitButton: Runtime.QuitRequested = 1; break;
        case numbers::kVolumeUpButton: VolumeUp(); break;
        case numbers::kVolumeDownButton: VolumeDown(); break;
        case numbers::kPlayButton: PlayCurrentEntry(); break;
        // Both the playing and the paused button flip the pause state.
        case numbers::kPlayingButton:
        case numbers::kPausedButton: TogglePauseShowingButtons(); break;
        case numbers::kPreviousButton: PlayPreviousEntry(); break;
        case numbers::kStopButton: StopPlayback(); break;
        case numbers::kNextButton: PlayNextEntry(); break;
        case numbers::kOpenButton: AddFilesDialog(); break;
        case numbers::kShowInfoButton: ShowInfoWindow(); break;
        case numbers::kHideInfoButton: HideInfoWindow(); break;
        case numbers::kShowPlaylistButton: ShowPlaylistWindow(); break;
        case numbers::kHidePlaylistButton: HidePlaylistWindow(); break;
        case numbers::kResetBalanceButton: ResetBalance(); break;
        case numbers::kVolumeBar:
            ApplyVolumeBalance();
            ApplyMute();
            break;
        case numbers::kBalanceSlider: ApplyVolumeBalance(); break;
        case numbers::kPositionSlider:
            // The release seeks to the slider's value and ends the drag that each EventGadget from
            // the slider had marked.
            SeekToSlider();
            Runtime.PositionDragging = 0;
            break;
        default: break;
    }
}

void LeftDownOnWindow() {
    // Only a press on the window's background drags the window; a press on a gadget is left to
    // that gadget.
    if (ui::EventGadgetNumber() != ui::kNoGadget) return;
    // The playlist is docked before the drag begins.
    FollowWithPlaylist();
    if (QWidget* main = Window(numbers::kMainWindow)) gadgets::StartWindowMove(main, CursorPos);
}

}  // namespace

void MainWindowHandler() {
    switch (Event) {
        // Moving or repainting the main window re-docks both the info and the playlist windows.
        case ui::EventMoved:
        case ui::EventRepaint:
            DockInfoWindow();
            FollowWithPlaylist();
            break;
        case ui::EventDropFiles: AddDroppedFiles(); break;
        case ui::EventGadget:
            if (ui::EventGadgetNumber() == numbers::kPositionSlider) Runtime.PositionDragging = 1;
            break;
        case ui::EventLeftDown: LeftDownOnWindow(); break;
        case ui::EventWheel: WheelOverControls(); break;
        case ui::EventLeftUp: Click(ui::EventGadgetNumber()); break;
        default: break;
    }
}
