// The kernel check and the single-instance lock's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SystemChecks.h"
#include "support/OtherUsersFolders.h"
#include "support/TempHome.h"

namespace {

TEST(KernelCheck, OldKernelsAreRefusedAndUnknownOnesPass) {
    const struct {
        const char* release;
        bool supported;
    } cases[] = {
        {"6.1.0-18-amd64", true}, {"3.2.0", true},       {"3.10.108", true}, {"4.19.0-rt", true},
        {"3.1.10", false},        {"2.6.32-754.el6", false}, {"3.0", false}, {"2.4.37", false},
        {"", true},               {"weird", true},       {"10.0", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KernelReleaseSupported(c.release), c.supported) << c.release;
    }
}

TEST(KernelCheck, ParserReadsMajorAndMinor) {
    KernelVersion version;
    ASSERT_TRUE(ParseKernelRelease("5.15.0-91-generic", version));
    EXPECT_EQ(version.major, 5);
    EXPECT_EQ(version.minor, 15);
    EXPECT_FALSE(ParseKernelRelease("5", version));
    EXPECT_FALSE(ParseKernelRelease("x.1", version));
}

// The only test of this program that takes the lock: the lock is held for the process's life.
// Root gives both folders to another user. Anyone else has root's own folders: /tmp, which
// everyone may write, as the runtime folder, and / as the folder the fallback would be made in.
TEST(SingleInstanceLock, NeverLivesInAFolderAnotherUserOwns) {
    testsupport::TempHome home;
    const std::string lockName = "vesk-lock-test-" + std::to_string(getpid());
    std::string runtime = home.Path("runtime-of-another");
    std::string fallback = home.Path("tmp/vesk-" + std::to_string(getuid()));
    if (testsupport::CanGiveFoldersAway()) {
        ASSERT_TRUE(testsupport::MakeFolderOfAnotherUser(runtime));
        ASSERT_TRUE(testsupport::MakeFolderOfAnotherUser(fallback));
    } else {
        runtime = "/tmp";
        home.SetVariable("TMPDIR", "/");
        fallback = "/vesk-" + std::to_string(getuid());
    }
    home.SetVariable("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(AcquireSingleInstanceLock(lockName));
    for (const std::string& folder : {runtime, fallback}) {
        const std::string lock = folder + "/" + lockName + ".lock";
        EXPECT_FALSE(testsupport::PathExists(lock)) << lock;
        unlink(lock.c_str());
    }
}

TEST(KernelCheck, ThisMachinePasses) { EXPECT_TRUE(KernelReleaseSupported(RunningKernelRelease())); }

}  // namespace
