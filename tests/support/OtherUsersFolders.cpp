// Folders of another user: made by root, or found on the system by anyone else.
#include "support/OtherUsersFolders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Folders Debian keeps closed to all but their owner.
constexpr const char* kClosedSystemFolders[] = {"/root", "/var/cache/ldconfig", "/lost+found",
                                                "/var/lib/apt/lists/partial"};
constexpr mode_t kOthersAccess = 077;

}  // namespace

bool CanGiveFoldersAway() { return geteuid() == 0; }

bool MakeFolderOfAnotherUser(const std::string& folder) {
    if (!CanGiveFoldersAway()) return false;
    if (mkdir(folder.c_str(), 0700) != 0) return false;
    return chown(folder.c_str(), kOtherUserId, kOtherUserId) == 0;
}

std::optional<std::string> ClosedFolderOfAnotherUser() {
    for (const char* folder : kClosedSystemFolders) {
        struct stat info {};
        if (lstat(folder, &info) != 0 || !S_ISDIR(info.st_mode)) continue;
        if (info.st_uid != geteuid() && (info.st_mode & kOthersAccess) == 0) return folder;
    }
    return std::nullopt;
}

}  // namespace testsupport
