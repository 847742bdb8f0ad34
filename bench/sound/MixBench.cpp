// The mixer alone, on synthetic channels: no decoder library, no worker thread, no output.
// Each case mixes 60 s of 1024-frame blocks in one thread, refilling the rings between blocks
// as the decode worker would, and times only the Mix calls (thread CPU time, median of the
// runs). One thread and no waits, so under
//   valgrind --tool=callgrind --toggle-collect='sound::Mixer::Mix*' sound_mix_bench 1
// the instruction counts of the mixing repeat exactly from run to run.
//
// Usage: sound_mix_bench [runs] [case number, from 1; all when left out]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/Channel.h"
#include "platform/sound/Mixer.h"

namespace {

constexpr int kOutputRate = 44100;
constexpr size_t kBlockFrames = 1024;
constexpr size_t kMixedSeconds = 60;
constexpr size_t kBlocks = kMixedSeconds * kOutputRate / kBlockFrames;
constexpr double kRingSeconds = 0.5;
constexpr uint64_t kChannelFrames = 20 * 60 * 48000;  // longer than any case mixes
// A pause and resume every this many blocks, in the case that fades.
constexpr size_t kBlocksBetweenPauses = 10;

// A stereo saw tooth, so that every sample differs from the one before.
class ToneDecoder final : public sound::Decoder {
public:
    explicit ToneDecoder(int rate) {
        format_.rate = rate;
        format_.channels = 2;
        format_.bitsPerSample = 16;
        format_.layout = {sound::Speaker::Left, sound::Speaker::Right};
        lengthFrames_ = kChannelFrames;
    }
    size_t Read(int16_t* out, size_t frames) override {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames, lengthFrames_ - next_));
        for (size_t i = 0; i < n; ++i, ++next_) {
            out[2 * i] = static_cast<int16_t>(static_cast<int>(next_ * 37 % 20000) - 10000);
            out[2 * i + 1] = static_cast<int16_t>(-out[2 * i] / 2);
        }
        return n;
    }
    bool Seek(uint64_t frame) override {
        next_ = frame;
        return true;
    }

private:
    uint64_t next_ = 0;
};

struct ChannelSetup {
    int rate;
    double volume;  // 0..100
    double pan;     // -100..100
};

struct Case {
    const char* name;
    std::vector<ChannelSetup> channels;
    bool pauses;  // detached with a fade-out and attached again every kBlocksBetweenPauses
};

std::unique_ptr<sound::Channel> OpenChannel(const ChannelSetup& setup, DWORD handle) {
    auto channel = std::make_unique<sound::Channel>(handle, sound::DecoderKind::Stream, 0,
                                                    std::make_unique<ToneDecoder>(setup.rate));
    channel->mix.attributes[sound::AttrVolume].value = setup.volume;
    channel->mix.attributes[sound::AttrPan].value = setup.pan;
    std::lock_guard lock(channel->decodeMutex);
    channel->EnsureRing(kRingSeconds);
    channel->FillRing(channel->ring.Capacity());
    return channel;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// CPU seconds spent in Mix over one run of the case.
double RunCase(const Case& c) {
    sound::Mixer mixer(kOutputRate);
    std::vector<std::unique_ptr<sound::Channel>> channels;
    for (const ChannelSetup& setup : c.channels) {
        channels.push_back(OpenChannel(setup, static_cast<DWORD>(channels.size() + 1)));
        mixer.Attach(channels.back().get());
    }
    std::vector<int16_t> block(kBlockFrames * 2);
    auto heardAt = sound::HeardLevels::Clock::now();
    double mixing = 0;
    for (size_t b = 0; b < kBlocks; ++b) {
        if (c.pauses && b % kBlocksBetweenPauses == kBlocksBetweenPauses - 1) {
            for (auto& channel : channels) {
                mixer.Detach(channel.get());
                mixer.FadeOut(*channel);
                mixer.Attach(channel.get());
            }
        }
        const double start = ThreadCpuSeconds();
        mixer.Mix(block.data(), kBlockFrames, heardAt);
        mixing += ThreadCpuSeconds() - start;
        heardAt += std::chrono::microseconds(kBlockFrames * 1'000'000 / kOutputRate);
        for (auto& channel : channels) {
            std::lock_guard lock(channel->decodeMutex);
            channel->FillRing(channel->ring.Capacity());
        }
    }
    for (auto& channel : channels) mixer.Detach(channel.get());
    return mixing;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const int only = argc > 2 ? std::atoi(argv[2]) : 0;
    const Case cases[] = {
        {"alone, full volume", {{44100, 100, 0}}, false},
        {"alone, volume 70, pan -30", {{44100, 70, -30}}, false},
        {"alone, 22050 Hz", {{22050, 100, 0}}, false},
        {"two channels", {{44100, 80, 0}, {48000, 80, 40}}, false},
        {"alone, paused and resumed", {{44100, 100, 0}}, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        if (++number != only && only != 0) continue;
        std::vector<double> seconds;
        for (int r = 0; r < runs; ++r) seconds.push_back(RunCase(c));
        const double median = Median(seconds);
        std::printf("%-28s %zu blocks of %zu frames: mixing %.2f ms (median of %d), %.0f ns per block\n",
                    c.name, kBlocks, kBlockFrames, median * 1000, runs, median * 1e9 / kBlocks);
    }
    return 0;
}
