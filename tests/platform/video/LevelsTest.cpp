// The conversions of decibels, balance and nanoseconds.
#include <gtest/gtest.h>

#include "platform/video/Levels.h"

namespace video {
namespace {

// The tolerance is relative, one part in 10,000 of the expected factor. The cases fit 10^(dB/20):
// -20 dB gives 0.1 and -6 dB gives about 0.50119.
TEST(Levels, DecibelsBecomeLinearFactors) {
    struct Case { double db; double linear; };
    const Case cases[] = {{0, 1.0}, {-20, 0.1}, {-40, 0.01}, {-6, 0.50119}, {-84, 6.3096e-5}};
    for (const Case& c : cases) EXPECT_NEAR(DbToLinear(c.db), c.linear, c.linear * 1e-4) << c.db;
}

TEST(Levels, BalanceAttenuatesTheOtherSideByItsPercentInDecibels) {
    struct Case { int percent; double panorama; };
    // The panorama is one minus the linear factor of minus the percent in decibels, with the
    // percent's sign. For 20 that is 1 - 0.1 = 0.9, for 6 it is 1 - 0.50119, and for 100 it is 1 -
    // 1e-5.
    const Case cases[] = {{0, 0.0}, {20, 0.9}, {-20, -0.9}, {40, 0.99}, {100, 1.0 - 1e-5},
                          {-100, -(1.0 - 1e-5)}, {6, 1.0 - 0.50119}};
    for (const Case& c : cases) EXPECT_NEAR(BalanceToPanorama(c.percent), c.panorama, 1e-5) << c.percent;
}

TEST(Levels, NanosecondsTruncateToMilliseconds) {
    EXPECT_EQ(NsToMs(0), 0);
    // Truncation rather than rounding: 1,999,999 ns is just under 2 ms and gives 1.
    EXPECT_EQ(NsToMs(1999999), 1);
    EXPECT_EQ(NsToMs(3725000000000LL), 3725000);
    EXPECT_EQ(NsToMs(-1), 0);  // unknown
}

}  // namespace
}  // namespace video
