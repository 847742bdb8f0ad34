#include <gtest/gtest.h>

#include "core/SystemChecks.h"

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

TEST(KernelCheck, ThisMachinePasses) { EXPECT_TRUE(KernelReleaseSupported(RunningKernelRelease())); }

}  // namespace
