// Real player processes on a private X display.
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ChildProcess;

// VESK_BIN_DIR comes from the build and names the folder holding the built player.
const std::string kPlayer = std::string(VESK_BIN_DIR) + "/vesk";

// True while some process holds the lock file.
bool LockHeld(const std::string& path) {
    // A missing lock file counts as not held. If the non-blocking exclusive flock fails, another
    // process holds it; if it succeeds, closing the descriptor gives the lock back.
    const int fd = open(path.c_str(), O_RDWR);
    if (fd < 0) return false;
    const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override {
        // These tests need a real X display; without Xvfb they are skipped instead of failed.
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
    }

    // argv[0] is the program path itself. emplace does not replace a key the caller already gave,
    // so callers can override these platform and audio defaults.
    std::unique_ptr<ChildProcess> StartPlayer(const std::string& program,
                                              const std::vector<std::string>& args = {},
                                              std::map<std::string, std::string> env = {}) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        env.emplace("QT_QPA_PLATFORM", "xcb");
        env.emplace("SDL_AUDIODRIVER", "dummy");
        return std::make_unique<ChildProcess>(argv, env);
    }

    std::string LockFile(const std::string& exeName) {
        // The lock is named after the executable under the test home's runtime folder, which lets
        // a renamed copy hold a lock of its own.
        return home.Path("runtime/" + exeName + ".lock");
    }

    testsupport::TempHome home;
    testsupport::XvfbSession display;
};

TEST_F(SingleInstance, SecondStartLeavesSilentlyAndTouchesNothing) {
    auto first = StartPlayer(kPlayer);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk")); }, 20s));

    // The second start gets its own config folder: whatever it wrote would show there.
    const std::string otherConfig = home.Path("other-config");
    // The second start is given a file to open, yet it must exit with status 0, create no config
    // folder and leave the first instance running.
    auto second = StartPlayer(kPlayer, {"/music/song.mp3"}, {{"XDG_CONFIG_HOME", otherConfig}});
    EXPECT_EQ(second->WaitForExit(20s), std::optional<int>(0));
    EXPECT_FALSE(testsupport::PathExists(otherConfig));
    EXPECT_TRUE(first->Running());
}

TEST_F(SingleInstance, ACopyUnderAnotherNameStartsAlongside) {
    const std::string copy = home.Path("vesk-copy");
    std::filesystem::copy_file(kPlayer, copy);
    auto first = StartPlayer(kPlayer);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk")); }, 20s));
    auto other = StartPlayer(copy);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk-copy")); }, 20s));
    EXPECT_TRUE(other->Running());
}

TEST_F(SingleInstance, ACrashedFirstInstanceDoesNotLockThePlayerOut) {
    auto first = StartPlayer(kPlayer);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk")); }, 20s));
    // SIGKILL gives the player no chance to clean up. The kernel drops a flock when its holder
    // dies, so the next start can take the lock even though the lock file remains.
    first->Kill(SIGKILL);
    first->WaitForExit(5s);
    auto again = StartPlayer(kPlayer);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk")); }, 20s));
    // The pause lets the new instance show that it stays running after taking the lock instead of
    // quitting.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(again->Running());
}

TEST_F(SingleInstance, EndsWhenTheSystemTellsItTo) {
    const std::string tone = std::string(VESK_FIXTURES_DIR) + "/e2e/tone-12s.ogg";
    auto player = StartPlayer(kPlayer, {tone});
    ASSERT_TRUE(testsupport::WaitUntil([&] { return LockHeld(LockFile("vesk")); }, 20s));
    // Give the audio library time to start: it must not take the signal for itself.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(player->Running());
    player->Kill(SIGTERM);
    player->WaitForExit(10s);
    // TermSignal must report SIGTERM, so the player ended by that signal and not by an exit status
    // of its own.
    EXPECT_EQ(player->TermSignal(), std::optional<int>(SIGTERM));
}

TEST_F(SingleInstance, StartsAndKeepsTheSettingsKey) {
    auto player = StartPlayer(kPlayer);
    // The key must appear while the player is running, and the player must still be running
    // afterwards.
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] { return registry::KeyExists(registry::Root::CurrentUser, "Software\\Vesk"); }, 20s));
    EXPECT_TRUE(player->Running());
}

}  // namespace
