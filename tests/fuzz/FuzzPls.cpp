// The PLS reader, as the playlist's open calls it: a file path in, the listed paths out.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzFile.h"
#include "playlist/PlsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".pls");
    const auto paths = ReadPlsFileList(file.Write(data, size));
    // Values are cut at a zero byte and lines at a line break: no path can hold either.
    for (const auto& path : paths) {
        if (path.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) std::abort();
    }
    // The count line is parsed by the same number reader; it must take any text.
    ParsePlsInteger(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
