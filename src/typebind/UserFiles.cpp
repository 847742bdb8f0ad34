// Making folders, replacing files atomically and running helper programs without output.
#include "typebind/UserFiles.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, passed to posix_spawnp so that each helper program inherits the
// caller's variables.
extern char** environ;

namespace typebind {
namespace {

// Folders made by MakeFolders are open to their owner only.
constexpr mode_t kNewFolderMode = 0700;
// Masks st_mode down to the permission bits, including setuid, setgid and sticky, and drops the
// file-type bits so that fchmod gets only a mode.
constexpr mode_t kPermissionBits = 07777;

// Owns one descriptor and closes it on destruction. Close sets the field to -1 before closing, so
// the destructor after an explicit Close does nothing, and Close with nothing open reports
// success.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || close(fd) == 0;
    }

private:
    int fd_;
};

// The file-actions list may fail to initialise, so it is destroyed only when init succeeded, and
// callers must check Ready before using it.
class SpawnActions {
public:
    SpawnActions() { ready_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ready_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    bool Ready() const { return ready_; }
    posix_spawn_file_actions_t* Get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ready_ = false;
};

// The file a write to `path` must replace: the end of its chain of links, or `path` itself.
std::string WriteTarget(const std::string& path) {
    struct stat info {};
    // A path that does not exist or is not a link is written as it stands.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    // realpath resolves the whole chain of links. When it fails, for example on a link to nothing,
    // the path itself is returned and the rename then replaces the link.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// Loops because write may take only part of the bytes; EINTR is retried, and a zero-byte write
// counts as failure so the loop cannot spin.
bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool MakeFolders(const std::string& path) {
    // The search starts at index 1 so a leading "/" never yields an empty first part. For
    // "/home/u/x" this makes "/home", "/home/u" and then "/home/u/x", the last when find returns
    // npos.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is accepted even when the part is a plain file; the final stat decides whether
        // the whole path ended up a folder. An empty path skips every mkdir and fails at that
        // stat.
        if (!part.empty() && mkdir(part.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> ReadFileIfPresent(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of helper programs spawned while it is open.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // errno is read before the FileDescriptor destructor runs, and with -1 that destructor calls
    // nothing, so the open error is what is tested.
    if (fd.Get() < 0) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        // End of file. An existing empty file also gives "", the same result as an absent one.
        if (n == 0) return bytes;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool ReplaceFile(const std::string& path, const std::string& bytes, mode_t newFileMode) {
    // The temporary file is made beside the resolved target, not beside the link, because rename
    // only replaces atomically within one file system.
    const std::string target = WriteTarget(path);
    struct stat existing {};
    // mkstemp creates the file with mode 0600, so the chosen mode is always applied afterwards by
    // fchmod.
    const mode_t mode =
        stat(target.c_str(), &existing) == 0 ? (existing.st_mode & kPermissionBits) : newFileMode;
    // mkstemp overwrites the six X characters in place, which is why the name is built in a
    // writable string.
    std::string name = target + ".XXXXXX";
    FileDescriptor fd(mkstemp(name.data()));
    if (fd.Get() < 0) return false;
    // Contents and mode are written and flushed to disk before the rename, so the name never
    // points at a file whose bytes are not yet stored.
    bool ok = WriteAll(fd.Get(), bytes) && fchmod(fd.Get(), mode) == 0 && fsync(fd.Get()) == 0;
    // Close runs even after a failed write, and a failing close fails the whole replacement.
    ok = fd.Close() && ok;
    ok = ok && std::rename(name.c_str(), target.c_str()) == 0;
    // After a successful rename the temporary name no longer exists, so it is removed only on
    // failure.
    if (!ok) unlink(name.c_str());
    return ok;
}

bool RunQuietly(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    SpawnActions actions;
    if (!actions.Ready()) return false;
    // All three standard streams of the child go to /dev/null: stdin opened read-only, stdout and
    // stderr write-only.
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        const int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        if (posix_spawn_file_actions_addopen(actions.Get(), fd, "/dev/null", flags, 0) != 0) {
            return false;
        }
    }
    std::vector<char*> args;
    // The exec interface takes char*, but argv's strings stay unchanged and alive until the child
    // has been spawned.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks args[0] up on PATH.
    if (posix_spawnp(&pid, args[0], actions.Get(), nullptr, args.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    // An interrupted wait is retried; any other wait error counts as failure.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    // A child killed by a signal, or one exiting with a nonzero status, is a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace typebind
