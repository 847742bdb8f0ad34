// The real program under a private X display: the question is answered by keyboard.
#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using registry::Root;
using testsupport::ChildProcess;
using ::testing::HasSubstr;

// The box gets 15 seconds to appear and the program 30 to end. A key is pressed at most 5 times,
// each followed by up to 2 seconds of waiting for the box to close.
constexpr int kBoxTimeoutMs = 15000;
constexpr std::chrono::seconds kExitTimeout{30};
constexpr int kKeyAttempts = 5;
constexpr std::chrono::seconds kBoxCloseTimeout{2};

std::optional<std::string> StringAt(Root root, const std::string& key, const std::string& name) {
    const auto value = registry::ReadValue(root, key, name);
    if (!value || value->type != registry::ValueType::String) return std::nullopt;
    return value->text;
}

// Every path under the root maps to its contents, or to "<folder>" for anything that is not a
// regular file. Equal snapshots therefore mean nothing was added, removed or changed. The
// directory iterator throws if the root does not exist.
std::map<std::string, std::string> Snapshot(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string path = entry.path().string();
        entries[path] = entry.is_regular_file() ? testsupport::ReadFile(path) : "<folder>";
    }
    return entries;
}

// home is declared before display, so the display is stopped and DISPLAY restored before the
// home's variables are put back.
class TypebindProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!display.Ready()) GTEST_SKIP() << "Xvfb could not start";
        // The desktop is asked the generic way, whatever session runs the tests.
        for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"}) {
            home.SetVariable(variable, std::nullopt);
        }
        // Another folder than the build's, with a blank in its name.
        folder = home.Path("Other Tools/");
        // Running a copy from elsewhere shows where the entries point: the expected player path is
        // this folder plus "vesk", not the build folder.
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(VESK_BIN_DIR) + "/typebind", folder + "typebind");
    }

    std::unique_ptr<ChildProcess> StartTypebind() {
        // QT_QPA_PLATFORM=xcb asks Qt for the X backend, overriding the offscreen default that the
        // test main sets, so the box appears on the Xvfb display; the program's output goes to
        // typebind-output.txt.
        return std::make_unique<ChildProcess>(std::vector<std::string>{folder + "typebind"},
                                              std::map<std::string, std::string>{
                                                  {"QT_QPA_PLATFORM", "xcb"}},
                                              home.Path("typebind-output.txt"));
    }

    // Finds the question box and presses a key in it; presses again while the box stays,
    // in case the key came before the box could take it.
    void Answer(ChildProcess& typebind, const std::string& key) {
        const auto box = display.FindWindow("Association", kBoxTimeoutMs);
        ASSERT_TRUE(box.has_value()) << "no box titled Association";
        // If every attempt passes with the box still open, the loop simply ends, and the exit
        // check that follows reports the failure.
        for (int attempt = 0; attempt < kKeyAttempts && typebind.Running(); ++attempt) {
            testsupport::RunAndCapture({"/usr/bin/xdotool", "windowfocus", "--sync", *box});
            // --clearmodifiers releases any held modifier first, so the press arrives as exactly
            // the combination named.
            testsupport::RunAndCapture({"/usr/bin/xdotool", "key", "--clearmodifiers", key});
            // A timeout of 0 makes FindWindow look once, so this waits up to kBoxCloseTimeout for
            // the box to disappear.
            if (testsupport::WaitUntil([&] { return !display.FindWindow("Association", 0); },
                                       kBoxCloseTimeout)) {
                return;
            }
        }
    }

    void ExpectCleanExit(ChildProcess& typebind) {
        const auto status = typebind.WaitForExit(kExitTimeout);
        ASSERT_TRUE(status.has_value()) << "typebind did not end";
        EXPECT_EQ(*status, 0);
    }

    testsupport::TempHome home;
    testsupport::XvfbSession display;
    std::string folder;
};

TEST_F(TypebindProcessTest, YesPointsEveryEntryAtThePlayerInTypebindsFolder) {
    auto typebind = StartTypebind();
    Answer(*typebind, "alt+y");
    // After the answer nothing more is shown until the program ends.
    bool showedMore = false;
    // Polls until the program ends. Any visible window owned by its process after the answer sets
    // showedMore, and once set it stays true.
    testsupport::WaitUntil(
        [&] {
            if (!typebind->Running()) return true;
            showedMore = showedMore || !testsupport::RunAndCapture(
                                           {"/usr/bin/xdotool", "search", "--onlyvisible", "--pid",
                                            std::to_string(typebind->Pid())})
                                           .empty();
            return false;
        },
        kExitTimeout);
    EXPECT_FALSE(showedMore);
    ExpectCleanExit(*typebind);
    const std::string player = folder + "vesk";
    EXPECT_EQ(StringAt(Root::ClassesRoot, "Applications\\vesk\\shell\\Play in Vesk\\command", ""),
              "\"" + player + "\" \"%1\"");
    // Every extension checked gets its own "<ext>_auto_file" class, with the icon at index 1 of
    // the player.
    for (const char* e : {"mp3", "avi", "xm", "wmv"}) {
        EXPECT_EQ(StringAt(Root::ClassesRoot, "." + std::string(e), ""),
                  std::string(e) + "_auto_file");
        EXPECT_EQ(StringAt(Root::ClassesRoot, std::string(e) + "_auto_file\\DefaultIcon", ""),
                  player + ",1");
    }
    // The entry lands under the data home's applications folder, and xdg-mime, reading the same
    // home, must report the player as the default.
    EXPECT_THAT(testsupport::ReadFile(home.Path("data/applications/vesk.desktop")),
                HasSubstr("\nExec=\"" + player + "\" %F\n"));
    EXPECT_THAT(testsupport::RunAndCapture({"/usr/bin/xdg-mime", "query", "default", "audio/mpeg"}),
                HasSubstr("vesk.desktop"));
}

TEST_F(TypebindProcessTest, NoEndsWithoutWritingAnything) {
    // Both folders are captured before the start, so even files the program might only rewrite
    // with the same content are compared afterwards.
    const auto configBefore = Snapshot(home.Path("config"));
    const auto dataBefore = Snapshot(home.Path("data"));
    auto typebind = StartTypebind();
    Answer(*typebind, "alt+n");
    ExpectCleanExit(*typebind);
    EXPECT_EQ(Snapshot(home.Path("config")), configBefore);
    EXPECT_EQ(Snapshot(home.Path("data")), dataBefore);
}

// Unsetting QT_QPA_PLATFORM removes the offscreen default that the test main sets, so the program
// has no display of any kind. It must still exit with 0, and nothing anywhere under the home may
// change.
TEST(TypebindWithoutDisplayTest, EndsWithoutWritingAnything) {
    testsupport::TempHome home;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        home.SetVariable(variable, std::nullopt);
    }
    const auto before = Snapshot(home.Root());
    ChildProcess typebind({std::string(VESK_BIN_DIR) + "/typebind"});
    const auto status = typebind.WaitForExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "typebind did not end";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(Snapshot(home.Root()), before);
}

}  // namespace
