// Starting and ending the audio library, and the texts for its start-up failures.
#pragma once
#include <string>

// The text shown for a failed initialisation's error code; empty for codes without one.
std::string AudioInitErrorText(int code);

// Opens the default output device at 44100 Hz. On failure shows the code's text (if any) as
// an application error and ends the program.
void InitAudioLibrary(void* ownerWindow);

// Frees the audio library after playback has stopped.
void FreeAudioLibrary();
