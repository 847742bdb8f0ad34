// The GIF area's loader, as the skin loads its animations from a file.
// The movie is opened, then every frame (up to a bound) is decoded as playing it would.
#include <QGuiApplication>
#include <QImage>
#include <QMovie>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "FuzzFile.h"
#include "gadgets/GifArea.h"

namespace {

constexpr int kMaxFrames = 64;
constexpr int kMovie = 1;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_gif";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".gif");
    if (!gadgets::GifAreaLoad(kMovie, file.Write(data, size))) return 0;
    QMovie* movie = gadgets::GifAreaMovie(kMovie);
    if (!movie) std::abort();
    for (int i = 0; i < kMaxFrames && movie->jumpToNextFrame(); ++i) movie->currentImage();
    return 0;
}
