// The save thread: snapshots, starting and abandoning saves, and handing back their outcome.
#include "playlist/Threads.h"

#include <QCoreApplication>
#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

#include "core/RuntimeVars.h"
#include "playlist/PlaylistModel.h"

namespace {

// One save at a time. The thread is declared last so that it is joined (abandoning its save)
// before the state it reports into goes away at exit.
struct SaveThreadState {
    std::mutex mutex;
    std::optional<PlsSaveResult> finished;
    // Set with `finished`: the loop asks every pass, and mostly finds nothing without a lock.
    std::atomic<bool> anyFinished{false};
    std::jthread thread;

    ~SaveThreadState() {
        if (thread.joinable()) {
            thread.request_stop();
            thread.join();
        }
    }
};

SaveThreadState& SaveThread() {
    static SaveThreadState state;
    return state;
}

// An idle loop waits for the window system: an empty call queued to the GUI thread ends that
// wait, so the outcome is told at once.
void WakeGuiThread() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
    }
}

}  // namespace

PlaylistSnapshot TakePlaylistSnapshot() {
    PlaylistSnapshot snapshot;
    snapshot.reserve(static_cast<size_t>(Playlist.Count()));
    for (const PlaylistEntry& entry : Playlist) {
        snapshot.push_back({entry.Path, entry.Title, entry.Length});
    }
    return snapshot;
}

void AbandonPlaylistSave() {
    SaveThreadState& state = SaveThread();
    if (!state.thread.joinable()) return;
    state.thread.request_stop();
    state.thread.join();
}

void WaitForPlaylistSave() {
    SaveThreadState& state = SaveThread();
    if (state.thread.joinable()) state.thread.join();
}

void StartPlaylistSave(const std::string& file) {
    AbandonPlaylistSave();
    SaveThreadState& state = SaveThread();
    state.thread = std::jthread([snapshot = TakePlaylistSnapshot(), file,
                                 appFolder = Runtime.AppFolder](std::stop_token stop) {
        PlsSaveResult result = WritePlsPlaylist(file, snapshot, appFolder, stop);
        if (result.outcome == PlsSaveResult::Outcome::Abandoned) return;
        SaveThreadState& done = SaveThread();
        {
            std::lock_guard lock(done.mutex);
            done.finished = std::move(result);
            done.anyFinished.store(true, std::memory_order_release);
        }
        WakeGuiThread();
    });
}

std::optional<PlsSaveResult> TakeFinishedPlaylistSave() {
    SaveThreadState& state = SaveThread();
    if (!state.anyFinished.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(state.mutex);
    state.anyFinished.store(false, std::memory_order_relaxed);
    return std::exchange(state.finished, std::nullopt);
}

void ResetSaveThread() {
    // Finished, not abandoned: the program's end comes through here, and a save the user
    // asked for must not be lost to it.
    WaitForPlaylistSave();
    TakeFinishedPlaylistSave();
}
