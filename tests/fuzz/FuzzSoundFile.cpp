// The audio library on a file named by its path, as the playlist's probe opens it.
// The library's open, tags, length and play, and every decoder of the table through the file
// source.
#include <cstdint>
#include <cstdlib>

#include "FuzzFile.h"
#include "FuzzSound.h"
#include "platform/sound/Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".snd");
    const std::string& path = file.Write(data, size);
    fuzz::PlayThroughLibrary(FALSE, path.c_str(), 0);
    fuzz::DecodeThroughTable([&] {
        sound::SourceError error = sound::SourceError::None;
        auto source = sound::OpenFileSource(path, 0, 0, error);
        if (!source || source->Size() != size) std::abort();
        return source;
    });
    return 0;
}
