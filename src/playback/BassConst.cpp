// Opening and freeing the audio library, and the texts of its start-up failures.
#include "BassConst.h"

#include "core/RuntimeVars.h"
#include "platform/sound/Bass.h"

namespace {

constexpr int kDefaultDevice = -1;
constexpr DWORD kOutputRateHz = 44100;

struct InitErrorText {
    int code;
    const char* text;
};

// Searched linearly by AudioInitErrorText. A code that is not listed gets empty text, and
// InitAudioLibrary then shows no box.
constexpr InitErrorText kInitErrorTexts[] = {
    {23, "The device number specified is invalid."},
    {14, "The device has already been initialized."},
    {3, "There is no available device driver... the device may already be in use."},
    {6, "The specified format is not supported by the device."},
    {1, "There is insufficent memory."},
    {21, "The device has no 3D support."},
    {-1, "Unknown error!"},
};

}  // namespace

std::string AudioInitErrorText(int code) {
    for (const auto& entry : kInitErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    return {};
}

void InitAudioLibrary(void* ownerWindow) {
    // On success the function returns at once. On failure the library's error code is read right
    // after the failed call.
    if (BASS_Init(kDefaultDevice, kOutputRateHz, 0, ownerWindow, nullptr)) return;
    const std::string text = AudioInitErrorText(BASS_ErrorGetCode());
    if (!text.empty()) ShowAppError(text);
    // Runs whether or not a text was found, so any failed initialisation ends the program.
    End();
}

// Per its header, call it only after playback has stopped.
void FreeAudioLibrary() { BASS_Free(); }
