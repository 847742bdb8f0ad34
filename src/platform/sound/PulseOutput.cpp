// The PulseAudio driver: one playback stream of our own, fed from libpulse's loop thread.
// SDL's PulseAudio path hands every request of the server from libpulse's thread to its own
// (two threads woken for each) and leaves the request size to the server, which then asks for
// a few milliseconds at a time. Here the server asks for whole blocks and the loop thread mixes
// them itself.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/Output.h"

namespace sound {

namespace {

// What the stream holds in all, in the server and the device (about 41 ms at 44.1 kHz), and
// what the server asks for at a time (about 9 ms). A control is heard about both after its
// use: within the 60 ms it must keep to. The server renders from the stream in steps of
// half of what is held beyond two requests; with less held, or larger requests, those steps
// shrink and the server and this thread wake more often (a tone into a null sink: 1,536 frames
// held and 512 asked woke the client twice as often).
constexpr uint32_t kHeldFrames = 1792;
constexpr uint32_t kRequestFrames = 384;
constexpr uint32_t kBytesPerFrame = 4;  // stereo, 16-bit
constexpr char kClientName[] = "Vesk";
constexpr char kStreamName[] = "Playback";
// How long opening waits for the server to answer.
constexpr uint64_t kConnectTimeoutUs = 3'000'000;

struct LoopFree {
    void operator()(pa_threaded_mainloop* loop) const {
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
};
struct ContextFree {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct StreamFree {
    void operator()(pa_stream* stream) const {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};

// Holds the loop's lock for a scope: the loop thread runs callbacks only while it is free.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

class PulseOutput final : public Output {
public:
    PulseOutput(Mixer& mixer, int rate)
        : mixer_(mixer),
          rate_(rate),
          latency_(std::chrono::nanoseconds(int64_t{kHeldFrames} * 1'000'000'000 / rate)),
          block_(kRequestFrames * 2) {}
    ~PulseOutput() override {
        if (!loop_) return;
        {
            LoopLock lock(loop_.get());
            stream_.reset();
            context_.reset();
        }
        loop_.reset();
    }

    // Connects to the server. The stream is made when something plays and let go when nothing
    // does: a stream kept corked still has the server render for it every few milliseconds.
    bool Open() {
        loop_.reset(pa_threaded_mainloop_new());
        if (!loop_) return false;
        LoopLock lock(loop_.get());
        context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop_.get()), kClientName));
        if (!context_) return false;
        pa_context_set_state_callback(context_.get(), SignalLoop, loop_.get());
        if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        if (pa_threaded_mainloop_start(loop_.get()) < 0) return false;
        return WaitForContext();
    }

    int Rate() const override { return rate_; }
    std::chrono::nanoseconds Latency() const override { return latency_; }
    size_t BlockFrames() const override { return kRequestFrames; }

    bool Start() override {
        LoopLock lock(loop_.get());
        if (!stream_ && !OpenStream()) return false;
        running_ = true;
        Fill(pa_stream_writable_size(stream_.get()));
        return true;
    }
    // The stream goes, and what the server still held with it: nothing plays by then.
    void Stop() override {
        LoopLock lock(loop_.get());
        running_ = false;
        stream_.reset();
    }

private:
    static void SignalLoop(pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void SignalLoopForStream(pa_stream*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
    }
    static void OnWritable(pa_stream*, size_t bytes, void* self) {
        static_cast<PulseOutput*>(self)->Fill(bytes);
    }

    // Waits, with the loop locked, until `ready` or `failed` answers true or time runs out
    // (a timer on the loop wakes the wait then).
    template <typename Ready, typename Failed>
    bool WaitFor(Ready ready, Failed failed) {
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
        timeval deadline{};
        pa_timeval_add(pa_gettimeofday(&deadline), pa_usec_t{kConnectTimeoutUs});
        Deadline expired{loop_.get()};
        struct TimerFree {
            pa_mainloop_api* api;
            void operator()(pa_time_event* event) const { api->time_free(event); }
        };
        const std::unique_ptr<pa_time_event, TimerFree> timer(
            api->time_new(api, &deadline, OnDeadline, &expired), TimerFree{api});
        while (!ready()) {
            if (failed() || expired.passed) return false;
            pa_threaded_mainloop_wait(loop_.get());
        }
        return true;
    }
    struct Deadline {
        pa_threaded_mainloop* loop;
        bool passed = false;
    };
    static void OnDeadline(pa_mainloop_api*, pa_time_event*, const timeval*, void* deadline) {
        auto* reached = static_cast<Deadline*>(deadline);
        reached->passed = true;
        pa_threaded_mainloop_signal(reached->loop, 0);
    }
    bool WaitForContext() {
        return WaitFor([this] { return pa_context_get_state(context_.get()) == PA_CONTEXT_READY; },
                       [this] { return !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get())); });
    }

    // Caller holds the loop's lock.
    bool OpenStream() {
        const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_), 2};
        std::unique_ptr<pa_stream, StreamFree> stream(
            pa_stream_new(context_.get(), kStreamName, &spec, nullptr));
        if (!stream) return false;
        pa_stream_set_state_callback(stream.get(), SignalLoopForStream, loop_.get());
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<uint32_t>(-1);
        attributes.tlength = kHeldFrames * kBytesPerFrame;
        attributes.prebuf = static_cast<uint32_t>(-1);
        attributes.minreq = kRequestFrames * kBytesPerFrame;
        attributes.fragsize = static_cast<uint32_t>(-1);
        if (pa_stream_connect_playback(stream.get(), nullptr, &attributes,
                                       PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0) {
            return false;
        }
        pa_stream* raw = stream.get();
        if (!WaitFor([raw] { return pa_stream_get_state(raw) == PA_STREAM_READY; },
                     [raw] { return !PA_STREAM_IS_GOOD(pa_stream_get_state(raw)); })) {
            return false;
        }
        pa_stream_set_write_callback(raw, OnWritable, this);
        stream_ = std::move(stream);
        return true;
    }

    // Mixes whole blocks into what the server asks for. Runs on the loop thread (or the
    // caller's, holding the lock); a stopped output gives nothing.
    void Fill(size_t bytes) {
        if (!running_ || !stream_) return;
        const size_t blockBytes = size_t{kRequestFrames} * kBytesPerFrame;
        // What the server holds before these blocks is heard first.
        const size_t held = size_t{kHeldFrames} * kBytesPerFrame;
        size_t ahead = bytes < held ? held - bytes : 0;
        const auto now = std::chrono::steady_clock::now();
        for (; bytes >= blockBytes; bytes -= blockBytes, ahead += blockBytes) {
            const auto heardAt = now + std::chrono::nanoseconds(static_cast<int64_t>(
                                           ahead / kBytesPerFrame * 1'000'000'000 / rate_));
            mixer_.Mix(block_.data(), kRequestFrames, heardAt);
            if (pa_stream_write(stream_.get(), block_.data(), blockBytes, nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
                return;
            }
        }
    }

    Mixer& mixer_;
    const int rate_;
    const std::chrono::nanoseconds latency_;
    std::vector<int16_t> block_;
    std::unique_ptr<pa_threaded_mainloop, LoopFree> loop_;
    std::unique_ptr<pa_context, ContextFree> context_;
    std::unique_ptr<pa_stream, StreamFree> stream_;
    bool running_ = false;  // under the loop's lock
};

}  // namespace

bool PulseOutputWanted() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    if (driver == nullptr || *driver == '\0') return true;
    const std::string name = driver;
    return name == "pulseaudio" || name == "pulse";
}

std::unique_ptr<Output> OpenPulseOutput(int rate, Mixer& mixer) {
    auto output = std::make_unique<PulseOutput>(mixer, rate);
    if (!output->Open()) return nullptr;
    return output;
}

}  // namespace sound
