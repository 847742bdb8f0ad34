// The runtime record and the core globals, embedded files, and the releases End runs.
#include "RuntimeVars.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "PrivateFolder.h"
#include "platform/ui/MessageBox.h"

// These starting values are the ones ResetRuntime puts back.
RuntimeRecord Runtime;
int Volume = kVolumeAtStart;
int Balance = 0;
int Event = 0;
int EventWindow = 0;
QPoint CursorPos;

namespace {

constexpr mode_t kEmbeddedFileMode = 0600;

std::vector<std::function<void()>>& Releases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

// Partial writes continue from where they stopped and EINTR retries; a zero or failed write gives
// false.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void FillRuntimeRecord(const std::string& exePath) {
    Runtime.Version = "1.04";
    Runtime.ProductName = "Vesk";
    Runtime.PlayState = StateNothingPlayed;
    Runtime.StayOnTop = 0;
    Runtime.Muted = 0;
    Runtime.PositionDragging = 0;
    Runtime.QuitRequested = 0;
    Runtime.CurrentIndex = 0;
    Runtime.Channel = 0;
    Runtime.VideoFullScreen = 0;
    Runtime.Shuffle = 0;
    Runtime.RepeatAll = 0;
    Runtime.RepeatHover = 0;
    Runtime.ShuffleHover = 0;
    Runtime.MuteHover = 0;
    Runtime.LastEvent = 0;
    const size_t slash = exePath.rfind('/');
    // "/opt/vesk/vesk" gives AppFolder "/opt/vesk/" and ExeName "vesk"; a bare "vesk" gives "./"
    // and "vesk".
    Runtime.AppFolder = slash == std::string::npos ? "./" : exePath.substr(0, slash + 1);
    Runtime.ExeName = slash == std::string::npos ? exePath : exePath.substr(slash + 1);
    Runtime.ExePath = Runtime.AppFolder + Runtime.ExeName;
    Runtime.CompanyName = "Mirefold";
    const std::string privateFolder = UserTempFolder();
    // Empty when no private folder exists; otherwise a subfolder named by product and version
    // inside it, with a trailing "/".
    Runtime.TempFolder = privateFolder.empty()
                             ? std::string()
                             : privateFolder + Runtime.ProductName + " v" + Runtime.Version + "/";
    Runtime.SettingsKey = "HKEY_CURRENT_USER\\Software\\" + Runtime.ProductName;
}

int WriteEmbeddedFile(const std::string& folder, const std::string& fileName,
                      const unsigned char* begin, const unsigned char* end) {
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Only one level is created, and it must be private, or nothing is written.
    if (!EnsurePrivateFolder(dir)) return 0;
    const std::string path = dir + "/" + fileName;
    // O_NOFOLLOW refuses a symbolic link at the final name, O_TRUNC replaces an older copy, and
    // mode 0600 applies only when the file is created.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                        kEmbeddedFileMode);
    if (fd < 0) return 0;
    WriteAll(fd, begin, static_cast<size_t>(end - begin));
    close(fd);
    return 0;
}

std::string TempFileToLoad(const std::string& fileName) {
    // The folder is checked again on every load; "" when it is gone or no longer private.
    return IsPrivateFolder(Runtime.TempFolder) ? Runtime.TempFolder + fileName : std::string();
}

int FileExists(const std::string& path) {
    // Taken literally: a pattern would make one playlist line walk the whole disk.
    struct stat info {};
    // An empty path gives 0 without calling stat; stat follows links, so a link to an existing
    // file counts.
    return !path.empty() && stat(path.c_str(), &info) == 0 ? 1 : 0;
}

void ShowAppError(const std::string& text) {
    ui::MessageRequester(Runtime.ProductName + ": Application error", text, ui::BoxIcon::Error,
                         ui::BoxButtons::Ok);
}

void AtEnd(std::function<void()> release) { Releases().push_back(std::move(release)); }

// Releases run newest first, and each is popped before it runs, so one that calls ReleaseAll again
// is not run twice.
void ReleaseAll() {
    auto& releases = Releases();
    while (!releases.empty()) {
        auto release = std::move(releases.back());
        releases.pop_back();
        release();
    }
}

void End() {
    ReleaseAll();
    // The process exits with status 0 only after every release has run.
    std::exit(0);
}
