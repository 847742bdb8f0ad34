// The main window's handler: clicks on its controls, the wheel, drops and dragging.
#include "_mainWndProc.h"

#include <QWidget>

#include "Hello.h"
#include "RuntimeLoop.h"
#include "RuntimeVars.h"
#include "_main.h"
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

constexpr int kWheelStep = 10;

QWidget* Window(int number) { return ui::WindowByNumber(number); }

// The playlist window follows the main window while it keeps its record's width or height.
void FollowWithPlaylist() {
    QWidget* main = Window(WindowMain);
    QWidget* playlist = Window(WindowPlaylist);
    if (!main || !playlist || !playlist->isVisible()) return;
    const auto& record = gadgets::windows[WindowPlaylist];
    if (playlist->width() == record.Width || playlist->height() == record.Height) {
        playlist->move(main->x() + main->width(), main->y());
    }
}

void AddDroppedFiles() {
    for (const std::string& name : ui::EventDroppedFiles()) AddFileToPlaylist(name);
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}

void WheelOverControls() {
    const int step = kWheelStep * gadgets::WheelNotches();
    if (gadgets::MouseOverGadget(GadgetVolumeBar) == 1) {
        gadgets::LevelSetValue(GadgetVolumeBar, gadgets::LevelGetValue(GadgetVolumeBar) - step);
        ApplyVolumeBalance();
        ApplyMute();
    } else if (gadgets::MouseOverGadget(GadgetBalance) == 1) {
        gadgets::HSliderSetValue(GadgetBalance, gadgets::HSliderGetValue(GadgetBalance) - step);
        ApplyVolumeBalance();
    }
}

void Click(int gadget) {
    switch (gadget) {
        case GadgetStayOnTopOff: StayOnTopOn(); break;
        case GadgetStayOnTopOn: StayOnTopOff(); break;
        case GadgetSetup: ShowSettingsWindow(); break;
        case GadgetMinimizeLeft:
        case GadgetMinimizeRight: MinimizeMain(); break;
        case GadgetHideToTray: HideToTray(); break;
        case GadgetExit: Runtime.QuitRequested = 1; break;
        case GadgetVolumeUp: VolumeUp(); break;
        case GadgetVolumeDown: VolumeDown(); break;
        case GadgetPlay: PlayCurrentEntry(); break;
        case GadgetPlaying:
        case GadgetPaused: TogglePauseShowingButtons(); break;
        case GadgetPrevious: PlayPreviousEntry(); break;
        case GadgetStop: StopPlayback(); break;
        case GadgetNext: PlayNextEntry(); break;
        case GadgetOpen: AddFilesDialog(); break;
        case GadgetShowInfo: ShowInfoWindow(); break;
        case GadgetHideInfo: HideInfoWindow(); break;
        case GadgetShowPlaylist: ShowPlaylistWindow(); break;
        case GadgetHidePlaylist: HidePlaylistWindow(); break;
        case GadgetResetBalance: ResetBalance(); break;
        case GadgetVolumeBar:
            ApplyVolumeBalance();
            ApplyMute();
            break;
        case GadgetBalance: ApplyVolumeBalance(); break;
        case GadgetPosition:
            SeekToSlider();
            Runtime.PositionDragging = 0;
            break;
        default: break;
    }
}

void LeftDownOnWindow() {
    if (ui::EventGadgetNumber() != ui::kNoGadget) return;
    FollowWithPlaylist();
    if (QWidget* main = Window(WindowMain)) gadgets::StartWindowMove(main, CursorPos);
}

}  // namespace

void MainWindowHandler() {
    switch (Event) {
        case ui::EventMoved:
        case ui::EventRepaint:
            DockInfoWindow();
            FollowWithPlaylist();
            break;
        case ui::EventDropFiles: AddDroppedFiles(); break;
        case ui::EventGadget:
            if (ui::EventGadgetNumber() == GadgetPosition) Runtime.PositionDragging = 1;
            break;
        case ui::EventLeftDown: LeftDownOnWindow(); break;
        case ui::EventWheel: WheelOverControls(); break;
        case ui::EventLeftUp: Click(ui::EventGadgetNumber()); break;
        default: break;
    }
}
