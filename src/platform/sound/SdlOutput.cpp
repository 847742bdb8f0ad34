// The SDL2 audio driver. Everything SDL calls back into is in Callback(), which only mixes.
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/Mixer.h"
#include "platform/sound/Output.h"

namespace sound {

namespace {

// 1024 frames, about 23 ms at 44.1 kHz. What is given to the device is heard about one such
// buffer later and cannot be taken back, and the mixer waits up to one buffer for its next
// turn: a control is heard about two buffers after it is used, and it must be heard within
// 60 ms. Larger buffers wake SDL's thread less often (8192 frames: about 5 times a second)
// but left clicks unheard for up to 370 ms.
constexpr Uint16 kDeviceBufferFrames = 1024;

// SDL would otherwise take SIGINT and SIGTERM for a quit event that nobody reads, and the
// program would ignore being told to end.
bool InitAudioSubsystem() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlAudioSystem {
public:
    SdlAudioSystem() : ok_(InitAudioSubsystem()) {}
    ~SdlAudioSystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioSystem(const SdlAudioSystem&) = delete;
    SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

class SdlOutput final : public Output {
public:
    SdlOutput(std::unique_ptr<SdlAudioSystem> system, Mixer& mixer)
        : system_(std::move(system)), mixer_(mixer) {}
    ~SdlOutput() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        JoinClosing();
    }

    // Opens the device once to learn that it works and what it takes, and lets it go again:
    // an open SDL device streams silence even while paused, so it is opened when played.
    bool Open(const char* name, int rate) {
        hasName_ = name != nullptr;
        if (name) name_ = name;
        rate_ = rate;
        if (!Reopen()) return false;
        Stop();
        return true;
    }

    int Rate() const override { return rate_; }
    // A block handed over waits behind about one device buffer before it is heard.
    std::chrono::nanoseconds Latency() const override { return latency_; }
    size_t BlockFrames() const override { return blockFrames_; }
    bool Start() override {
        if (device_ == 0 && !Reopen()) {
            // A driver with one device opens it again only once the last one is let go.
            if (closing_.empty()) return false;
            JoinClosing();
            if (!Reopen()) return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }
    // Returns once no callback runs or follows. Closing takes SDL two device buffers or more
    // (up to seconds under PulseAudio), so it finishes on a thread of its own: the caller
    // holds the library's lock. What the device holds is still heard meanwhile.
    void Stop() override {
        if (device_ == 0) return;
        SDL_PauseAudioDevice(device_, 1);
        JoinClosed();
        auto done = std::make_shared<std::atomic<bool>>(false);
        closing_.push_back({std::thread([device = device_, done] {
                                SDL_CloseAudioDevice(device);
                                done->store(true);
                            }),
                            done});
        device_ = 0;
    }

private:
    // A device being let go, on its own thread.
    struct Closing {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void JoinClosed() {
        for (auto& c : closing_)
            if (c.done->load()) c.thread.join();
        std::erase_if(closing_, [](const Closing& c) { return !c.thread.joinable(); });
    }
    void JoinClosing() {
        for (auto& c : closing_) c.thread.join();
        closing_.clear();
    }

    bool Reopen() {
        SDL_AudioSpec want{};
        want.freq = rate_;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kDeviceBufferFrames;
        want.callback = Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(hasName_ ? name_.c_str() : nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        const int frames = have.samples != 0 ? have.samples : kDeviceBufferFrames;
        blockFrames_ = static_cast<size_t>(frames);
        latency_ = std::chrono::nanoseconds(static_cast<int64_t>(frames) * 1'000'000'000 / rate_);
        return true;
    }

    static void Callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlOutput*>(user);
        self->mixer_.Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / 4,
                         std::chrono::steady_clock::now() + self->latency_);
    }

    std::unique_ptr<SdlAudioSystem> system_;
    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    std::string name_;
    bool hasName_ = false;
    int rate_ = 0;
    std::chrono::nanoseconds latency_{0};
    size_t blockFrames_ = kDeviceBufferFrames;
    std::vector<Closing> closing_;
};

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(int device, int rate, Mixer& mixer, OutputError& error) {
    error = OutputError::None;
    auto system = std::make_unique<SdlAudioSystem>();
    if (!system->Ok()) {
        error = OutputError::Driver;
        return nullptr;
    }
    const char* name = nullptr;
    if (device >= 2) {
        if (device - 2 >= SDL_GetNumAudioDevices(0)) {
            error = OutputError::Device;
            return nullptr;
        }
        name = SDL_GetAudioDeviceName(device - 2, 0);
    }
    auto output = std::make_unique<SdlOutput>(std::move(system), mixer);
    if (!output->Open(name, rate)) {
        error = OutputError::Driver;
        return nullptr;
    }
    return output;
}

}  // namespace sound
