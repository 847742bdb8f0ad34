// The M3U reader, as the playlist's open calls it: every line of the file to a callback.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzFile.h"
#include "playlist/PlaylistFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".m3u");
    size_t bytes = 0;
    const bool read = ReadM3uLines(file.Write(data, size), [&](const std::string& line) {
        // A line ends at CR, LF or a zero byte, and overlong lines are dropped.
        if (line.size() > kMaxM3uLineBytes) std::abort();
        if (line.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) std::abort();
        bytes += line.size();
    });
    if (!read || bytes > size) std::abort();
    return 0;
}
