// Probing video files with the engine, and how long a stalled source holds the GUI thread.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <string>

#include "platform/video/VideoEngine.h"

namespace {

void ProbeFile(benchmark::State& state, const char* file) {
    video::InitVideoLibrary();
    unsigned code = 0;
    const std::string uri =
        video::FileUri(std::string(VESK_FIXTURES_DIR) + "/video/" + file, code);
    for (auto _ : state) {
        video::CreatedGraph created = video::CreateGraph();
        const bool rendered = created.graph && created.graph->Render(uri, nullptr);
        benchmark::DoNotOptimize(rendered ? created.graph->DurationMs() : -1);
        if (!rendered) state.SkipWithError("file refused");
    }
}

// A source that stalls without an error (a pipe nobody writes to stands in for a file that
// stops delivering): how long the GUI thread waits before it is given up.
void ProbeStalledSource(benchmark::State& state) {
    video::InitVideoLibrary();
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const std::string uri = "fd://" + std::to_string(ends[0]);
    for (auto _ : state) {
        video::CreatedGraph created = video::CreateGraph();
        if (created.graph && created.graph->Render(uri, nullptr)) state.SkipWithError("taken");
    }
    close(ends[0]);
    close(ends[1]);
}

BENCHMARK(ProbeStalledSource)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(ProbeFile, mjpeg_pcm, "mjpeg-pcm-4x3.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProbeFile, mpeg4_mp3, "mpeg4-mp3-16x9.avi")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProbeFile, video_only, "video-only.avi")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
