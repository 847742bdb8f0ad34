// The library's overhead over the bare decoders, and the heap its streams hold.
// Plays a 3-minute MP3 and a 3-minute module through the library to the unpaced null output
// and decodes the same files with the bare decoder libraries; prints CPU and wall time of
// both and the library's overhead. Then opens and starts streams of 30 s and 180 s and
// prints the heap each one holds: it must not grow with the file's length.
//
// Usage: sound_bench [--only CASE] [work folder]   (the test files are made there on first run)
// CASE (mp3-bare, mp3-library, mp3-48k-library, module-bare, module-library) runs that one
// case once, for instruction counts under callgrind or perf. mp3-48k-library plays a 48 kHz
// MP3, converted to the output's 44.1 kHz on the way.
#include <libopenmpt/libopenmpt.h>
#include <malloc.h>
#include <mpg123.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/Bass.h"
#include "platform/sound/BassExtras.h"

namespace {

constexpr int kRate = 44100;
constexpr int kRuns = 9;

struct Cost {
    double cpuSeconds = 0;
    double wallSeconds = 0;
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

template <typename Body>
Cost Measure(Body body) {
    const double cpu = ProcessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    body();
    return {ProcessCpuSeconds() - cpu,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Comparison {
    Cost bare;     // medians
    Cost library;  // medians
    double cpuRatio = 0;  // median of library / bare over the pairs run back to back
};

// Runs both sides in turn, so that load from elsewhere falls on both alike.
template <typename Bare, typename Library>
Comparison Compare(Bare bare, Library library) {
    std::vector<double> bareCpu, bareWall, libraryCpu, libraryWall, ratios;
    for (int i = 0; i < kRuns; ++i) {
        const Cost b = Measure(bare);
        const Cost l = Measure(library);
        ratios.push_back(l.cpuSeconds / b.cpuSeconds);
        bareCpu.push_back(b.cpuSeconds);
        bareWall.push_back(b.wallSeconds);
        libraryCpu.push_back(l.cpuSeconds);
        libraryWall.push_back(l.wallSeconds);
    }
    return {{Median(bareCpu), Median(bareWall)},
            {Median(libraryCpu), Median(libraryWall)},
            Median(ratios)};
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

std::string MakeMp3(const std::string& folder, int seconds, int rate = kRate) {
    const std::string mp3 = folder + "/bench-" + std::to_string(seconds) + "s" +
                            (rate == kRate ? "" : "-" + std::to_string(rate)) + ".mp3";
    if (std::filesystem::exists(mp3)) return mp3;
    const std::string wav = folder + "/bench-source.wav";
    Run("sox -n -r " + std::to_string(rate) + " -c 2 -b 16 '" + wav + "' synth " +
        std::to_string(seconds) + " sine 220-880 sine 330 vol 0.5");
    Run("lame --quiet -V 4 '" + wav + "' '" + mp3 + "'");
    std::filesystem::remove(wav);
    return mp3;
}

std::string MakeModule(const std::string& folder) {
    const std::string xm = folder + "/bench-184s.xm";
    if (!std::filesystem::exists(xm))
        Run("python3 '" VESK_FIXTURES_DIR "/audio/make_modules.py' --long '" + xm + "' 24");
    return xm;
}

void BareMpg123(const std::string& path) {
    mpg123_handle* h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(h);
    mpg123_format(h, kRate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open(h, path.c_str());
    std::vector<unsigned char> block(16384);
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(h, block.data(), block.size(), &done);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    mpg123_close(h);
    mpg123_delete(h);
}

void BareOpenmpt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    openmpt_module* module = openmpt_module_create_from_memory2(
        data.data(), data.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    std::vector<int16_t> block(4096 * 2);
    while (openmpt_module_read_interleaved_stereo(module, kRate, 4096, block.data()) > 0) {
    }
    openmpt_module_destroy(module);
}

void ThroughLibrary(const std::string& path, bool music) {
    const DWORD h = music ? BASS_MusicLoad(FALSE, path.c_str(), 0, 0, 0, 0)
                          : BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    if (h == 0 || !BASS_ChannelPlay(h, FALSE)) {
        std::fprintf(stderr, "cannot play %s (%d)\n", path.c_str(), BASS_ErrorGetCode());
        std::exit(1);
    }
    while (BASS_ChannelGetPosition(h) != BASS_ChannelGetLength(h))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    music ? BASS_MusicFree(h) : BASS_StreamFree(h);
}

void Report(const char* what, const Comparison& c) {
    std::printf("%-8s medians of %d | bare decoder: cpu %.4f s, wall %.4f s | library to null "
                "output: cpu %.4f s, wall %.4f s | cpu overhead: %+.1f%% of medians, %+.1f%% "
                "median of pairs\n",
                what, kRuns, c.bare.cpuSeconds, c.bare.wallSeconds, c.library.cpuSeconds,
                c.library.wallSeconds, (c.library.cpuSeconds / c.bare.cpuSeconds - 1) * 100,
                (c.cpuRatio - 1) * 100);
}

bool InitUnpaced() {
    if (VeskSound_InitUnpaced(kRate)) return true;
    std::fprintf(stderr, "init failed (%d)\n", BASS_ErrorGetCode());
    return false;
}

int RunOne(const std::string& which, const std::string& mp3, const std::string& mp3At48k,
           const std::string& xm) {
    if (which == "mp3-bare") {
        BareMpg123(mp3);
    } else if (which == "module-bare") {
        BareOpenmpt(xm);
    } else if (which == "mp3-library" || which == "module-library") {
        if (!InitUnpaced()) return 1;
        ThroughLibrary(which == "mp3-library" ? mp3 : xm, which == "module-library");
        BASS_Free();
    } else if (which == "mp3-48k-library") {
        if (!InitUnpaced()) return 1;
        ThroughLibrary(mp3At48k, false);
        BASS_Free();
    } else {
        std::fprintf(stderr, "unknown case %s\n", which.c_str());
        return 2;
    }
    return 0;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// Heap held by one open, started (and paused) stream of `path`.
long StreamHeap(const std::string& path) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    const DWORD h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
    BASS_ChannelPlay(h, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    BASS_ChannelPause(h);
    const long held = static_cast<long>(HeapInUse()) - static_cast<long>(before);
    BASS_StreamFree(h);
    return held;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string only;
    if (args.size() >= 2 && args[0] == "--only") {
        only = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    const std::string folder =
        !args.empty() ? args[0] : std::filesystem::temp_directory_path().string();
    const std::string mp3 = MakeMp3(folder, 180);
    const std::string shortMp3 = MakeMp3(folder, 30);
    const std::string xm = MakeModule(folder);
    const std::string mp3At48k = MakeMp3(folder, 180, 48000);
    if (!only.empty()) return RunOne(only, mp3, mp3At48k, xm);

    if (!InitUnpaced()) return 1;
    ThroughLibrary(mp3, false);  // warm the page cache
    Report("mp3", Compare([&] { BareMpg123(mp3); }, [&] { ThroughLibrary(mp3, false); }));
    Report("module", Compare([&] { BareOpenmpt(xm); }, [&] { ThroughLibrary(xm, true); }));
    // A 48 kHz file, converted to 44.1 kHz: CPU per minute of sound.
    std::vector<double> at48k;
    for (int run = 0; run < kRuns; ++run)
        at48k.push_back(Measure([&] { ThroughLibrary(mp3At48k, false); }).cpuSeconds);
    std::printf("mp3 at 48 kHz through the library: cpu %.1f ms per minute of sound (median of %d)\n",
                Median(at48k) * 1000.0 / 3.0, kRuns);
    const long heapShort = StreamHeap(shortMp3);
    const long heapLong = StreamHeap(mp3);
    std::printf("heap of one playing stream: 30 s mp3 %ld bytes, 180 s mp3 %ld bytes\n", heapShort,
                heapLong);
    BASS_Free();
    return 0;
}
