// Finding and removing the save files that an unfinished save left behind.
#include "playlist/StaleSaves.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr size_t kSaveFileSuffixLength = 6;

// Taken while the program is loaded, before anything can save. File systems stamp files from
// the coarse clock, which lags the precise one by up to a tick (about 4 ms): measured on the
// precise clock, a file written just after the start could look older than the process.
const timespec startedAt = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool IsLetterOrDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool Before(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

}  // namespace

bool IsSaveFileName(std::string_view name) {
    if (!name.starts_with(kSaveFilePrefix)) return false;
    const std::string_view suffix = name.substr(kSaveFilePrefix.size());
    if (suffix.size() != kSaveFileSuffixLength) return false;
    for (const char c : suffix) {
        if (!IsLetterOrDigit(c)) return false;
    }
    return true;
}

bool IsStaleSaveFile(const struct stat& info, uid_t user, timespec started) {
    return S_ISREG(info.st_mode) && info.st_uid == user && Before(info.st_mtim, started);
}

void RemoveStaleSaveFiles(const std::string& folder, uid_t user, timespec started) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return;
    const int dirFd = ::dirfd(dir.get());
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsSaveFileName(entry->d_name)) continue;
        // Judged within the folder as the entry itself: a link is not followed.
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (IsStaleSaveFile(info, user, started)) stale.emplace_back(entry->d_name);
    }
    // Removed once the listing is done: a listing that changes under it may skip names.
    for (const std::string& name : stale) ::unlinkat(dirFd, name.c_str(), 0);
}

timespec ProcessStartTime() { return startedAt; }
