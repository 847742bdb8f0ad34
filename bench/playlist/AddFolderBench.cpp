// Adding a folder of 2,000 short MP3 files: the total time and the share spent on the rows.
// The share is that of rebuilding the playlist rows, which must stay under 10%. Shares are of
// process CPU time, which other programs on the machine do not inflate; wall times are
// printed beside.
//
// The files are made here with lame: one second of tone, encoded once and copied. The rows
// share is measured by replaying the same 2,000 rebuilds (1 row, 2 rows, ... 2,000 rows) on
// the finished list, spaced as during the add, so the product code carries no timing hooks.
//
// The rows are shown in a QListView laid out as in the playlist window (offscreen unless a
// display is set).
//
// Usage: bench_playlist_add_folder [file count]   (exit status 1 when the share is 10% or more)
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QListView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sound/Bass.h"
#include "playlist/BFF.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "ProcessCpu.h"

namespace {

constexpr int kDefaultFiles = 2000;
constexpr double kMaxRowsShare = 0.10;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Wall and CPU seconds of some work.
struct Cost {
    double wall = 0;
    double cpu = 0;
};

class Stopwatch {
public:
    Stopwatch() : wall_(Clock::now()), cpu_(ProcessCpuSeconds()) {}
    void AddTo(Cost& cost) const {
        cost.wall += SecondsSince(wall_);
        cost.cpu += ProcessCpuSeconds() - cpu_;
    }

private:
    Clock::time_point wall_;
    double cpu_;
};

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string MakeFolder(int files) {
    char folder[] = "/tmp/vesk-bench-XXXXXX";
    if (!mkdtemp(folder)) return {};
    const std::string dir = folder;
    if (!Run("sox -n -r 44100 -c 2 -b 16 " + dir + "/tone.wav synth 1 sine 440 vol 0.3") ||
        !Run("lame --quiet -b 128 " + dir + "/tone.wav " + dir + "/tone.mp3")) {
        return {};
    }
    std::ifstream in(dir + "/tone.mp3", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ::unlink((dir + "/tone.wav").c_str());
    ::unlink((dir + "/tone.mp3").c_str());
    const std::string songs = dir + "/songs";
    ::mkdir(songs.c_str(), 0755);
    for (int i = 0; i < files; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/track%04d.mp3", i);
        std::ofstream(songs + name, std::ios::binary) << bytes;
    }
    return dir;
}

// The rebuilds AddFileToPlaylist runs while the folder is added: one per file, with 1, 2, ...
// entries, spaced as the probing spaced them (`gap` of busy work each), so that the windows
// are given their events as often as during the real add. Only the rebuilds are timed.
Cost ReplayRebuilds(std::chrono::duration<double> gap) {
    std::vector<PlaylistEntry> entries(Playlist.begin(), Playlist.end());
    Playlist.Clear();
    PlaylistRows().ClearRows();
    Cost cost;
    for (const PlaylistEntry& entry : entries) {
        Playlist.Last();
        PlaylistEntry& copy = Playlist.Insert(entry.Path);
        copy.Title = entry.Title;
        copy.Length = entry.Length;
        copy.Kind = entry.Kind;
        const Stopwatch watch;
        RefreshPlaylistView();
        watch.AddTo(cost);
        const auto done = Clock::now();
        while (Clock::now() - done < gap) {
        }
    }
    return cost;
}

struct Figures {
    Cost total;
    Cost rows;
    int added = 0;
    double Share() const { return rows.cpu / total.cpu; }
};

Figures AddFolderOnce(const std::string& songs, int files) {
    CreatePlaylist();
    Figures figures;
    const Stopwatch watch;
    ScanFolder(songs, 0);
    watch.AddTo(figures.total);
    figures.added = Playlist.Count();
    const Cost guess = ReplayRebuilds(std::chrono::duration<double>(0));
    const std::chrono::duration<double> gap((figures.total.wall - guess.wall) / files);
    figures.rows = ReplayRebuilds(gap);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    const int files = argc > 1 ? std::atoi(argv[1]) : kDefaultFiles;
    // The rows are shown as the playlist window shows them: a list view of 160 x 83 pixels
    // placed 2 pixels up and left inside a 119 x 79 container that clips it, so the cost of
    // the view following each rebuild is counted too.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QWidget container;
    container.resize(119, 79);
    QListView view(&container);
    view.setUniformItemSizes(true);
    view.setModel(&PlaylistRows());
    view.setGeometry(-2, -2, 160, 83);
    container.show();
    const std::string dir = MakeFolder(files);
    if (dir.empty()) {
        std::fprintf(stderr, "could not make the MP3 files (sox and lame are needed)\n");
        return 2;
    }
    if (!BASS_Init(0, 44100, 0, nullptr, nullptr)) {
        std::fprintf(stderr, "audio library did not start\n");
        return 2;
    }
    CreateMediaTypes();

    // The machine may be busy: three runs, the median share counts.
    constexpr int kRuns = 3;
    std::vector<Figures> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.push_back(AddFolderOnce(dir + "/songs", files));
        const Figures& f = runs.back();
        std::printf("run %d: %d of %d files; add %.3f s CPU (%.3f s wall, %.3f ms per file); "
                    "rows %.3f s CPU (%.3f s wall) = %.1f%%\n",
                    run + 1, f.added, files, f.total.cpu, f.total.wall,
                    1000 * f.total.wall / files, f.rows.cpu, f.rows.wall, 100 * f.Share());
    }
    std::sort(runs.begin(), runs.end(),
              [](const Figures& a, const Figures& b) { return a.Share() < b.Share(); });
    const Figures& median = runs[kRuns / 2];
    const double share = median.Share();
    std::printf("median: add %.3f s CPU, rebuilding rows %.3f s CPU, share %.1f%% (limit %.0f%%)\n",
                median.total.cpu, median.rows.cpu, 100 * share, 100 * kMaxRowsShare);
    const int added = median.added;

    BASS_Free();
    Run("rm -rf " + dir);
    return added == files && share < kMaxRowsShare ? 0 : 1;
}
