// Finding companion files beside the running executable or in its installed tree.
#include "platform/install/InstalledPaths.h"

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace install {
namespace {

// stat follows symbolic links, so a link to a regular file counts; a folder of that name, or any
// stat failure, reads as no file.
bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// "/usr/bin/../lib/vesk/x" reads as "/usr/lib/vesk/x" where a program shows the path.
std::string Normal(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

std::string RunningExecutablePath() {
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length; one byte is
    // held back, and a failure (-1) or an empty result gives "".
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string RunningExecutableFolder() {
    const std::string path = RunningExecutablePath();
    // Keeps everything up to the last slash: "/opt/app/bin/player" gives "/opt/app/bin/"; for ""
    // rfind gives npos, and npos + 1 wraps to 0, so the result is "".
    return path.substr(0, path.rfind('/') + 1);
}

std::string CompanionFolderFromBin() { return VESK_COMPANION_FOLDER_FROM_BIN; }

std::string DataFolderFromBin() { return VESK_DATA_FOLDER_FROM_BIN; }

std::string FindCompanion(const std::string& executableFolder, const std::string& fileName) {
    const std::string beside = executableFolder + fileName;
    if (IsFile(beside)) return beside;
    const std::string installed = Normal(executableFolder + CompanionFolderFromBin() + fileName);
    return IsFile(installed) ? installed : beside;
}

std::string CompanionPath(const std::string& fileName) {
    return FindCompanion(RunningExecutableFolder(), fileName);
}

}  // namespace install
