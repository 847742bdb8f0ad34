// The ID3v1 title and the time texts of the playlist, on an MP3's tag block and times.
// The input's first 128 bytes are the ID3v1 block of a real MP3 (its "TAG" mark set, the rest
// as given); the bytes after them are times for the text formatters.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzSound.h"
#include "playback/DshowMedia.h"

namespace {

constexpr size_t kTagBytes = 128;

std::vector<uint8_t> LoadUntaggedMp3() {
    std::ifstream in(VESK_FIXTURES_DIR "/playlist/untagged.mp3", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.empty()) std::abort();
    return bytes;
}

int64_t NumberAt(const uint8_t* data, size_t size, size_t& at) {
    int64_t value = 0;
    const size_t n = std::min(sizeof value, size - std::min(size, at));
    std::memcpy(&value, data + at, n);
    at += sizeof value;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> mp3 = LoadUntaggedMp3();
    fuzz::InitSound();
    std::vector<uint8_t> file(mp3);
    file.resize(mp3.size() + kTagBytes, 0);
    std::memcpy(file.data() + mp3.size(), data, std::min(size, kTagBytes));
    std::memcpy(file.data() + mp3.size(), "TAG", 3);

    const HSTREAM stream = BASS_StreamCreateFile(TRUE, file.data(), 0, file.size(), 0);
    if (!stream) std::abort();  // the tag never makes the MP3 unreadable
    const std::string title = ReadChannelTitle(stream, BASS_TAG_ID3);
    // Artist and title are each at most 30 bytes, joined by " - ".
    if (title.size() < 3 || title.size() > 63 || title.find(" - ") == std::string::npos) std::abort();
    if (FormatStreamDuration(stream).size() != 7 || FormatPlayPosition(stream).size() != 7)
        std::abort();
    BASS_StreamFree(stream);

    size_t at = kTagBytes;
    const int64_t minutes = NumberAt(data, size, at);
    const int64_t seconds = NumberAt(data, size, at);
    const int64_t ms = NumberAt(data, size, at);
    if (ChannelTimeText(minutes, seconds).size() != 7) std::abort();
    if (FormatVideoTime(ms).size() != 7) std::abort();
    return 0;
}
