// Reading a PLS file's paths, and writing a playlist into it through a temporary file.
#include "playlist/PlsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "playlist/IniFile.h"
#include "playlist/StaleSaves.h"

namespace {

constexpr std::string_view kGroup = "playlist";
constexpr size_t kWriteChunkBytes = 64 * 1024;
// As many links as the system itself follows before giving up.
constexpr int kMaxLinkHops = 40;

// A temporary file that is removed unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(const std::string& target) {
        const size_t slash = target.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
        // Short, so that a target name of any allowed length still leaves room for it.
        path_ = folder + kSaveFilePattern;
        fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
        if (fd_ < 0) path_.clear();
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Closes the file and renames it over `target`; false when either fails.
    bool CommitAs(const std::string& target) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) return false;
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// Regular files only: a pipe or a device named like a playlist would block or never end.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(bytes).str();
}

// The process's file creation mask, read without changing it (umask() would race with other
// threads creating files).
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return 022;
}

// A symbolic link is written through, as a plain write to it would be.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save must replace: links are followed, dangling ones too, so that saving over a
// link writes its target instead of replacing the link. Nullopt for a link loop.
std::optional<std::string> ResolveTarget(const std::string& file) {
    std::string current = file;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) return current;
        target.resize(static_cast<size_t>(length));
        current = target.front() == '/' ? target : FolderOf(current) + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::string ErrorText(int error) {
    char buffer[256];
    return ::strerror_r(error, buffer, sizeof buffer);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

std::string WithoutLineBreaks(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

std::string PathAsWritten(const std::string& path, const std::string& appFolder) {
    if (path.size() >= 2 && path[0] == '.' && (path[1] == '/' || path[1] == '\\')) {
        return appFolder + path.substr(2);
    }
    return path;
}

// The playlist's pairs in the order they are written; fills `result` with what was skipped.
std::vector<std::pair<std::string, std::string>> PairsOf(const PlaylistSnapshot& entries,
                                                         const std::string& appFolder,
                                                         PlsSaveResult& result) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(entries.size() * 3 + 1);
    pairs.emplace_back("numberofentries", "");
    int n = 0;
    for (const SavedEntry& entry : entries) {
        if (HasLineBreak(entry.Path)) {
            result.skippedPaths.push_back(entry.Path);
            continue;
        }
        ++n;
        const std::string number = std::to_string(n);
        pairs.emplace_back("file" + number, PathAsWritten(entry.Path, appFolder));
        pairs.emplace_back("title" + number, WithoutLineBreaks(entry.Title));
        pairs.emplace_back("length" + number, WithoutLineBreaks(entry.Length));
    }
    pairs.front().second = std::to_string(n);
    result.written = n;
    return pairs;
}

bool WriteAll(int fd, std::string_view bytes, const std::stop_token& stop) {
    while (!bytes.empty()) {
        if (stop.stop_requested()) return false;
        const size_t chunk = std::min(bytes.size(), kWriteChunkBytes);
        const ssize_t done = ::write(fd, bytes.data(), chunk);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(done));
    }
    return true;
}

}  // namespace

int32_t ParsePlsInteger(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > INT32_MAX) {
            value = static_cast<int64_t>(INT32_MAX) + 1;  // saturates; digits may go on
        }
    }
    if (negative) return value > INT32_MAX ? INT32_MIN : static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

std::vector<std::string> ReadPlsFileList(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return {};
    const auto values = IniFile::Parse(*bytes).GroupValues(kGroup);
    auto count = values.find("numberofentries");
    const int32_t n = count == values.end() ? 0 : ParsePlsInteger(count->second);
    if (n <= 0) return {};
    // Only the keys present can name a file, so a huge count costs nothing extra.
    std::map<int32_t, std::string> files;
    for (const auto& [key, value] : values) {
        if (key.size() < 5 || key.compare(0, 4, "file") != 0) continue;
        std::string_view digits = std::string_view(key).substr(4);
        if (digits.front() == '0' || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const int64_t index = std::stoll(std::string(digits));
        if (index > n) continue;
        files.emplace(static_cast<int32_t>(index), value.substr(0, value.find('\0')));
    }
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (auto& [index, file] : files) paths.push_back(std::move(file));
    return paths;
}

PlsSaveResult WritePlsPlaylist(const std::string& file, const PlaylistSnapshot& entries,
                               const std::string& appFolder, std::stop_token stop) {
    PlsSaveResult result;
    if (file.empty()) return result;
    const auto failed = [&result](int error) {
        result.reason = ErrorText(error);
        return result;
    };
    const std::optional<std::string> resolved = ResolveTarget(file);
    if (!resolved) return failed(ELOOP);
    const std::string& target = *resolved;
    mode_t mode = 0666 & ~CurrentUmask();
    std::string existing;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) return failed(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        // A file nobody may write stays as it is, even for a user whom the system would let.
        if ((info.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            return failed(EACCES);
        }
        errno = 0;
        std::optional<std::string> bytes = ReadWholeFile(target);
        if (!bytes) return failed(errno != 0 ? errno : EIO);  // its other lines would be lost
        existing = std::move(*bytes);
        mode = info.st_mode & 07777;
    }

    IniFile ini = IniFile::Parse(existing);
    ini.SetGroupValues(kGroup, PairsOf(entries, appFolder, result));
    const std::string text = ini.Serialize();

    RemoveStaleSaveFiles(FolderOf(target), ::geteuid(), ProcessStartTime());
    TempFile temp(target);
    if (!temp.Ok()) return failed(errno);
    if (!WriteAll(temp.Fd(), text, stop) || ::fchmod(temp.Fd(), mode) != 0 ||
        ::fsync(temp.Fd()) != 0) {
        if (!stop.stop_requested()) return failed(errno);
        result.outcome = PlsSaveResult::Outcome::Abandoned;
        return result;
    }
    if (stop.stop_requested()) {
        result.outcome = PlsSaveResult::Outcome::Abandoned;
        return result;
    }
    if (!temp.CommitAs(target)) return failed(errno);
    result.outcome = PlsSaveResult::Outcome::Written;
    return result;
}
