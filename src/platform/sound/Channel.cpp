// A channel's decode side: filling its ring, seeking, and taking in attribute requests.
#include "platform/sound/Channel.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

// The most frames one decoder read asks for. It also sizes the scratch buffer and the pending
// buffer, which hold one read each.
constexpr size_t kDecodeChunkFrames = 4096;

}  // namespace

// The format, length and name are taken from the decoder while the channel is built. The output
// side carries at most two channels.
Channel::Channel(DWORD handle_, DecoderKind kind_, DWORD flags_, std::unique_ptr<Decoder> decoder)
    : handle(handle_),
      kind(kind_),
      flags(flags_),
      format(decoder->Format()),
      lengthFrames(decoder->LengthFrames()),
      outChannels(std::min(decoder->Format().channels, 2)),
      name(decoder->Name()),
      decoder_(std::move(decoder)),
      downmix_(format.layout) {
    // Value and target start equal (the file's rate, volume 100, pan 0), so no slide is running.
    // They are published at once, so a query before the first mix reads them.
    mix.attributes[AttrFreq].value = mix.attributes[AttrFreq].target = format.rate;
    mix.attributes[AttrVolume].value = mix.attributes[AttrVolume].target = 100;
    mix.attributes[AttrPan].value = mix.attributes[AttrPan].target = 0;
    PublishAttributes();
}

// Allocated only once. The ring holds output-rate frames: a 22050 Hz file converted to 44100 has
// ringPerFileFrame_ 2, so 0.5 s gives 22050 frames. ConvertTo has to run first, or the ratio and
// the pending buffer are missing.
void Channel::EnsureRing(double seconds) {
    if (ring.Allocated()) return;
    ring.Allocate(static_cast<size_t>(std::ceil(format.rate * ringPerFileFrame_ * seconds)));
    scratch_.assign(kDecodeChunkFrames * static_cast<size_t>(format.channels), 0);
    if (converter_) pending_.assign(kDecodeChunkFrames * 2, 0);
}

bool Channel::ConvertTo(int outputRate) {
    // Nothing to do when the rates already match or a converter exists. On failure there is still
    // no converter and the ratio stays as it was.
    if (format.rate == outputRate || converter_) return true;
    converter_ = RateConverter::Create(format.rate, outputRate);
    if (!converter_) return false;
    ringPerFileFrame_ = static_cast<double>(outputRate) / format.rate;
    mix.convertedFrom = format.rate;
    mix.convertedTo = outputRate;
    return true;
}

size_t Channel::DecodeStereo(int16_t* out, size_t frames) {
    const bool direct = format.channels == 2;
    // Stereo files are read straight into `out`; other layouts go through scratch_, so `frames`
    // must not exceed kDecodeChunkFrames.
    const size_t got = decoder_->Read(direct ? out : scratch_.data(), frames);
    if (!direct && got > 0) downmix_.ToStereo(scratch_.data(), out, got);
    return got;
}

// The pending buffer is refilled only once the converter has taken all of it. A read of 0 frames,
// or reaching lengthFrames, marks the input done, and from then on only the converter's tail is
// drained.
void Channel::FillConverted(size_t maxFrames) {
    while (maxFrames > 0 && !decodeEnded.load(std::memory_order_relaxed)) {
        size_t contiguous = 0;
        int16_t* span = ring.WriteSpan(contiguous);
        const size_t room = std::min(contiguous, maxFrames);
        if (room == 0) return;
        if (pendingUsed_ == pendingCount_ && !inputDone_) {
            // The min keeps the subtraction from wrapping when decodedFrames_ has passed the
            // length, as after a seek to the end.
            const uint64_t left = lengthFrames - std::min(lengthFrames, decodedFrames_);
            const size_t want = static_cast<size_t>(std::min<uint64_t>(kDecodeChunkFrames, left));
            pendingUsed_ = 0;
            pendingCount_ = want == 0 ? 0 : DecodeStereo(pending_.data(), want);
            decodedFrames_ += pendingCount_;
            inputDone_ = pendingCount_ == 0;
        }
        size_t written = 0;
        if (pendingUsed_ < pendingCount_) {
            size_t used = 0;
            // Pending frames are interleaved stereo, so the unused part starts at 2 × pendingUsed_
            // samples.
            written = converter_->Process(pending_.data() + 2 * pendingUsed_,
                                          pendingCount_ - pendingUsed_, used, span, room);
            pendingUsed_ += used;
            // A converter that neither takes nor gives has failed: end the channel.
            if (used == 0 && written == 0) {
                decodeEnded.store(true, std::memory_order_release);
                return;
            }
        } else {
            // The input has ended: the converter's tail, then the end.
            written = converter_->Drain(span, room);
            if (written == 0) {
                decodeEnded.store(true, std::memory_order_release);
                return;
            }
        }
        ring.CommitWrite(written);
        maxFrames -= written;
    }
}

// Does nothing before the ring is allocated. maxFrames limits the work done in one call, and the
// loop also stops when the ring has no room.
void Channel::FillRing(size_t maxFrames) {
    if (!ring.Allocated()) return;
    if (converter_) {
        FillConverted(maxFrames);
        return;
    }
    while (maxFrames > 0 && !decodeEnded.load(std::memory_order_relaxed)) {
        size_t contiguous = 0;
        int16_t* span = ring.WriteSpan(contiguous);
        const uint64_t left = lengthFrames - std::min(lengthFrames, decodedFrames_);
        const size_t want = static_cast<size_t>(
            std::min<uint64_t>({contiguous, kDecodeChunkFrames, maxFrames, left}));
        // Checked before the zero-room return, so a channel that has decoded its whole length is
        // marked ended even while its ring is full.
        if (left == 0) {
            decodeEnded.store(true, std::memory_order_release);
            return;
        }
        if (want == 0) return;
        // Stereo needs no conversion: decode straight into the ring.
        const bool direct = format.channels == 2;
        const size_t got = decoder_->Read(direct ? span : scratch_.data(), want);
        // A decoder that gives nothing before the expected length ends the channel there.
        if (got == 0) {
            decodeEnded.store(true, std::memory_order_release);
            return;
        }
        if (!direct) downmix_.ToStereo(scratch_.data(), span, got);
        ring.CommitWrite(got);
        decodedFrames_ += got;
        maxFrames -= got;
    }
}

// Clears the ring and every frame still held for conversion. A target at or past the end does not
// call the decoder and ends decoding at once; a failed seek ends it too. decodedFrames_ takes the
// target in either case.
bool Channel::SeekDecoder(uint64_t frame) {
    ring.Reset();
    const bool ok = frame >= lengthFrames || decoder_->Seek(frame);
    decodedFrames_ = frame;
    // Nothing of the old place stays in the converter.
    if (converter_) converter_->Reset();
    pendingUsed_ = pendingCount_ = 0;
    inputDone_ = false;
    decodeEnded.store(frame >= lengthFrames || !ok, std::memory_order_release);
    return ok;
}

// Restarts the mix side at `frame`: nothing consumed, not primed, no end showing.
void Channel::ResetMix(uint64_t frame) {
    mix.primed = false;
    mix.phase = 0;
    position.store(frame, std::memory_order_relaxed);
    mix.positionBase = frame;
    mix.ringConsumed = 0;
    ended.store(false, std::memory_order_relaxed);
    endsSoon.store(false, std::memory_order_relaxed);
    mix.followsEnding = false;
    // A fade-in still due stays: the sound was faded out where it stood and comes back
    // wherever it goes on from.
    // The levels stay: what was mixed before is still on its way to the ear.
}

// Takes a request only when its generation is new and the time it is due to be heard has come; one
// that is not yet due is left for a later call. A 45 ms slide at 44100 Hz gives llround(1984.5) =
// 1985 frames, and a volume slide from 100 to 0 then steps about -0.0504 per frame.
void Channel::ApplyRequests(int outputRate, int64_t heardNs) {
    for (int a = 0; a < kAttributeCount; ++a) {
        const AttributeRequest request =
            AttributeRequest::Unpack(requests[a].load(std::memory_order_acquire));
        AttributeState& state = mix.attributes[a];
        if (request.generation == state.seenGeneration) continue;
        if (requestDue[a].load(std::memory_order_relaxed) > heardNs) continue;
        state.seenGeneration = request.generation;
        // Published with release, so the calling side can see that the request has been taken.
        appliedGeneration[a].store(request.generation, std::memory_order_release);
        state.target = request.target;
        const auto frames = static_cast<int64_t>(
            std::llround(static_cast<double>(request.durationMs) * outputRate / 1000.0));
        if (frames <= 0) {
            state.value = state.target;
            state.remaining = 0;
        } else {
            state.step = (state.target - state.value) / static_cast<double>(frames);
            state.remaining = frames;
        }
    }
}

// The mix values are copied to atomics as floats; BASS_ChannelGetAttributes reads them without
// touching the mix state.
void Channel::PublishAttributes() {
    for (int a = 0; a < kAttributeCount; ++a)
        published[a].store(static_cast<float>(mix.attributes[a].value), std::memory_order_relaxed);
}

}  // namespace sound
