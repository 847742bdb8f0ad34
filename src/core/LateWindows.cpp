// Builders of the info, video and Settings Center windows, run the first time one is asked for.
#include "core/LateWindows.h"

#include <array>

#include "core/GadgetNumbers.h"
#include "core/Hello.h"
#include "core/RuntimeLoop.h"
#include "core/RuntimeVars.h"
#include "gadgets/SkinGadgets.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playback/_info.h"
#include "playback/_infoWndProc.h"
#include "playback/_video.h"
#include "playback/_videoWndProc.h"
#include "settings/_settings.h"
#include "settings/_settingsWndProc.h"

namespace {

// Each late window's controls have numbers of their own, first to last.
struct LateWindow {
    int window;
    int firstGadget;
    int lastGadget;
};

constexpr std::array<LateWindow, 3> kLateWindows = {{
    {numbers::kInfoWindow, numbers::kInfoHideButton, numbers::kInfoMakerLink},
    {numbers::kVideoWindow, numbers::kVideoHideButton, numbers::kVideoTitleStrip},
    {numbers::kSettingsWindow, numbers::kSettingsSaveButton, numbers::kSettingsAboutPicture},
}};

void BuildInfoWindowLate() {
    BuildInfoWindow();
    // The stored mode was restored before this window existed.
    ApplyStayOnTop(numbers::kInfoWindow);
}

void BuildVideoWindowLate() {
    BuildVideoWindow();
    // The playing video goes before the window it draws in.
    AtEnd([] { CloseVideo(CurrentVideo); });
}

void BuildWindowOfGadget(int gadget) {
    const int window = LateWindowOfGadget(gadget);
    if (window >= 0) ui::WindowByNumber(window);
}

}  // namespace

int LateWindowOfGadget(int gadget) {
    for (const LateWindow& late : kLateWindows) {
        if (gadget >= late.firstGadget && gadget <= late.lastGadget) return late.window;
    }
    return -1;
}

void BuildLateWindowsOnFirstUse() {
    ui::SetWindowBuilder(numbers::kInfoWindow, BuildInfoWindowLate);
    SetWindowHandler(numbers::kInfoWindow, InfoWindowHandler);
    ui::SetWindowBuilder(numbers::kVideoWindow, BuildVideoWindowLate);
    SetWindowHandler(numbers::kVideoWindow, VideoWindowHandler);
    ui::SetWindowBuilder(numbers::kSettingsWindow, BuildSettingsWindow);
    SetWindowHandler(numbers::kSettingsWindow, SettingsWindowHandler);
    gadgets::SetGadgetBuilder(BuildWindowOfGadget);
    // Nothing is built once the run ends: the windows it would hang on are going.
    AtEnd(ForgetLateWindowBuilders);
}

void ForgetLateWindowBuilders() {
    gadgets::SetGadgetBuilder({});
    for (const LateWindow& late : kLateWindows) ui::SetWindowBuilder(late.window, {});
}
