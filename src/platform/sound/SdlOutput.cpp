// The SDL2 audio driver. Everything SDL calls back into is in Callback(), which only mixes.
// SDL is loaded when first needed: a player on PulseAudio never uses it, and linking it would
// map its window-system and sound libraries (ALSA, Wayland, GBM, ...) into every start.
#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/LateLibrary.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/Output.h"

namespace sound {

namespace {

constexpr char kSdlLibrary[] = "libSDL2-2.0.so.0";

// The SDL calls this driver makes, looked up in the library once it is loaded.
struct SdlCalls {
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&SDL_GetNumAudioDevices) GetNumAudioDevices = nullptr;
    decltype(&SDL_GetAudioDeviceName) GetAudioDeviceName = nullptr;
};

bool FindSdlCalls(const LateLibrary& library, SdlCalls& calls) {
    return library.Find("SDL_SetHint", calls.SetHint) &&
           library.Find("SDL_InitSubSystem", calls.InitSubSystem) &&
           library.Find("SDL_QuitSubSystem", calls.QuitSubSystem) &&
           library.Find("SDL_OpenAudioDevice", calls.OpenAudioDevice) &&
           library.Find("SDL_PauseAudioDevice", calls.PauseAudioDevice) &&
           library.Find("SDL_CloseAudioDevice", calls.CloseAudioDevice) &&
           library.Find("SDL_GetNumAudioDevices", calls.GetNumAudioDevices) &&
           library.Find("SDL_GetAudioDeviceName", calls.GetAudioDeviceName);
}

const SdlCalls* LoadSdl() { return LoadCalls(kSdlLibrary, FindSdlCalls); }

// 1024 frames, about 23 ms at 44.1 kHz. What is given to the device is heard about one such
// buffer later and cannot be taken back, and the mixer waits up to one buffer for its next
// turn: a control is heard about two buffers after it is used, and it must be heard within
// 60 ms. Larger buffers wake SDL's thread less often (8192 frames: about 5 times a second)
// but left clicks unheard for up to 370 ms.
constexpr Uint16 kDeviceBufferFrames = 1024;

// SDL would otherwise take SIGINT and SIGTERM for a quit event that nobody reads, and the
// program would ignore being told to end.
bool InitAudioSubsystem(const SdlCalls& sdl) {
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
}

class SdlAudioSystem {
public:
    explicit SdlAudioSystem(const SdlCalls& sdl) : sdl_(sdl), ok_(InitAudioSubsystem(sdl)) {}
    ~SdlAudioSystem() {
        if (ok_) sdl_.QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioSystem(const SdlAudioSystem&) = delete;
    SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;
    bool Ok() const { return ok_; }
    const SdlCalls& Calls() const { return sdl_; }

private:
    const SdlCalls& sdl_;
    bool ok_;
};

class SdlOutput final : public Output {
public:
    SdlOutput(std::unique_ptr<SdlAudioSystem> system, Mixer& mixer)
        : system_(std::move(system)), sdl_(system_->Calls()), mixer_(mixer) {}
    ~SdlOutput() override {
        if (device_ != 0) sdl_.CloseAudioDevice(device_);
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
        sdl_.PauseAudioDevice(device_, 0);
        return true;
    }
    // Returns once no callback runs or follows. Closing takes SDL two device buffers or more
    // (up to seconds under PulseAudio), so it finishes on a thread of its own: the caller
    // holds the library's lock. What the device holds is still heard meanwhile.
    void Stop() override {
        if (device_ == 0) return;
        sdl_.PauseAudioDevice(device_, 1);
        JoinClosed();
        auto done = std::make_shared<std::atomic<bool>>(false);
        closing_.push_back({std::thread([close = sdl_.CloseAudioDevice, device = device_, done] {
                                close(device);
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
        device_ = sdl_.OpenAudioDevice(hasName_ ? name_.c_str() : nullptr, 0, &want, &have, 0);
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
    const SdlCalls& sdl_;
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
    const SdlCalls* sdl = LoadSdl();
    if (sdl == nullptr) {
        error = OutputError::Driver;
        return nullptr;
    }
    auto system = std::make_unique<SdlAudioSystem>(*sdl);
    if (!system->Ok()) {
        error = OutputError::Driver;
        return nullptr;
    }
    const char* name = nullptr;
    if (device >= 2) {
        if (device - 2 >= sdl->GetNumAudioDevices(0)) {
            error = OutputError::Device;
            return nullptr;
        }
        name = sdl->GetAudioDeviceName(device - 2, 0);
    }
    auto output = std::make_unique<SdlOutput>(std::move(system), mixer);
    if (!output->Open(name, rate)) {
        error = OutputError::Driver;
        return nullptr;
    }
    return output;
}

}  // namespace sound
