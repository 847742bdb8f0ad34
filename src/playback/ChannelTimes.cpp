// Time texts, bytes per second and ID3v1 titles of the audio library's channels.
#include "playback/ChannelTimes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kBytesPerSample = 2;
constexpr size_t kId3FieldBytes = 30;
constexpr size_t kId3TitleOffset = 3;
constexpr size_t kId3ArtistOffset = 33;

std::string TwoCharacters(int64_t value) {
    std::string text = std::to_string(value);
    if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
    return text.substr(0, 2);
}

// A byte count of the library (its low 32 bits, signed) as a time text.
std::string FormatByteCount(DWORD handle, QWORD bytes) {
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(bytes));
    const int32_t perSecond = ChannelBytesPerSecond(handle);
    // A channel the library no longer knows (one that freed itself at its end) has no rate;
    // its time shows as zero instead of a division by zero.
    const double t = perSecond > 0 ? static_cast<double>(low) / perSecond : 0.0;
    const auto whole = static_cast<int64_t>(std::trunc(t));
    return ChannelTimeText(static_cast<int64_t>(std::trunc(t / 60.0)), whole % 60);
}

// Taggers pad a field with blanks or with NULs; neither belongs to the text.
std::string Id3Field(const char* tag, size_t offset) {
    const char* field = tag + offset;
    size_t length = strnlen(field, kId3FieldBytes);
    while (length > 0 && field[length - 1] == ' ') --length;
    return std::string(field, length);
}

}  // namespace

std::string ChannelTimeText(int64_t minutes, int64_t seconds) {
    return "0:" + TwoCharacters(minutes) + ":" + TwoCharacters(seconds);
}

int32_t ChannelBytesPerSecond(DWORD handle) {
    DWORD rate = 0;
    if (!BASS_ChannelGetAttributes(handle, &rate, nullptr, nullptr)) rate = 0;
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(handle, &info)) info.chans = 0;
    const DWORD channels = info.chans > 2 ? 2 : info.chans;
    return static_cast<int32_t>(rate * channels * kBytesPerSample);
}

int32_t ChannelDurationSeconds(DWORD handle) {
    const float seconds = BASS_ChannelBytes2Seconds(handle, BASS_ChannelGetLength(handle));
    return static_cast<int32_t>(std::trunc(seconds));
}

std::string FormatPlayPosition(DWORD handle) {
    return FormatByteCount(handle, BASS_ChannelGetPosition(handle));
}

std::string FormatStreamDuration(DWORD handle) {
    return FormatByteCount(handle, BASS_ChannelGetLength(handle));
}

std::string FormatModuleDuration(DWORD handle) {
    const int32_t seconds = ChannelDurationSeconds(handle);
    return ChannelTimeText(seconds / 60, seconds % 60);
}

std::string ReadChannelTitle(DWORD handle, DWORD tagKind) {
    const char* tag = BASS_ChannelGetTags(handle, tagKind);
    // An ID3v1 block need not hold a zero byte at all; it is 128 bytes long.
    const size_t length = !tag ? 0 : tagKind == BASS_TAG_ID3 ? strnlen(tag, 128) : std::strlen(tag);
    if (length == 0) return {};
    if (tagKind == BASS_TAG_ID3)
        return Id3Field(tag, kId3ArtistOffset) + " - " + Id3Field(tag, kId3TitleOffset);
    return std::string(tag, length);
}
