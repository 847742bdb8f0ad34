// The library's state at work: channels, play, pause, stop, seek, attributes, levels and ends.
#include "platform/sound/Engine.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace sound {

namespace {

// Decoded sound kept ahead of the mixer per playing channel: bounds the memory of a stream
// whatever its length, and rides out a busy machine.
constexpr double kRingSeconds = 0.5;
// Decoded before a start or a seek is heard, beyond what the output takes in one go (about
// its latency), so the first blocks never starve while the worker wakes.
constexpr double kPrefillMarginSeconds = 0.1;
// Meters show the peak of the chunks heard over eight chunks' time (~46 ms): some 21 readings
// a second, which is as often as a meter needs to move and all a player should repaint.
constexpr size_t kLevelWindowChunks = 8;
constexpr int kStarvedWaitMs = 50;
// Device numbers from here on pick one of SDL's listed devices; below, the default one.
constexpr int kFirstListedDevice = 2;
// A pause waits for the mixer to reach it at most this long beyond its due time.
constexpr auto kHoldGrace = std::chrono::milliseconds(250);
constexpr auto kHoldPoll = std::chrono::microseconds(500);

int64_t SteadyNs(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}

// Handles count up for the life of the process and are never handed out twice.
std::atomic<uint32_t> gNextHandle{1};

DWORD NewHandle() {
    uint32_t handle = gNextHandle.load();
    do {
        if (handle == 0 || handle == 0xFFFFFFFFu) return 0;
    } while (!gNextHandle.compare_exchange_weak(handle, handle + 1));
    return handle;
}

size_t PrefillFrames(const Channel& channel, std::chrono::nanoseconds outputLatency) {
    const double seconds =
        kPrefillMarginSeconds + std::chrono::duration<double>(outputLatency).count();
    return static_cast<size_t>(channel.format.rate * channel.RingFramesPerFileFrame() * seconds);
}

}  // namespace

std::unique_ptr<Engine> Engine::Create(OutputKind kind, int device, int rate,
                                       std::function<void(DWORD)> onEnded,
                                       std::function<bool()> onIdle, int& error,
                                       OutputOptions options) {
    std::unique_ptr<Engine> engine(new Engine(rate));
    engine->worker_ = std::make_unique<DecodeWorker>(std::move(onEnded), std::move(onIdle));
    DecodeWorker* worker = engine->worker_.get();
    if (kind == OutputKind::Sdl) {
        OutputError outputError = OutputError::None;
        if (device < kFirstListedDevice && PulseOutputWanted())
            engine->output_ = OpenPulseOutput(rate, engine->mixer_);
        if (!engine->output_)
            engine->output_ = OpenSdlOutput(device, rate, engine->mixer_, outputError);
        if (!engine->output_) {
            error = outputError == OutputError::Device ? BASS_ERROR_DEVICE : BASS_ERROR_DRIVER;
            return nullptr;
        }
    } else {
        const NullPace pace =
            kind == OutputKind::NullUnpaced ? NullPace::Unpaced : NullPace::RealTime;
        engine->output_ = OpenNullOutput(rate, pace, engine->mixer_,
                                         [worker] { worker->RunPassAndWait(kStarvedWaitMs); },
                                         std::move(options.capture));
    }
    error = BASS_OK;
    return engine;
}

void Engine::EnsureOutputRunning() {
    if (outputRunning_) return;
    if (!output_->Start()) {
        // The device went away while the output was stopped: play on in silence, in real
        // time, so that positions and ends behave as with a device.
        output_ = OpenNullOutput(Rate(), NullPace::RealTime, mixer_, nullptr);
        output_->Start();
    }
    outputRunning_ = true;
}

bool Engine::ReleaseOutputIfIdle() {
    if (!outputRunning_) return true;
    if (mixer_.AnyAttached() || mixer_.AnyFadePending()) return false;
    output_->Stop();
    outputRunning_ = false;
    return true;
}

Engine::~Engine() {
    if (output_) output_->Stop();
    worker_.reset();
    draining_.clear();
    channels_.clear();
}

DWORD Engine::AddChannel(DecoderKind kind, DWORD flags, std::unique_ptr<Decoder> decoder,
                         const char* id3, int& error) {
    const DWORD handle = NewHandle();
    if (handle == 0) {
        error = BASS_ERROR_MEM;
        return 0;
    }
    auto channel = std::make_shared<Channel>(handle, kind, flags, std::move(decoder));
    if (id3) {
        std::memcpy(channel->id3.data(), id3, kId3v1Bytes);
        channel->hasId3 = true;
    }
    channels_.emplace(handle, std::move(channel));
    error = BASS_OK;
    return handle;
}

std::shared_ptr<Channel> Engine::Find(DWORD handle) const {
    const auto it = channels_.find(handle);
    return it == channels_.end() ? nullptr : it->second;
}

void Engine::TakeOutOfMix(Channel& channel) {
    if (mixer_.Detach(&channel)) mixer_.FadeOut(channel);
}

void Engine::Unplug(const std::shared_ptr<Channel>& channel) {
    TakeOutOfMix(*channel);
    worker_->Remove(channel.get());
    channel->state.store(ChannelState::Stopped);
}

void Engine::Release(const std::shared_ptr<Channel>& channel) {
    EndDrain(channel);
    Unplug(channel);
    // The worker may be decoding the channel right now; once it lets go, it sees the channel
    // stopped and never decodes it again. Only then may a memory stream's bytes go.
    { std::lock_guard decoding(channel->decodeMutex); }
    channels_.erase(channel->handle);
}

bool Engine::IsDraining(const Channel& channel) const {
    return std::any_of(draining_.begin(), draining_.end(),
                       [&](const auto& c) { return c.get() == &channel; });
}

bool Engine::EndDrain(const std::shared_ptr<Channel>& channel) {
    if (!IsDraining(*channel)) return false;
    Unplug(channel);
    std::erase(draining_, channel);
    return true;
}

bool Engine::AnyEnding() const {
    const auto ending = [](const std::shared_ptr<Channel>& c) {
        return c->endsSoon.load() && !c->ended.load();
    };
    return std::any_of(draining_.begin(), draining_.end(), ending) ||
           std::any_of(channels_.begin(), channels_.end(), [&](const auto& entry) {
               return entry.second->state.load() == ChannelState::Playing && ending(entry.second);
           });
}

bool Engine::Free(DWORD handle, DecoderKind kind, int& error) {
    auto channel = Find(handle);
    if (!channel || channel->kind != kind) {
        error = BASS_ERROR_HANDLE;
        return false;
    }
    Release(channel);
    return true;
}

bool Engine::Play(const std::shared_ptr<Channel>& channel, bool restart, int& error) {
    EndDrain(channel);
    const ChannelState state = channel->state.load();
    // A channel mixed to its end may not have been collected by the worker yet. One whose end
    // has been reported counts as ended too, unless it was paused there: then its rest plays.
    const bool ended = channel->ended.load() ||
                       (channel->endsSoon.load() && state != ChannelState::Paused);
    if (state == ChannelState::Playing && !restart && !ended) return true;
    if (state == ChannelState::Playing) TakeOutOfMix(*channel);
    {
        std::lock_guard lock(channel->decodeMutex);
        // Set up on the first play: a channel opened only for its length or tags (the
        // playlist's probe) never builds a converter. Without one the mixer's own resampler
        // stands in.
        channel->ConvertTo(Rate());
        channel->EnsureRing(kRingSeconds);
        if (restart || ended) {
            channel->SeekDecoder(0);
            channel->ResetMix(0);
        }
        channel->FillRing(PrefillFrames(*channel, output_->Latency()));
    }
    channel->ApplyRequests(Rate());
    channel->PublishAttributes();
    // Started as another ends (the next track): it follows on where that one stops.
    channel->mix.followsEnding = AnyEnding();
    EnsureOutputRunning();
    if (!mixer_.Attach(channel.get())) {
        worker_->Remove(channel.get());
        channel->state.store(ChannelState::Stopped);
        error = BASS_ERROR_NOCHAN;
        return false;
    }
    channel->state.store(ChannelState::Playing);
    worker_->Add(channel);
    return true;
}

std::chrono::nanoseconds Engine::ResponseDelay() const {
    const auto frames = static_cast<int64_t>(output_->BlockFrames());
    return output_->Latency() + std::chrono::nanoseconds(frames * 1'000'000'000 / Rate());
}

bool Engine::HoldInMix(Channel& channel) {
    const auto due = std::chrono::steady_clock::now() + ResponseDelay();
    channel.holdDone.store(false, std::memory_order_relaxed);
    channel.holdAt.store(SteadyNs(due), std::memory_order_release);
    const auto deadline = due + kHoldGrace;
    while (!channel.holdDone.load(std::memory_order_acquire)) {
        if (channel.ended.load() || std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(kHoldPoll);
    }
    if (channel.holdDone.load(std::memory_order_acquire)) return true;
    channel.holdAt.store(0, std::memory_order_release);
    return false;
}

bool Engine::Pause(const std::shared_ptr<Channel>& channel, int& error) {
    if (channel->state.load() != ChannelState::Playing) {
        error = BASS_ERROR_NOPLAY;
        return false;
    }
    // Heard as late as any change asked for now: a slide asked for a moment before is heard
    // for that moment first. The position stays where the mixer held the channel; resumed,
    // it fades in from there.
    if (HoldInMix(*channel))
        mixer_.Detach(channel.get());
    else
        TakeOutOfMix(*channel);
    channel->mix.held = false;
    channel->holdAt.store(0, std::memory_order_relaxed);
    channel->state.store(ChannelState::Paused);
    return true;
}

void Engine::Stop(const std::shared_ptr<Channel>& channel) {
    if (IsDraining(*channel)) return;
    // Its end has been reported and its rest is already on the way: stopping it there would
    // cut off the last block. It stays attached until mixed to the end.
    if (channel->state.load() == ChannelState::Playing && channel->endsSoon.load() &&
        !channel->ended.load()) {
        draining_.push_back(channel);
        channel->state.store(ChannelState::Stopped);
        if (channel->flags & BASS_STREAM_AUTOFREE) channels_.erase(channel->handle);
        return;
    }
    if (channel->flags & BASS_STREAM_AUTOFREE)
        Release(channel);
    else
        Unplug(channel);
}

bool Engine::SetPosition(const std::shared_ptr<Channel>& channel, uint64_t frame, int& error) {
    if (frame > channel->lengthFrames) {
        error = BASS_ERROR_POSITION;
        return false;
    }
    EndDrain(channel);
    const bool wasPlaying = mixer_.Detach(channel.get());
    // Heard until now: the old place fades out while the new one fades in.
    if (wasPlaying) mixer_.FadeOut(*channel);
    bool ok = false;
    {
        std::lock_guard lock(channel->decodeMutex);
        ok = channel->SeekDecoder(frame);
        channel->ResetMix(frame);
        channel->FillRing(PrefillFrames(*channel, output_->Latency()));
    }
    if (wasPlaying) {
        mixer_.Attach(channel.get());
        worker_->Wake();  // the ring holds only the prefill now
    }
    if (!ok) error = BASS_ERROR_POSITION;
    return ok;
}

void Engine::Request(Channel& channel, Attribute attribute, int target, uint32_t durationMs) {
    channel.requestGeneration = (channel.requestGeneration + 1) & 0xFFFFF;
    if (channel.requestGeneration == 0) channel.requestGeneration = 1;
    const AttributeRequest request{channel.requestGeneration,
                                   std::min<uint32_t>(durationMs, AttributeRequest::kMaxDurationMs),
                                   target};
    // Heard a fixed delay after the call. One that replaces a request not yet applied keeps
    // that one's time: a run of calls (a slider dragged) is heard as it goes, not at its end.
    int64_t due = SteadyNs(std::chrono::steady_clock::now() + ResponseDelay());
    if (channel.appliedGeneration[attribute].load(std::memory_order_acquire) !=
        channel.postedGeneration[attribute])
        due = std::min(due, channel.postedDue[attribute]);
    channel.requestDue[attribute].store(due, std::memory_order_relaxed);
    channel.requests[attribute].store(request.Pack(), std::memory_order_release);
    channel.postedGeneration[attribute] = request.generation;
    channel.postedDue[attribute] = due;
    // A faster channel drains its ring sooner: let the worker plan its next pass anew.
    if (attribute == AttrFreq && channel.state.load() == ChannelState::Playing) worker_->Wake();
    // Not attached: the mix side is ours, so the request takes effect now.
    if (channel.state.load() != ChannelState::Playing && !IsDraining(channel)) {
        channel.ApplyRequests(Rate());
        channel.PublishAttributes();
    }
}

std::chrono::nanoseconds Engine::LevelWindow() const {
    return std::chrono::nanoseconds(
        static_cast<int64_t>(kLevelWindowChunks * Mixer::kChunkFrames) * 1'000'000'000 / Rate());
}

std::chrono::nanoseconds Engine::UntilNextLevelWindow(HeardLevels::Clock::time_point now) const {
    const auto window = LevelWindow();
    return HeardLevels::StepStart(now, window) + window - now;
}

DWORD Engine::Level(const Channel& channel) const {
    // A channel mixed to its end (and perhaps collected since) is still heard for a while.
    const bool ended = channel.ended.load();
    if (channel.state.load() != ChannelState::Playing && !ended) return 0;
    const auto window = LevelWindow();
    // Between a start and the first chunk reaching the ear the nearest chunk stands in; after
    // the end, once the last chunk has been heard, the level is 0.
    // Read on a grid of windows: each chunk counts in exactly one reading, and the level (so
    // the player's meters, which repaint on every change) moves at most once a window.
    return channel.levels.PeakAt(
        HeardLevels::StepStart(HeardLevels::Clock::now(), window), window,
        ended ? HeardLevels::Otherwise::Upcoming : HeardLevels::Otherwise::Nearest);
}

void Engine::HandleNaturalEnd(DWORD handle) {
    const auto drained = std::find_if(draining_.begin(), draining_.end(),
                                      [&](const auto& c) { return c->handle == handle; });
    if (drained != draining_.end() && (*drained)->ended.load()) {
        EndDrain(std::shared_ptr<Channel>(*drained));
        return;
    }
    auto channel = Find(handle);
    if (!channel || !channel->ended.load()) return;
    if (channel->state.load() != ChannelState::Playing) {
        worker_->Remove(channel.get());
        return;
    }
    if (channel->flags & BASS_STREAM_AUTOFREE)
        Release(channel);
    else
        Unplug(channel);
}

}  // namespace sound
