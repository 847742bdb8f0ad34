// The video engine's probe, as the playlist adds a video file.
// The file is opened without a picture to learn its duration and size, then closed. The
// engine's preroll time-out bounds each run.
#include <QApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzFile.h"
#include "platform/ui/MessageBox.h"
#include "playback/DshowMedia.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_video_probe";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    // A message box would wait for a user that never comes: any box the engine shows (its
    // fatal set-up error) ends the run as a finding instead.
    ui::SetMessageBoxSeam([](const ui::MessageBoxRecord& box) {
        std::fprintf(stderr, "message box: %s: %s\n", box.title.c_str(), box.text.c_str());
        std::abort();
        return 0;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".avi");
    VideoMediaPtr video = OpenVideo(file.Write(data, size), nullptr, 0, 0);
    if (!video) return 0;
    if (VideoDurationMs(video.get()) < 0 || VideoSourceWidth(video.get()) < 0 ||
        VideoSourceHeight(video.get()) < 0)
        std::abort();
    FormatVideoTime(VideoDurationMs(video.get()));
    CloseVideo(video);
    return 0;
}
