// Starting the audio library: its error texts, one opening, and a failure ending the program.
#include <gtest/gtest.h>
#include <iostream>

#include "core/RuntimeVars.h"
#include "platform/sound/Bass.h"
#include "platform/ui/MessageBox.h"
#include "playback/BassConst.h"

namespace {

TEST(AudioInit, ErrorTextsByCode) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {23, "The device number specified is invalid."},
        {14, "The device has already been initialized."},
        {3, "There is no available device driver... the device may already be in use."},
        {6, "The specified format is not supported by the device."},
        {1, "There is insufficent memory."},
        {21, "The device has no 3D support."},
        {-1, "Unknown error!"},
        {2, ""},
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(AudioInitErrorText(c.code), c.text) << c.code;
}

TEST(AudioInit, OpensTheDefaultDeviceOnce) {
    InitAudioLibrary(nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), 0);
    FreeAudioLibrary();
}

// A second initialisation fails with code 14: its text is shown and the program ends.
TEST(AudioInitDeathTest, FailureShowsTheTextAndEnds) {
    EXPECT_EXIT(
        {
            ui::SetMessageBoxSeam([](const ui::MessageBoxRecord& box) {
                std::cerr << box.title << "|" << box.text << std::endl;
                return ui::AnswerOk;
            });
            BASS_Init(-1, 44100, 0, nullptr, nullptr);
            InitAudioLibrary(nullptr);
        },
        ::testing::ExitedWithCode(0),
        "Vesk: Application error\\|The device has already been initialized\\.");
}

}  // namespace
