// The call table: argument checks, error codes and the one lock; the work is in Engine.
#include "platform/sound/Bass.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/sound/BassExtras.h"
#include "platform/sound/Engine.h"

using sound::Attribute;
using sound::Channel;
using sound::DecoderKind;
using sound::Engine;

namespace {

// Used when Init is given freq 0; the output rate must then lie within kMinRate..kMaxRate, so 0
// becomes 44100 and 7999 fails with BASS_ERROR_FORMAT.
constexpr DWORD kDefaultRate = 44100;
constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 192000;
constexpr int kMinFreq = 100;
constexpr int kMaxFreq = 100000;
// Markers meaning "leave this attribute as it is". Pan takes -101 because -1 is a real pan value,
// while -1 lies outside the valid ranges of both frequency and volume.
constexpr int kKeepFreqOrVolume = -1;
constexpr int kKeepPan = -101;
// The failure answers of the length, position and level queries: all bits set, which reads as -1.
constexpr QWORD kAllBits = ~QWORD{0};
constexpr DWORD kAllBits32 = ~DWORD{0};

// Each thread keeps the code of its own last call. Every call ends through Fail or Succeed, or
// through WithChannel, which sets BASS_OK before running its body.
thread_local int tError = BASS_OK;

// Init and Free hold `gLifeMutex` for their whole run, so the engine is built and torn down
// by one thread at a time; every call holds `gMutex` while it touches the engine. The
// decode worker takes only `gMutex`, which Free releases before it joins the worker.
std::mutex gLifeMutex;
// Guards gEngine itself and everything reached through it; callers hold it only for short steps,
// never across decoder opening or engine teardown.
std::mutex gMutex;
std::unique_ptr<Engine> gEngine;

// Stores the code and hands back the failure value, so a call can fail with a single `return
// Fail(code, value)`.
template <typename T>
T Fail(int code, T result) {
    tError = code;
    return result;
}

template <typename T>
T Succeed(T result) {
    tError = BASS_OK;
    return result;
}

// Given to the engine as its end-of-channel callback. It takes gMutex like any call, and does
// nothing once Free has moved the engine out.
void OnChannelEnded(DWORD handle) {
    std::lock_guard lock(gMutex);
    if (gEngine) gEngine->HandleNaturalEnd(handle);
}

// Given to the engine as its idle check. With no engine it answers true, so there is nothing left
// for the caller to keep alive.
bool OnOutputIdle() {
    std::lock_guard lock(gMutex);
    return !gEngine || gEngine->ReleaseOutputIfIdle();
}

// Checks for an engine under gMutex, then creates the engine with only gLifeMutex held, and
// installs it under gMutex. While it is being created, other calls see no engine and fail with
// BASS_ERROR_INIT; no other Init or Free can run in between.
BOOL InitWith(sound::OutputKind kind, int device, DWORD freq,
              sound::OutputOptions options = {}) {
    std::lock_guard life(gLifeMutex);
    {
        std::lock_guard lock(gMutex);
        if (gEngine) return Fail(BASS_ERROR_ALREADY, FALSE);
    }
    if (freq == 0) freq = kDefaultRate;
    if (freq < kMinRate || freq > kMaxRate) return Fail(BASS_ERROR_FORMAT, FALSE);
    int error = BASS_OK;
    auto engine = Engine::Create(kind, device, static_cast<int>(freq), OnChannelEnded,
                                 OnOutputIdle, error, std::move(options));
    // Engine::Create reports its reason through `error`, and that code is passed on unchanged.
    if (!engine) return Fail(error, FALSE);
    std::lock_guard lock(gMutex);
    gEngine = std::move(engine);
    return Succeed(TRUE);
}

// Runs `body(engine, channel)` on the channel of `handle` under the lock; `failure` when the
// library is not initialised or the handle is unknown.
template <typename T, typename Body>
T WithChannel(DWORD handle, T failure, Body body) {
    // The engine check comes before the handle lookup, so an unknown handle on an uninitialised
    // library reports BASS_ERROR_INIT.
    std::lock_guard lock(gMutex);
    if (!gEngine) return Fail(BASS_ERROR_INIT, failure);
    auto channel = gEngine->Find(handle);
    if (!channel) return Fail(BASS_ERROR_HANDLE, failure);
    // Set before the body runs, so a body that succeeds without calling Succeed still leaves
    // BASS_OK; a Fail inside the body overwrites it.
    tError = BASS_OK;
    return body(*gEngine, channel);
}

// Opens a decoder outside the lock (a long MP3 is scanned), then registers it.
DWORD OpenChannel(DecoderKind kind, BOOL mem, const void* file, QWORD offset, QWORD length,
                  DWORD flags, DWORD freq) {
    // The output rate is read under the lock and then used for decoding without it; a module may
    // replace it with its own freq.
    int rate = 0;
    {
        std::lock_guard lock(gMutex);
        if (!gEngine) return Fail(BASS_ERROR_INIT, DWORD{0});
        rate = gEngine->Rate();
    }
    // Checked after the init check, so on an uninitialised library a null file still reports
    // BASS_ERROR_INIT.
    if (!file) return Fail(BASS_ERROR_FILEOPEN, DWORD{0});
    // Only modules take a freq of their own: 22050 renders at 22050 Hz, 5000 fails with
    // BASS_ERROR_ILLPARAM, and 0 keeps the output rate.
    if (kind == DecoderKind::Music && freq != 0) {
        if (freq < kMinRate || freq > kMaxRate) return Fail(BASS_ERROR_ILLPARAM, DWORD{0});
        rate = static_cast<int>(freq);
    }
    std::unique_ptr<sound::Source> source;
    if (mem) {
        // A memory source needs an explicit length; `offset` is added to the pointer, so the
        // `length` bytes start there.
        if (length == 0) return Fail(BASS_ERROR_ILLPARAM, DWORD{0});
        source = sound::OpenMemorySource(static_cast<const char*>(file) + offset, length);
    } else {
        sound::SourceError sourceError = sound::SourceError::None;
        source = sound::OpenFileSource(static_cast<const char*>(file), offset, length, sourceError);
        if (!source) return Fail(BASS_ERROR_FILEOPEN, DWORD{0});
    }
    // The ID3v1 block is read from the last kId3v1Bytes bytes of the source before the source is
    // handed to the decoder. Only streams are checked, and the block counts only if it starts with
    // "TAG".
    char id3[sound::kId3v1Bytes] = {};
    const bool hasId3 = kind == DecoderKind::Stream && source->Size() >= sound::kId3v1Bytes &&
                        source->ReadAt(source->Size() - sound::kId3v1Bytes, id3, sizeof id3) ==
                            sizeof id3 &&
                        std::memcmp(id3, "TAG", 3) == 0;
    sound::OpenError openError = sound::OpenError::None;
    auto decoder = sound::OpenDecoder(kind, std::move(source), rate, openError);
    // Running out of memory is reported as BASS_ERROR_MEM; every other failure to open a decoder
    // as BASS_ERROR_FILEFORM.
    if (!decoder)
        return Fail(openError == sound::OpenError::Memory ? BASS_ERROR_MEM : BASS_ERROR_FILEFORM,
                    DWORD{0});
    std::lock_guard lock(gMutex);
    // The library may have been freed and set up again meanwhile; modules render at the
    // rate of the output they were opened for.
    if (!gEngine) return Fail(BASS_ERROR_INIT, DWORD{0});
    int error = BASS_OK;
    // AddChannel answers 0 on failure and sets `error`; the tag block is copied to the channel
    // only when it was found.
    const DWORD handle =
        gEngine->AddChannel(kind, flags, std::move(decoder), hasId3 ? id3 : nullptr, error);
    if (handle == 0) return Fail(error, DWORD{0});
    return Succeed(handle);
}

}  // namespace

// Device -2 and below are refused. Device 0 is the real-time null output; -1, 1 and higher go to
// SDL.
BOOL BASS_Init(int device, DWORD freq, DWORD, HWND, const void*) {
    if (device < -1) return Fail(BASS_ERROR_DEVICE, FALSE);
    const auto kind = device == 0 ? sound::OutputKind::NullRealTime : sound::OutputKind::Sdl;
    return InitWith(kind, device, freq);
}

BOOL VeskSound_InitUnpaced(DWORD freq) {
    return InitWith(sound::OutputKind::NullUnpaced, 0, freq);
}

// The C callback is wrapped so that the engine's frame count and time point become a DWORD and
// nanoseconds since the steady clock's epoch.
BOOL VeskSound_InitCapture(DWORD freq, VeskSound_CaptureFn fn, void* user) {
    if (!fn) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    sound::OutputOptions options;
    options.capture = [fn, user](const int16_t* samples, size_t frames,
                                 std::chrono::steady_clock::time_point heardAt) {
        fn(samples, static_cast<DWORD>(frames),
           std::chrono::duration_cast<std::chrono::nanoseconds>(heardAt.time_since_epoch()).count(),
           user);
    };
    return InitWith(sound::OutputKind::NullRealTime, 0, freq, std::move(options));
}

DWORD VeskSound_OutputBlockFrames() {
    std::lock_guard lock(gMutex);
    if (!gEngine) return Fail(BASS_ERROR_INIT, DWORD{0});
    return Succeed(static_cast<DWORD>(gEngine->OutputBlockFrames()));
}

// The engine is moved out under gMutex, so every later call, and every callback from the worker,
// finds none. gLifeMutex stays held until teardown is over, so a new Init cannot start beside the
// old engine.
BOOL BASS_Free() {
    std::lock_guard life(gLifeMutex);
    std::unique_ptr<Engine> engine;
    {
        std::lock_guard lock(gMutex);
        if (!gEngine) return Fail(BASS_ERROR_INIT, FALSE);
        engine = std::move(gEngine);
    }
    // Torn down outside gMutex: the worker may be waiting for it to report an end.
    engine.reset();
    return Succeed(TRUE);
}

// Only reads the code; it leaves it as it is.
int BASS_ErrorGetCode() { return tError; }

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length,
                              DWORD flags) {
    return OpenChannel(DecoderKind::Stream, mem, file, offset, length, flags, 0);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD freq) {
    return OpenChannel(DecoderKind::Music, mem, file, offset, length, flags, freq);
}

BOOL BASS_StreamFree(HSTREAM handle) {
    std::lock_guard lock(gMutex);
    if (!gEngine) return Fail(BASS_ERROR_INIT, FALSE);
    int error = BASS_OK;
    // The kind is passed along, so whether a music handle is accepted by this call is the engine's
    // decision, as is the error it reports.
    if (!gEngine->Free(handle, DecoderKind::Stream, error)) return Fail(error, FALSE);
    return Succeed(TRUE);
}

BOOL BASS_MusicFree(HMUSIC handle) {
    std::lock_guard lock(gMutex);
    if (!gEngine) return Fail(BASS_ERROR_INIT, FALSE);
    int error = BASS_OK;
    if (!gEngine->Free(handle, DecoderKind::Music, error)) return Fail(error, FALSE);
    return Succeed(TRUE);
}

namespace {

// Example: freq -1 keeps the value, 99 is refused; pan -1 is a real value, and only -101 keeps it.
bool ValidFreq(int freq) { return freq == kKeepFreqOrVolume || (freq >= kMinFreq && freq <= kMaxFreq); }
bool ValidVolume(int volume) { return volume == kKeepFreqOrVolume || (volume >= 0 && volume <= 100); }
bool ValidPan(int pan) { return pan == kKeepPan || (pan >= -100 && pan <= 100); }

// All three values are checked before any request is made, so one value out of range changes
// nothing. A set is a slide of 0 ms.
BOOL RequestAttributes(DWORD handle, int freq, int volume, int pan, DWORD timeMs) {
    return WithChannel(handle, FALSE, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        if (!ValidFreq(freq) || !ValidVolume(volume) || !ValidPan(pan))
            return Fail(BASS_ERROR_ILLPARAM, FALSE);
        // Each changed attribute is requested on its own; values left as they are make no request.
        if (freq != kKeepFreqOrVolume) engine.Request(*c, sound::AttrFreq, freq, timeMs);
        if (volume != kKeepFreqOrVolume) engine.Request(*c, sound::AttrVolume, volume, timeMs);
        if (pan != kKeepPan) engine.Request(*c, sound::AttrPan, pan, timeMs);
        return TRUE;
    });
}

}  // namespace

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) {
    return RequestAttributes(handle, freq, volume, pan, 0);
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time) {
    return RequestAttributes(handle, freq, volume, pan, time);
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan) {
    return WithChannel(handle, FALSE, [&](Engine&, const std::shared_ptr<Channel>& c) {
        // Reads the float values the mixer published, rounded to the nearest whole number, so
        // 44099.6 answers 44100.
        if (freq) *freq = static_cast<DWORD>(std::lround(c->published[sound::AttrFreq].load()));
        if (volume) *volume = static_cast<DWORD>(std::lround(c->published[sound::AttrVolume].load()));
        if (pan) *pan = static_cast<int>(std::lround(c->published[sound::AttrPan].load()));
        return TRUE;
    });
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    return WithChannel(handle, FALSE, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        int error = BASS_OK;
        if (!engine.Play(c, restart != FALSE, error)) return Fail(error, FALSE);
        return TRUE;
    });
}

BOOL BASS_ChannelPause(DWORD handle) {
    return WithChannel(handle, FALSE, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        int error = BASS_OK;
        if (!engine.Pause(c, error)) return Fail(error, FALSE);
        return TRUE;
    });
}

BOOL BASS_ChannelStop(DWORD handle) {
    return WithChannel(handle, FALSE, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        engine.Stop(c);
        return TRUE;
    });
}

QWORD BASS_ChannelGetLength(DWORD handle) {
    return WithChannel(handle, kAllBits, [&](Engine&, const std::shared_ptr<Channel>& c) {
        // Frames are turned into bytes with the channel's own bytes per frame, the same unit the
        // position uses.
        return c->lengthFrames * c->BytesPerFrame();
    });
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
    return WithChannel(handle, kAllBits, [&](Engine&, const std::shared_ptr<Channel>& c) {
        return c->position.load() * c->BytesPerFrame();
    });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
    return WithChannel(handle, FALSE, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        int error = BASS_OK;
        // A byte offset inside a frame rounds down to its frame: with 4 bytes per frame, pos 10
        // seeks to frame 2.
        if (!engine.SetPosition(c, pos / c->BytesPerFrame(), error)) return Fail(error, FALSE);
        return TRUE;
    });
}

float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    return WithChannel(handle, -1.0f, [&](Engine&, const std::shared_ptr<Channel>& c) {
        // With 4 bytes per frame at 44100 Hz this is 176400 bytes per second, so pos 176400
        // answers 1.0.
        const double bytesPerSecond = static_cast<double>(c->BytesPerFrame()) * c->format.rate;
        return static_cast<float>(static_cast<double>(pos) / bytesPerSecond);
    });
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    return WithChannel(handle, FALSE, [&](Engine&, const std::shared_ptr<Channel>& c) {
        // The pointer is checked only after the handle, so an unknown handle reports
        // BASS_ERROR_HANDLE even when info is null.
        if (!info) return Fail(BASS_ERROR_ILLPARAM, FALSE);
        *info = BASS_CHANNELINFO{};
        info->freq = static_cast<DWORD>(c->format.rate);
        info->chans = static_cast<DWORD>(c->format.channels);
        info->flags = c->flags;
        info->ctype = c->format.ctype;
        info->origres = static_cast<DWORD>(c->format.bitsPerSample);
        return TRUE;
    });
}

const char* BASS_ChannelGetTags(DWORD handle, DWORD tags) {
    // A named `const char*` makes WithChannel's T a pointer type, so every return in the body has
    // that same type.
    const char* none = nullptr;
    return WithChannel(handle, none, [&](Engine&, const std::shared_ptr<Channel>& c) {
        // Answers the stored ID3v1 block only when one was found at open; otherwise
        // BASS_ERROR_NOTAVAIL.
        if (tags == BASS_TAG_ID3) return c->hasId3 ? c->id3.data() : Fail(BASS_ERROR_NOTAVAIL, none);
        if (tags == BASS_TAG_MUSIC_NAME && c->kind == DecoderKind::Music)
            return c->name.c_str();
        return Fail(BASS_ERROR_NOTAVAIL, none);
    });
}

DWORD VeskSound_LevelDueMs(DWORD handle) {
    // Only the handle is checked; the time comes from the engine's level windows, not from this
    // channel. Rounding up keeps a caller from asking early: 12.3 ms answers 13.
    return WithChannel(handle, kAllBits32, [&](Engine& engine, const std::shared_ptr<Channel>&) {
        const auto due = engine.UntilNextLevelWindow(sound::HeardLevels::Clock::now());
        return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(due).count());
    });
}

DWORD BASS_ChannelGetLevel(DWORD handle) {
    return WithChannel(handle, kAllBits32, [&](Engine& engine, const std::shared_ptr<Channel>& c) {
        return engine.Level(*c);
    });
}
