// Finding and making folders only this user can reach, for the player's data and its lock.
#include "PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Owner read, write and enter only.
constexpr mode_t kPrivateFolderMode = 0700;
// The group and other bits; any one of them set makes a folder not private.
constexpr mode_t kOthersAccess = 077;
constexpr char kDefaultTempParent[] = "/tmp";

// A trailing slash would make lstat follow a symbolic link.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string WithTrailingSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

std::string TempParent() {
    const char* tmp = std::getenv("TMPDIR");
    // TMPDIR counts only when absolute: "/var/tmp//" becomes "/var/tmp"; an empty or relative
    // value falls back to /tmp.
    return (tmp && *tmp == '/') ? WithoutTrailingSlashes(tmp) : kDefaultTempParent;
}

// Per user, so uid 1000 gives "/tmp/vesk-1000".
std::string SharedFallback() { return TempParent() + "/vesk-" + std::to_string(getuid()); }

// Made once per run: every caller must see the same folder.
std::string& FreshFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

bool IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    // lstat does not follow a symbolic link, so a link to a directory fails S_ISDIR.
    if (folder.empty() || lstat(WithoutTrailingSlashes(folder).c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & kOthersAccess) == 0;
}

bool EnsurePrivateFolder(const std::string& folder) {
    const std::string path = WithoutTrailingSlashes(folder);
    // EEXIST is accepted because the existing entry is then judged by IsPrivateFolder: another
    // user's folder, or one with mode 0755, fails.
    if (mkdir(path.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) return false;
    return IsPrivateFolder(path);
}

std::optional<std::string> SharedPrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder must be absolute and pass every check, else the per-user fallback is
    // tried.
    if (runtime && *runtime == '/' && IsPrivateFolder(runtime)) return WithTrailingSlash(runtime);
    const std::string fallback = SharedFallback();
    if (EnsurePrivateFolder(fallback)) return WithTrailingSlash(fallback);
    return std::nullopt;
}

std::string UserTempFolder() {
    if (auto shared = SharedPrivateFolder()) return *shared;
    std::string& fresh = FreshFolder();
    // The fresh folder is reused while it still passes the checks, and made anew when it is empty
    // or gone.
    if (!IsPrivateFolder(fresh)) {
        std::string pattern = SharedFallback() + "-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
        // buffer.
        name.push_back('\0');
        // A failure stores "", which fails IsPrivateFolder, so the next call tries again.
        fresh = mkdtemp(name.data()) ? WithTrailingSlash(name.data()) : std::string();
    }
    return fresh;
}

void ForgetFreshPrivateFolder() { FreshFolder().clear(); }
