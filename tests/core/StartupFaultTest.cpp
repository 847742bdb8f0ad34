// The real player when the toolkit itself fails while starting.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr int kFaultExitStatus = 70;

// Qt aborts when the platform plug-in it is told to use does not exist. The dialog cannot come
// up on that platform either, so the report must reach standard error.
TEST(StartupFault, AFaultWhileTheToolkitStartsIsReported) {
    testsupport::TempHome home;
    const std::string output = home.Path("output");
    testsupport::ChildProcess player({std::string(VESK_BIN_DIR) + "/vesk"},
                                     {{"QT_QPA_PLATFORM", "no-such-platform"}}, output);
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(kFaultExitStatus))
        << "signal " << player.TermSignal().value_or(0);
    EXPECT_THAT(testsupport::ReadFile(output),
                ::testing::HasSubstr("Executable: vesk\r\nError code: 0x40000015\r\n"));
}

}  // namespace
