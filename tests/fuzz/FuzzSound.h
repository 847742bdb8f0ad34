// What the sound targets share: the library on the null output, its calls, and the decoders.
// The library is opened once on the unpaced null output. The player's sound meets a file in
// two ways: the library's calls (open, tags, length, a few seconds of playing) and each
// decoder of the table reading through our byte source.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound/Bass.h"
#include "platform/sound/BassExtras.h"
#include "platform/sound/Decoder.h"
#include "playback/ChannelTimes.h"

namespace fuzz {

constexpr int kRate = 44100;
constexpr uint64_t kDecodeFrames = 3 * kRate;  // a few seconds of each decoder
constexpr size_t kBlockFrames = 4096;
constexpr QWORD kPlayBytes = 2ull * kRate * 4;  // two seconds of the mix, stereo 16-bit
constexpr auto kPlayWait = std::chrono::seconds(5);

inline void InitSound() {
    static const bool ready = VeskSound_InitUnpaced(kRate);
    if (!ready) std::abort();
}

// Reads up to kDecodeFrames, then seeks to the middle and to the end; every format value a
// decoder reports must be one the mixer can use.
inline void Decode(sound::Decoder& decoder) {
    const sound::DecodedFormat& format = decoder.Format();
    if (format.rate <= 0 || format.channels <= 0 ||
        format.layout.size() != static_cast<size_t>(format.channels) || decoder.LengthFrames() == 0)
        std::abort();
    std::unique_ptr<int16_t[]> block =
        std::make_unique<int16_t[]>(kBlockFrames * static_cast<size_t>(format.channels));
    uint64_t frames = 0;
    while (frames < kDecodeFrames) {
        const size_t got = decoder.Read(block.get(), kBlockFrames);
        if (got > kBlockFrames) std::abort();
        if (got == 0) break;
        frames += got;
    }
    if (decoder.Seek(decoder.LengthFrames() / 2)) decoder.Read(block.get(), kBlockFrames);
    decoder.Seek(decoder.LengthFrames());
    decoder.Read(block.get(), kBlockFrames);
    decoder.Name();
}

// Every decoder kind of the table on a fresh source each.
inline void DecodeThroughTable(const std::function<std::unique_ptr<sound::Source>()>& open) {
    for (const sound::DecoderKind kind : {sound::DecoderKind::Stream, sound::DecoderKind::Music}) {
        std::unique_ptr<sound::Source> source = open();
        if (!source) return;
        sound::OpenError error = sound::OpenError::None;
        std::unique_ptr<sound::Decoder> decoder = sound::OpenDecoder(kind, std::move(source), kRate, error);
        if (decoder) Decode(*decoder);
    }
}

// As the playlist's probe and the player's play: a stream, else a module; then its title
// and length texts, then a few seconds of it through the mixer.
inline void PlayThroughLibrary(BOOL mem, const void* file, QWORD length) {
    InitSound();
    DWORD handle = BASS_StreamCreateFile(mem, file, 0, length, 0);
    const bool stream = handle != 0;
    if (stream) {
        ReadChannelTitle(handle, BASS_TAG_ID3);
        FormatStreamDuration(handle);
    } else {
        handle = BASS_MusicLoad(mem, file, 0, static_cast<DWORD>(length), 0, 0);
        ReadChannelTitle(handle, BASS_TAG_MUSIC_NAME);
        FormatModuleDuration(handle);
        if (!handle) return;
    }
    const QWORD bytes = BASS_ChannelGetLength(handle);
    if (bytes == ~QWORD{0} || bytes == 0) std::abort();
    if (!BASS_ChannelPlay(handle, FALSE)) std::abort();
    const QWORD target = bytes < kPlayBytes ? bytes : kPlayBytes;
    const auto deadline = std::chrono::steady_clock::now() + kPlayWait;
    while (BASS_ChannelGetPosition(handle) < target && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (BASS_ChannelGetPosition(handle) > bytes) std::abort();
    BASS_ChannelGetLevel(handle);
    FormatPlayPosition(handle);
    if (!(stream ? BASS_StreamFree(handle) : BASS_MusicFree(handle))) std::abort();
}

}  // namespace fuzz
