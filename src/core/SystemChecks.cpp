// The kernel version check and the single-instance lock of start-up.
#include "SystemChecks.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "PrivateFolder.h"

namespace {

struct InstanceLockState {
    // Held open until the process ends (or the player layer's reset); the kernel drops the
    // lock when the process dies, crash or not. -1: no lock held.
    int lockFd = -1;
};
InstanceLockState instanceLock;

}  // namespace

bool ParseKernelRelease(const std::string& release, KernelVersion& version) {
    int major = 0;
    int minor = 0;
    if (std::sscanf(release.c_str(), "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0) {
        return false;
    }
    version = {major, minor};
    return true;
}

bool KernelReleaseSupported(const std::string& release) {
    KernelVersion version;
    if (!ParseKernelRelease(release, version)) return true;
    if (version.major != kOldestKernel.major) return version.major > kOldestKernel.major;
    return version.minor >= kOldestKernel.minor;
}

std::string RunningKernelRelease() {
    utsname names{};
    return uname(&names) == 0 ? names.release : "";
}

bool AcquireSingleInstanceLock(const std::string& exeName) {
    if (instanceLock.lockFd >= 0) return true;
    // In a folder another user can reach, that user could hold the lock and keep the player
    // from starting: without a private shared folder there is no guard.
    const auto folder = SharedPrivateFolder();
    if (!folder) return true;
    const std::string path = *folder + exeName + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a usable lock file the guard cannot work; better to run than to refuse.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    instanceLock.lockFd = fd;
    return true;
}

void ReleaseSingleInstanceLock() {
    if (instanceLock.lockFd < 0) return;
    close(instanceLock.lockFd);
    instanceLock = {};
}
