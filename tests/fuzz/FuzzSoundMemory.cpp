// The audio library on a file held in memory, through its calls and every decoder.
// The library's own open, tags, length and play, and every decoder of the table through the
// memory source.
#include <cstdint>
#include <vector>

#include "FuzzSound.h"
#include "platform/sound/Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // a memory open of no bytes is an argument error, not a file
    // An exact copy, so that a read one byte past the end is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    fuzz::PlayThroughLibrary(TRUE, bytes.data(), bytes.size());
    fuzz::DecodeThroughTable([&] { return sound::OpenMemorySource(bytes.data(), bytes.size()); });
    return 0;
}
