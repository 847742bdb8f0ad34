// Reading a store file, and replacing it under its lock with leftovers of crashed writers removed.
#include "StoreFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace registry {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kLockFileMode = 0600;
constexpr char kTemporarySuffix[] = ".XXXXXX";  // mkstemp's pattern
constexpr size_t kTemporaryNameLetters = 6;
constexpr char kDamagedSuffix[] = ".damaged";
constexpr char kLockSuffix[] = ".lock";
constexpr size_t kReadChunkBytes = 64 * 1024;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

struct DirectoryCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

std::string BaseName(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The lock outlives every read-modify-write of the store; the kernel drops it with the process.
bool LockExclusively(int fd) {
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool IsTemporaryName(const std::string& name, const std::string& storeName) {
    if (name.size() != storeName.size() + 1 + kTemporaryNameLetters) return false;
    if (name.compare(0, storeName.size(), storeName) != 0 || name[storeName.size()] != '.') {
        return false;
    }
    for (size_t i = storeName.size() + 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) return false;
    }
    return true;
}

// Every writer holds the lock while its temporary file exists, so under the lock any file of
// that name is what a crashed writer left.
void RemoveStaleTemporaries(const std::string& folder, const std::string& storeName) {
    std::unique_ptr<DIR, DirectoryCloser> dir(opendir(folder.c_str()));
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir.get())) {
        if (IsTemporaryName(entry->d_name, storeName)) stale.emplace_back(entry->d_name);
    }
    for (const std::string& name : stale) unlink((folder + "/" + name).c_str());
}

bool WriteAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Readers see the old or the new file, never a part of one.
bool ReplaceFile(const std::string& storePath, const std::string& target,
                 const std::string& bytes) {
    std::string pattern = storePath + kTemporarySuffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    ok = ok && std::rename(name.data(), target.c_str()) == 0;
    if (!ok) unlink(name.data());
    return ok;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    std::string text;
    std::vector<char> chunk(kReadChunkBytes);
    for (;;) {
        const ssize_t n = read(fd.Get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(chunk.data(), static_cast<size_t>(n));
    }
}

}  // namespace

std::optional<ParsedStore> ReadStoreFile(const std::string& path) {
    const auto text = ReadWholeFile(path);
    if (!text) return std::nullopt;
    return ParseStore(*text);
}

bool UpdateStoreFile(const std::string& folder, const std::string& path,
                     const std::function<bool(Store&)>& change) {
    if (!MakeFolders(folder)) return false;
    FileDescriptor lock(
        open((path + kLockSuffix).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kLockFileMode));
    if (lock.Get() < 0 || !LockExclusively(lock.Get())) return false;
    RemoveStaleTemporaries(folder, BaseName(path));
    const auto text = ReadWholeFile(path);
    if (!text) return false;
    ParsedStore parsed = ParseStore(*text);
    // A damaged file already in the store's own form was written by a writer like this one,
    // which kept every line it could not place: there is nothing more to keep aside.
    const bool keepCopy = parsed.damaged && FormatStore(parsed.store) != *text;
    if (!change(parsed.store)) return true;
    if (keepCopy && !ReplaceFile(path, path + kDamagedSuffix, *text)) return false;
    return ReplaceFile(path, path, FormatStore(parsed.store));
}

}  // namespace registry
