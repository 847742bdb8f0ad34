// The kernel check and the single-instance lock's folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/SystemChecks.h"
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
TEST(SingleInstanceLock, NeverLivesInAFolderAnotherUserOwns) {
    testsupport::TempHome home;
    const uid_t otherUser = 65534;
    const std::string fallback = home.Path("tmp/vesk-" + std::to_string(getuid()));
    for (const std::string& folder : {home.Path("runtime"), fallback}) {
        mkdir(folder.c_str(), 0700);
        ASSERT_EQ(chown(folder.c_str(), otherUser, otherUser), 0);
    }
    EXPECT_TRUE(AcquireSingleInstanceLock("vesk-lock-test"));
    EXPECT_FALSE(testsupport::PathExists(home.Path("runtime/vesk-lock-test.lock")));
    EXPECT_FALSE(testsupport::PathExists(fallback + "/vesk-lock-test.lock"));
}

TEST(KernelCheck, ThisMachinePasses) { EXPECT_TRUE(KernelReleaseSupported(RunningKernelRelease())); }

}  // namespace
