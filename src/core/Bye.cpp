#include "Bye.h"

#include "RuntimeVars.h"
#include "playback/BassConst.h"
#include "playback/PlaybackSubs.h"
#include "saveset.h"

void ShutdownAudio() {
    StopPlayback();
    FreeAudioLibrary();
}

void SaveSettingsAtExit() {
    WriteSetting("AOT", Runtime.StayOnTop == 1 ? "1" : "");
    WriteSetting("Volume", std::to_string(Volume));
    WriteSetting("Balance", std::to_string(Balance));
}

void PlayFarewell() {
    // Hiding the windows, the farewell GIF and the roll-up join this step with the windows.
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
