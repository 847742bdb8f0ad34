// The shut-down sequence after the main loop, ending in End.
#pragma once

// Stops playback and frees the audio library.
void ShutdownAudio();
// Stores "AOT", "Volume" and "Balance".
void SaveSettingsAtExit();
// Hides the windows and plays the farewell.
void PlayFarewell();
// Full shut-down from the "Exit" button; the tray's "Exit" enters at SaveSettingsAtExit.
[[noreturn]] void ShutDown();
[[noreturn]] void ShutDownWithoutStopping();
// The tray's "Exit": the loop ends after this pass and the shut-down leaves playback sounding
// until the process ends.
void RequestExitKeepingPlayback();
bool ExitKeepsPlayback();
// As before start-up: no exit requested.
void ResetShutDown();
// The shut-down the loop's end asks for.
[[noreturn]] void ShutDownAfterLoop();
