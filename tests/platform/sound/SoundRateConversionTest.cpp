// Files at other rates than the output's, as heard.
// Clean tones, exact lengths and positions, seeks that leave nothing of the old place behind;
// files at the output's rate untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <thread>
#include <vector>

#include "SoundCapture.h"
#include "SoundTestSupport.h"

namespace {

using namespace std::chrono_literals;

constexpr int kOutputRate = 44100;
constexpr double kPi = 3.14159265358979323846;
// Full scale minus 6 dB.
constexpr double kToneAmplitude = 16384.0;
// The spectrum is read over this many frames from the middle of what is heard.
constexpr size_t kFftFrames = 32768;
constexpr double kLowestHz = 20.0;
constexpr double kHighestHz = 22000.0;
constexpr double kSpurLimitDb = -90.0;
constexpr double kToneToleranceDb = 0.1;
// A Kaiser window with beta 20: side lobes far below the limit; its main lobe is some 7 bins
// wide on each side, and the tone's own bins are taken as 16 either side of its peak.
constexpr double kKaiserBeta = 20.0;
constexpr size_t kToneBins = 16;

double Db(double ratio) { return 20.0 * std::log10(ratio); }

double BesselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 60; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

// In-place radix-2 transform; the size is a power of two.
void Fft(std::vector<std::complex<double>>& data) {
    const size_t n = data.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < length / 2; ++k) {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= turn;
            }
        }
    }
}

// Magnitudes of the windowed spectrum of the left samples of frames [from, from + kFftFrames).
std::vector<double> Spectrum(const std::vector<HeardFrame>& frames, size_t from) {
    std::vector<std::complex<double>> data(kFftFrames);
    const double denominator = BesselI0(kKaiserBeta);
    for (size_t i = 0; i < kFftFrames; ++i) {
        const double x = 2.0 * static_cast<double>(i) / (kFftFrames - 1) - 1.0;
        const double w = BesselI0(kKaiserBeta * std::sqrt(1.0 - x * x)) / denominator;
        data[i] = frames[from + i].left * w;
    }
    Fft(data);
    std::vector<double> magnitude(kFftFrames / 2);
    for (size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(data[k]);
    return magnitude;
}

// What was heard of a file: from its first sounding frame to its last.
struct Heard {
    std::vector<HeardFrame> frames;
    size_t first = 0, last = 0;
};

Heard PlayWhole(const std::string& path) {
    SoundCapture capture;
    EXPECT_TRUE(capture.Ready());
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    EXPECT_NE(h, 0u);
    EXPECT_TRUE(BASS_ChannelPlay(h, FALSE));
    EXPECT_TRUE(WaitUntil([&] {
        return BASS_ChannelGetPosition(h) == BASS_ChannelGetLength(h) && BASS_ChannelGetLevel(h) == 0;
    }));
    std::this_thread::sleep_for(60ms);
    Heard heard;
    heard.frames = capture.Frames();
    heard.first = heard.frames.size();
    for (size_t i = 0; i < heard.frames.size(); ++i) {
        if (heard.frames[i].left == 0 && heard.frames[i].right == 0) continue;
        heard.first = std::min(heard.first, i);
        heard.last = i;
    }
    return heard;
}

std::string SineWav(const ScratchFolder& folder, int rate, double hz, double seconds) {
    const std::string path = folder.Path() + "/sine-" + std::to_string(rate) + "-" +
                             std::to_string(static_cast<int>(hz)) + ".wav";
    WriteStereoWav(path, rate, static_cast<uint32_t>(seconds * rate), [&](uint32_t f) {
        const auto v = static_cast<int16_t>(
            std::lround(kToneAmplitude * std::sin(2.0 * kPi * hz * f / rate)));
        return std::pair<int16_t, int16_t>{v, v};
    });
    return path;
}

struct ToneCase {
    int rate;
    double hz;
};

TEST(SoundRateConversion, TonesFromOtherRatesComeOutCleanAndAtTheirLevel) {
    // A 22.05 kHz file holds nothing above 11 kHz: its highest tone is 10 kHz.
    const ToneCase cases[] = {
        {48000, 1000}, {48000, 5000}, {48000, 15000}, {48000, 18000},
        {32000, 1000}, {32000, 5000}, {32000, 15000},
        {22050, 1000}, {22050, 5000}, {22050, 10000},
    };
    const ScratchFolder folder;
    for (const ToneCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz file, " << c.hz << " Hz tone");
        const Heard heard = PlayWhole(SineWav(folder, c.rate, c.hz, 1.2));
        ASSERT_GT(heard.last, heard.first + kFftFrames + 8192);
        const size_t from = heard.first + 4096;
        // The tone's level: the root mean square of a sine is its amplitude over root two.
        const SideLevel level = LevelOf(heard.frames, from, from + kFftFrames);
        EXPECT_NEAR(Db(level.rms * std::sqrt(2.0) / kToneAmplitude), 0.0, kToneToleranceDb);
        const std::vector<double> spectrum = Spectrum(heard.frames, from);
        const double binHz = static_cast<double>(kOutputRate) / kFftFrames;
        const auto toneBin = static_cast<size_t>(std::lround(c.hz / binHz));
        const size_t peak = static_cast<size_t>(
            std::max_element(spectrum.begin() + static_cast<long>(toneBin - 3),
                             spectrum.begin() + static_cast<long>(toneBin + 4)) -
            spectrum.begin());
        double worstDb = -1000.0, worstHz = 0.0;
        for (size_t k = 0; k < spectrum.size(); ++k) {
            const double hz = k * binHz;
            if (hz < kLowestHz || hz > kHighestHz) continue;
            if (k + kToneBins >= peak && k <= peak + kToneBins) continue;
            const double db = Db(spectrum[k] / spectrum[peak]);
            if (db > worstDb) {
                worstDb = db;
                worstHz = hz;
            }
        }
        EXPECT_LT(worstDb, kSpurLimitDb) << "at " << worstHz << " Hz";
        // The figures, for the record of each run.
        testing::Test::RecordProperty(
            std::to_string(c.rate) + "-" + std::to_string(static_cast<int>(c.hz)),
            std::to_string(Db(level.rms * std::sqrt(2.0) / kToneAmplitude)) + " dB tone, " +
                std::to_string(worstDb) + " dB worst other at " + std::to_string(worstHz) + " Hz");
    }
}

TEST(SoundRateConversion, AFileAtTheOutputRateIsHeardAsItIs) {
    const ScratchFolder folder;
    const std::string path = SineWav(folder, kOutputRate, 5000, 0.5);
    const Heard heard = PlayWhole(path);
    // The sine starts at 0: its first sounding frame is its second.
    ASSERT_LT(heard.first, heard.frames.size());
    for (uint32_t f = 1; f < static_cast<uint32_t>(0.5 * kOutputRate); ++f) {
        const auto expected = static_cast<int16_t>(
            std::lround(kToneAmplitude * std::sin(2.0 * kPi * 5000 * f / kOutputRate)));
        ASSERT_EQ(heard.frames[heard.first - 1 + f].left, expected) << "frame " << f;
    }
}

TEST(SoundRateConversion, TheWholeFileIsHeardForItsLengthAtTheNewRate) {
    struct Case {
        int rate;
        uint32_t frames;
    };
    const ScratchFolder folder;
    for (const Case& c : {Case{48000, 14400}, Case{32000, 9999}, Case{22050, 5512}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        const std::string path = folder.Path() + "/constant-" + std::to_string(c.rate) + ".wav";
        WriteStereoWav(path, c.rate, c.frames,
                       [](uint32_t) { return std::pair<int16_t, int16_t>{10000, -10000}; });
        const Heard heard = PlayWhole(path);
        // Held to its last frame (the tail is played, not cut), then silence.
        const double expected = static_cast<double>(c.frames) * kOutputRate / c.rate;
        EXPECT_NEAR(static_cast<double>(heard.last + 1 - heard.first), expected, 1.0);
        for (size_t i = heard.first; i <= heard.last; ++i) {
            ASSERT_NEAR(heard.frames[i].left, 10000, 1) << "frame " << i;
            ASSERT_NEAR(heard.frames[i].right, -10000, 1) << "frame " << i;
        }
    }
}

TEST(SoundRateConversion, ThePositionIsWhereTheHeardSoundIs) {
    // A 48 kHz file whose left sample is a quarter of its frame number: through the converter a
    // slow ramp stays a ramp, so each heard frame tells where in the file it comes from.
    constexpr int kRate = 48000;
    constexpr uint32_t kFrames = 120000;
    constexpr int kRippleSteps = 2;
    const ScratchFolder folder;
    const std::string path = folder.Path() + "/ramp-48000.wav";
    WriteStereoWav(path, kRate, kFrames, [](uint32_t f) {
        return std::pair<int16_t, int16_t>{static_cast<int16_t>(f / 4), 0};
    });
    SoundCapture capture;
    ASSERT_TRUE(capture.Ready());
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "pause " << round + 1);
        // Late enough that the fade's step (level / 256) is well over the ripple.
        std::this_thread::sleep_for(300ms + std::chrono::milliseconds(37 * round));
        const size_t heardBefore = capture.Count();
        ASSERT_TRUE(BASS_ChannelPause(h));
        const double positionFrames = static_cast<double>(BASS_ChannelGetPosition(h)) / 4;
        std::this_thread::sleep_for(150ms);
        const auto heard = capture.Frames();
        // The last frame heard in full before the pause's fade tells where the sound stood. The
        // ramp's steps of one keep a ripple of a step through the converter; the fade's first
        // step is a 256th of the level, far more.
        size_t fade = heardBefore;
        while (fade + 1 < heard.size() && heard[fade + 1].left >= heard[fade].left - kRippleSteps)
            ++fade;
        ASSERT_LT(fade + 1, heard.size());
        const double heardAtFile = heard[fade].left * 4.0;
        // Within a millisecond of the file's time (and the ramp's step of 4 frames).
        EXPECT_NEAR(heardAtFile, positionFrames, kRate / 1000.0 + 4.0);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    }
}

TEST(SoundRateConversion, ASeekLeavesNothingOfTheOldPlaceInTheConverter) {
    // A 48 kHz file: a loud constant, then digital silence. Sought from the loud part into the
    // silence, the old place fades out over one chunk and nothing of it follows.
    constexpr int kRate = 48000;
    constexpr uint32_t kHalf = 48000;
    constexpr int16_t kLoud = 20000;
    const ScratchFolder folder;
    const std::string path = folder.Path() + "/step-48000.wav";
    WriteStereoWav(path, kRate, 2 * kHalf, [](uint32_t f) {
        const int16_t v = f < kHalf ? kLoud : 0;
        return std::pair<int16_t, int16_t>{v, static_cast<int16_t>(-v)};
    });
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(testing::Message() << "seek " << attempt + 1);
        SoundCapture capture;
        ASSERT_TRUE(capture.Ready());
        const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
        std::this_thread::sleep_for(200ms + std::chrono::milliseconds(41 * attempt));
        ASSERT_TRUE(BASS_ChannelSetPosition(h, QWORD{kHalf + kHalf / 2} * 4));
        std::this_thread::sleep_for(400ms);
        const auto heard = capture.Frames();
        size_t lastFull = 0;
        for (size_t i = 0; i < heard.size(); ++i)
            if (std::abs(heard[i].left - kLoud) <= 1) lastFull = i;
        ASSERT_GT(lastFull, 0u);
        // Down to silence within one chunk, and silent from then on.
        for (size_t i = lastFull + 1; i < lastFull + 256 && i < heard.size(); ++i)
            ASSERT_LE(heard[i].left, heard[i - 1].left) << "frame " << i;
        for (size_t i = lastFull + 256; i < heard.size(); ++i)
            ASSERT_EQ(heard[i].left, 0) << "frame " << i << ", " << i - lastFull << " after the last full one";
    }
}

}  // namespace
