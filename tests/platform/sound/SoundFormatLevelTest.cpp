// Every sample format the WAV and AIFF decoder reads is heard at the level it was written at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "SoundCapture.h"
#include "SoundTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The fixtures hold 0.05 s of a 440 Hz sine at half of full scale: 22 whole cycles.
constexpr double kAmplitude = 0.5 * 32768.0;
constexpr double kRms = kAmplitude / 1.4142135623730951;
constexpr double kFrames = 2205;
// 8-bit, A-law and mu-law samples are coarse: their peaks land within a few steps.
constexpr double kPeakTolerance = 0.04;
constexpr double kRmsToleranceDb = 0.1;

double Db(double ratio) { return 20.0 * std::log10(ratio); }

const char* const kFormats[] = {
    "format-u8.wav",         "format-s16.wav",  "format-s24.wav",
    "format-s32.wav",        "format-f32.wav",  "format-f64.wav",
    "format-f32-big-endian.wav", "format-f32-extensible.wav", "format-alaw.wav",
    "format-ulaw.wav",       "format-s24.aiff", "format-f32.aifc",
    "format-f64.aifc",
};

TEST(SoundFormatLevel, EachSampleFormatIsHeardAtItsLevel) {
    for (const char* file : kFormats) {
        SCOPED_TRACE(file);
        SoundCapture capture;
        ASSERT_TRUE(capture.Ready()) << BASS_ErrorGetCode();
        const DWORD h = BASS_StreamCreateFile(FALSE, AudioFixture(file).c_str(), 0, 0, 0);
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetLength(h), static_cast<QWORD>(kFrames) * 4);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        ASSERT_TRUE(WaitUntil([&] {
            return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h) &&
                   BASS_ChannelGetLevel(h) == 0;
        }));
        std::this_thread::sleep_for(50ms);
        const auto heard = capture.Frames();
        size_t first = heard.size(), last = 0;
        for (size_t i = 0; i < heard.size(); ++i) {
            if (heard[i].left == 0 && heard[i].right == 0) continue;
            first = std::min(first, i);
            last = i;
        }
        ASSERT_LT(first, heard.size()) << "nothing was heard";
        // The sine starts and ends at zero: a frame or two at either end may round to it.
        EXPECT_NEAR(static_cast<double>(last + 1 - first), kFrames, 3.0);
        for (const bool right : {false, true}) {
            SCOPED_TRACE(right ? "right" : "left");
            const SideLevel level = LevelOf(heard, first, last + 1, right);
            EXPECT_NEAR(Db(level.rms / kRms), 0.0, kRmsToleranceDb) << "rms " << level.rms;
            EXPECT_NEAR(level.peak, kAmplitude, kAmplitude * kPeakTolerance);
        }
    }
}

}  // namespace
