// How adding files grows with their number, from 1,000 to 100,000 distinct files.
// They are added the three ways a user adds many at once, each through the product's own
// functions:
//   command line: AddFileToPlaylist per path, then the rows filled (as the command line does);
//   folder:       ScanFolder of one folder holding them all;
//   PLS:          ReadPlsPlaylist of a list naming them all, then the rows filled.
// Every file is a hard link to one short WAV written here (a new one when the file system's
// link limit is reached), so a hundred thousand distinct paths cost no disk space and every
// probe does the same work. The rows are shown in a QListView laid out like the playlist
// window's (offscreen unless a display is set), so the view's share of each add is counted.
//
// Each way and count runs three times, interleaved with the other ways, and the run with the
// median CPU time counts: other programs on the machine make single runs of a fraction of a
// second vary by half. Prints that run's process CPU and wall seconds per way and count, the
// microseconds per file, and for the largest count its time over each smaller count's. Exits
// with 1 when a file was not added or the largest count took more than 12 times the CPU of
// one tenth of it.
//
// Usage: bench_playlist_load_scaling [count ...]   (default 1000 10000 20000 100000)
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/sound/Bass.h"
#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistFiles.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/PlsFile.h"
#include "ProcessCpu.h"

namespace {

constexpr int kDefaultCounts[] = {1000, 10000, 20000, 100000};
// Growing linearly, ten times the files take ten times as long; 12 leaves room for caches.
constexpr double kMaxTenfoldRatio = 12.0;
constexpr int kRuns = 3;
constexpr int kSampleRateHz = 44100;
constexpr int kToneFrames = kSampleRateHz / 10;  // 100 ms of sound per file

using Clock = std::chrono::steady_clock;

struct Cost {
    double cpu = 0;
    double wall = 0;
    int added = 0;
};

void PutLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A mono 16-bit WAV of a quiet square wave.
bool WriteTone(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = kToneFrames * 2;
    out << "RIFF";
    PutLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, kSampleRateHz, 4);
    PutLittleEndian(out, kSampleRateHz * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out << "data";
    PutLittleEndian(out, dataBytes, 4);
    for (int i = 0; i < kToneFrames; ++i) PutLittleEndian(out, (i / 50) % 2 ? 0x0800 : 0xF800, 2);
    return static_cast<bool>(out);
}

// `count` distinct file names in `folder`, all links to tones written in `work`.
bool MakeFiles(const std::string& work, const std::string& folder, int count,
               std::vector<std::string>& paths) {
    if (::mkdir(folder.c_str(), 0755) != 0) return false;
    int sources = 0;
    std::string source;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/track%06d.wav", i);
        const std::string path = folder + name;
        if (source.empty() || ::link(source.c_str(), path.c_str()) != 0) {
            if (!source.empty() && errno != EMLINK) return false;
            source = work + "/tone" + std::to_string(++sources) + ".wav";
            if (!WriteTone(source) || ::link(source.c_str(), path.c_str()) != 0) return false;
        }
        paths.push_back(path);
    }
    return true;
}

Cost Measure(const std::function<void()>& add) {
    CreatePlaylist();
    const auto wall = Clock::now();
    const double cpu = ProcessCpuSeconds();
    add();
    Cost cost;
    cost.cpu = ProcessCpuSeconds() - cpu;
    cost.wall = std::chrono::duration<double>(Clock::now() - wall).count();
    cost.added = Playlist.Count();
    return cost;
}

void RemoveTree(const std::string& path) {
    if (std::system(("rm -rf '" + path + "'").c_str()) != 0) {
        std::fprintf(stderr, "could not remove %s\n", path.c_str());
    }
}

void FillRows() {
    PlaylistRows().ClearRows();
    FillPlaylistRows();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts.assign(std::begin(kDefaultCounts), std::end(kDefaultCounts));

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QWidget container;
    container.resize(119, 79);
    QListView view(&container);
    view.setUniformItemSizes(true);
    view.setModel(&PlaylistRows());
    view.setGeometry(-2, -2, 160, 83);
    container.show();
    if (!BASS_Init(0, kSampleRateHz, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "audio library did not start\n");
        return 2;
    }
    CreateMediaTypes();
    char work[] = "/tmp/vesk-bench-scaling-XXXXXX";
    if (!::mkdtemp(work)) return 2;

    // way -> count -> cost
    std::map<std::string, std::map<int, Cost>> costs;
    bool allAdded = true;
    for (const int count : counts) {
        const std::string folder = std::string(work) + "/n" + std::to_string(count);
        std::vector<std::string> paths;
        if (!MakeFiles(work, folder, count, paths)) {
            std::fprintf(stderr, "could not make %d files in %s\n", count, work);
            return 2;
        }
        PlaylistSnapshot listed;
        for (const std::string& path : paths) listed.push_back({path, "", ""});
        const std::string pls = std::string(work) + "/n" + std::to_string(count) + ".pls";
        if (WritePlsPlaylist(pls, listed, "/").outcome != PlsSaveResult::Outcome::Written) {
            return 2;
        }
        const std::map<std::string, std::function<void()>> ways = {
            {"command line",
             [&paths] {
                 for (const std::string& path : paths) AddFileToPlaylist(path);
                 FillRows();
             }},
            {"folder", [&folder] { ScanFolder(folder, 0); }},
            {"PLS",
             [&pls] {
                 ReadPlsPlaylist(pls);
                 FillRows();
             }},
        };
        std::map<std::string, std::vector<Cost>> runs;
        for (int run = 0; run < kRuns; ++run) {
            for (const auto& [way, add] : ways) runs[way].push_back(Measure(add));
        }
        for (auto& [way, wayRuns] : runs) {
            std::sort(wayRuns.begin(), wayRuns.end(),
                      [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
            const Cost& cost = wayRuns[kRuns / 2];
            costs[way][count] = cost;
            for (const Cost& each : wayRuns) allAdded = allAdded && each.added == count;
            std::printf("%-12s %7d files: %8.3f s CPU %8.3f s wall, %6.1f us CPU per file%s\n",
                        way.c_str(), count, cost.cpu, cost.wall, 1e6 * cost.cpu / count,
                        cost.added == count ? "" : "  (files missing)");
            std::fflush(stdout);
        }
        CreatePlaylist();
        RemoveTree(folder);
        RemoveTree(pls);
    }

    bool linear = true;
    const int largest = counts.back();
    for (const auto& [way, byCount] : costs) {
        const Cost& top = byCount.at(largest);
        for (const auto& [count, cost] : byCount) {
            if (count == largest || cost.cpu <= 0) continue;
            const double ratio = top.cpu / cost.cpu;
            std::printf("%-12s %d / %d files: %.2f x CPU, %.2f x wall (linear: %.1f x)\n",
                        way.c_str(), largest, count, ratio, top.wall / cost.wall,
                        static_cast<double>(largest) / count);
            if (largest == 10 * count && ratio > kMaxTenfoldRatio) linear = false;
        }
    }
    BASS_Free();
    RemoveTree(work);
    return allAdded && linear ? 0 : 1;
}
