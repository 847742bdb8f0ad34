// The checks start-up makes first: the kernel, and one instance per program file name.
#pragma once
#include <string>

struct KernelVersion {
    int major = 0;
    int minor = 0;
};

constexpr KernelVersion kOldestKernel{3, 2};

// "6.1.0-18-amd64" -> {6, 1}; false when the text does not start with "N.N".
bool ParseKernelRelease(const std::string& release, KernelVersion& version);
// True unless the release names a kernel older than kOldestKernel (an unrecognised one passes).
bool KernelReleaseSupported(const std::string& release);
// The running kernel's release text.
std::string RunningKernelRelease();

// Takes the single-instance lock for `exeName` in the per-user shared private folder
// (PrivateFolder.h) and holds it for the rest of the process. False when another live process
// holds it; true without a lock when there is no such folder.
bool AcquireSingleInstanceLock(const std::string& exeName);
// Lets go of the lock, as before start-up; nothing when none is held.
void ReleaseSingleInstanceLock();
