// The library's state between BASS_Init and BASS_Free: output, mixer, worker and channels.
// Not thread-safe by itself: Bass.cpp calls it under one lock.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/sound/BassTypes.h"
#include "platform/sound/Channel.h"
#include "platform/sound/DecodeWorker.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/Output.h"
#include "platform/sound/Source.h"

namespace sound {

enum class OutputKind { Sdl, NullRealTime, NullUnpaced };

// Null outputs only: sees every block played.
struct OutputOptions {
    BlockSink capture;
};

class Engine {
public:
    // error: a BASS_ERROR_* code when the result is null.
    // onEnded and onIdle run on the decode worker's thread; they are to call
    // HandleNaturalEnd and ReleaseOutputIfIdle under the library lock.
    static std::unique_ptr<Engine> Create(OutputKind kind, int device, int rate,
                                          std::function<void(DWORD)> onEnded,
                                          std::function<bool()> onIdle, int& error,
                                          OutputOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    int Rate() const { return mixer_.OutputRate(); }
    size_t OutputBlockFrames() const { return output_->BlockFrames(); }

    // Registers a channel for an opened decoder; 0 and `error` when handles ran out.
    DWORD AddChannel(DecoderKind kind, DWORD flags, std::unique_ptr<Decoder> decoder,
                     const char* id3, int& error);
    std::shared_ptr<Channel> Find(DWORD handle) const;

    bool Free(DWORD handle, DecoderKind kind, int& error);
    bool Play(const std::shared_ptr<Channel>& channel, bool restart, int& error);
    bool Pause(const std::shared_ptr<Channel>& channel, int& error);
    void Stop(const std::shared_ptr<Channel>& channel);
    bool SetPosition(const std::shared_ptr<Channel>& channel, uint64_t frame, int& error);
    void Request(Channel& channel, Attribute attribute, int target, uint32_t durationMs);
    DWORD Level(const Channel& channel) const;
    // How long from `now` until Level() reads the next window: levels move at most that often.
    std::chrono::nanoseconds UntilNextLevelWindow(HeardLevels::Clock::time_point now) const;
    // Called (under the library lock) when the worker reports a channel heard to its end.
    void HandleNaturalEnd(DWORD handle);
    // Stops the output while no channel is attached and no fade is left to mix: no thread
    // wakes and no buffer flows while nothing plays. Playing starts it again. false when
    // something is still being mixed (a stopped channel's last block): ask again later.
    bool ReleaseOutputIfIdle();

private:
    explicit Engine(int rate) : mixer_(rate) {}
    void Release(const std::shared_ptr<Channel>& channel);
    void Unplug(const std::shared_ptr<Channel>& channel);
    // Detaches the channel; one being heard fades out in the next block instead of
    // stopping dead. The call does not wait for that block.
    void TakeOutOfMix(Channel& channel);
    void EnsureOutputRunning();
    // How long after a call its change is heard: what the output holds and the longest wait
    // for the next block (a change is mixed into the first chunk heard from then on). Every
    // change is heard this long after its call, so changes keep the spacing they were asked
    // with, whenever the blocks fall.
    std::chrono::nanoseconds ResponseDelay() const;
    // Has the mixer pause the channel where the pause is due and waits until it has; false
    // when it did not within a while (the output stalled, or the channel waits to follow
    // another), and then nothing was done.
    bool HoldInMix(Channel& channel);
    bool IsDraining(const Channel& channel) const;
    std::chrono::nanoseconds LevelWindow() const;
    // Cuts the rest of a stopped channel that was still being mixed; false when it was not.
    bool EndDrain(const std::shared_ptr<Channel>& channel);
    // Some playing channel has its end reported and its rest still to mix.
    bool AnyEnding() const;

    Mixer mixer_;
    std::unordered_map<DWORD, std::shared_ptr<Channel>> channels_;
    // Stopped in their last block: attached until mixed to the end (freed ones only here).
    std::vector<std::shared_ptr<Channel>> draining_;
    std::unique_ptr<DecodeWorker> worker_;
    std::unique_ptr<Output> output_;
    bool outputRunning_ = false;
};

}  // namespace sound
