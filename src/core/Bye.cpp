// The shut-down: stopping playback, storing the settings, the farewell, then End.
#include "Bye.h"

#include "RuntimeVars.h"
#include "core/GadgetNumbers.h"
#include "playback/BassConst.h"
#include "playback/PlaybackSubs.h"
#include "Hello.h"
#include "_main.h"
#include "gadgets/trackbars.h"
#include "playlist/_pls.h"
#include "saveset.h"

namespace {

// What an exit request leaves for the shut-down after the loop; ResetShutDown clears it.
struct ShutDownState {
    // Set only by RequestExitKeepingPlayback and read when the loop ends; false means a normal
    // shut-down that stops the audio.
    bool exitKeepsPlayback = false;
};
// A single state for the whole process; ResetShutDown replaces it with a default-constructed one.
ShutDownState shutDown;

}  // namespace

void ShutdownAudio() {
    StopPlayback();
    FreeAudioLibrary();
}

void SaveSettingsAtExit() {
    // Stay-on-top is stored as "1" when it is on and as an empty string otherwise.
    WriteSetting("AOT", Runtime.StayOnTop == 1 ? "1" : "");
    // Volume and balance are read back from the bar and the slider first, so the stored values and
    // the globals match what the gadgets show.
    Volume = gadgets::LevelGetValue(numbers::kVolumeBar);
    WriteSetting("Volume", std::to_string(Volume));
    Balance = gadgets::HSliderGetValue(numbers::kBalanceSlider);
    WriteSetting("Balance", std::to_string(Balance));
}

void PlayFarewell() {
    HideInfoWindow();
    HidePlaylistWindow();
    HideSettingsWindow();
    PlayFarewellAnimation();
    HideMainWindow();
}

void ShutDownWithoutStopping() {
    SaveSettingsAtExit();
    PlayFarewell();
    End();
}

void ShutDown() {
    ShutdownAudio();
    ShutDownWithoutStopping();
}

void RequestExitKeepingPlayback() {
    shutDown.exitKeepsPlayback = true;
    Runtime.QuitRequested = 1;
}

bool ExitKeepsPlayback() { return shutDown.exitKeepsPlayback; }

void ResetShutDown() { shutDown = {}; }

void ShutDownAfterLoop() {
    // ShutDownWithoutStopping never returns, so ShutDown, and with it ShutdownAudio, runs only
    // when no exit asked to keep playback.
    if (shutDown.exitKeepsPlayback) ShutDownWithoutStopping();
    ShutDown();
}
