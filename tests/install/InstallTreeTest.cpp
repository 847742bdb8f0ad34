// The installed tree: its files, the desktop's validators and the player's companions found.
// Where its files lie, what the desktop's validators say, and the installed player finding
// its companions (the fault dialog with a source line, a video).
#include <QImage>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "errors/ScriptedSmtpServer.h"
#include "platform/registry/Registry.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"
#include "support/XvfbSession.h"

namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::ChildProcess;
using testsupport::WaitUntil;

// Not the configured prefix: the tree must find its files wherever it is put.
constexpr char kPrefix[] = "/opt/vesk-test";
constexpr int kIconSizesPx[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kFaultExitStatus = 70;
// The dialog's "&Send bug report" button (140,150 120x27), in window coordinates.
constexpr int kSendButtonX = 200;
constexpr int kSendButtonY = 163;
const std::string kVideo = std::string(VESK_FIXTURES_DIR) + "/e2e/split-10s.avi";

std::string Output(ChildProcess& process, const std::string& log) {
    const auto status = process.WaitForExit(60s);
    return (status ? "exit " + std::to_string(*status) : std::string("no exit")) + "\n" +
           testsupport::ReadFile(log);
}

class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        destdir = home.Path("destdir");
        root = destdir + kPrefix;
        const std::string log = home.Path("install.log");
        ChildProcess installer(
            {VESK_CMAKE_COMMAND, "--install", VESK_BUILD_DIR, "--prefix", kPrefix, "--strip"},
            {{"DESTDIR", destdir}}, log);
        ASSERT_EQ(installer.WaitForExit(120s), std::optional<int>(0)) << testsupport::ReadFile(log);
    }

    // The exit status of a checker run on the tree and everything it printed.
    std::pair<std::optional<int>, std::string> Check(const std::vector<std::string>& command) {
        const std::string log = home.Path("check.log");
        ChildProcess checker(command, {}, log);
        const auto status = checker.WaitForExit(60s);
        return {status, testsupport::ReadFile(log)};
    }

    testsupport::TempHome home;
    std::string destdir;
    std::string root;
};

TEST_F(InstalledTree, HoldsEveryFileWhereTheDesktopLooksForIt) {
    for (const char* file :
         {"bin/vesk", "bin/typebind", "share/applications/vesk.desktop",
          "share/metainfo/com.example.vesk.metainfo.xml", "share/man/man1/vesk.1.gz",
          "share/man/man1/typebind.1.gz"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root + "/" + file)) << file;
    }
    for (const char* program : {"bin/vesk", "bin/typebind"}) {
        const auto permissions = std::filesystem::status(root + "/" + program).permissions();
        EXPECT_NE(permissions & std::filesystem::perms::others_exec, std::filesystem::perms::none);
    }
    // The companions are not programs a user runs: none of them lands in bin.
    for (const char* companion : {"vesk-errordialog", "vesk-video.so", "vesk.lines"}) {
        EXPECT_FALSE(std::filesystem::exists(root + "/bin/" + companion)) << companion;
    }
    for (int size : kIconSizesPx) {
        const std::string side = std::to_string(size);
        const std::string path = root + "/share/icons/hicolor/" + side + "x" + side + "/apps/vesk.png";
        QImage icon;
        ASSERT_TRUE(icon.load(QString::fromStdString(path), "PNG")) << path;
        EXPECT_EQ(icon.size(), QSize(size, size)) << path;
        EXPECT_TRUE(icon.hasAlphaChannel()) << path;
        // Drawn for its size: the corners are clear, the middle is not.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << path;
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255) << path;
    }
}

TEST_F(InstalledTree, TheDesktopEntryAndTheAppStreamDataPassTheirValidators) {
    const auto [entryStatus, entryReport] =
        Check({"/usr/bin/desktop-file-validate", root + "/share/applications/vesk.desktop"});
    EXPECT_EQ(entryStatus, std::optional<int>(0)) << entryReport;
    EXPECT_EQ(entryReport, "");
    const auto [treeStatus, treeReport] =
        Check({"/usr/bin/appstreamcli", "validate-tree", "--no-net", "--pedantic", root});
    EXPECT_EQ(treeStatus, std::optional<int>(0)) << treeReport;
    EXPECT_THAT(treeReport, Not(HasSubstr("W:")));
    EXPECT_THAT(treeReport, Not(HasSubstr("E:")));
    const std::string entry = testsupport::ReadFile(root + "/share/applications/vesk.desktop");
    EXPECT_THAT(entry, HasSubstr("\nExec=vesk %F\n"));
    EXPECT_THAT(entry, HasSubstr("\nIcon=vesk\n"));
}

// A fault in the installed player: the installed dialog comes up, and the report it mails
// names the source module and line from the installed line file.
TEST_F(InstalledTree, ThePlayerShowsTheFaultDialogWithASourceLine) {
    testsupport::XvfbSession display;
    ASSERT_TRUE(display.Ready());
    ScriptedSmtpServer server{SmtpScript{}};
    using registry::Root;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailServer", "127.0.0.1"));
    ASSERT_TRUE(registry::WriteDword(Root::CurrentUser, "Software\\Vesk", "MailPort",
                                     static_cast<uint32_t>(server.Port())));
    const std::string log = home.Path("player.log");
    ChildProcess player({root + "/bin/vesk"},
                        {{"QT_QPA_PLATFORM", "xcb"}, {"SDL_AUDIODRIVER", "dummy"}}, log);
    ASSERT_TRUE(display.FindWindow("Vesk", 20000)) << testsupport::ReadFile(log);
    player.Kill(SIGSEGV);
    const auto dialog = display.FindWindow("Error message", 20000);
    ASSERT_TRUE(dialog) << Output(player, log);
    display.ClickInWindow(*dialog, kSendButtonX, kSendButtonY);
    // The report went out; the box that says so is the way out.
    const auto done = display.FindWindow("Done", 20000);
    ASSERT_TRUE(done) << Output(player, log);
    display.PressKeys(*done, {"Return"});
    EXPECT_EQ(player.WaitForExit(60s), std::optional<int>(kFaultExitStatus))
        << testsupport::ReadFile(log);
    const std::string mail = server.Transcript();
    EXPECT_THAT(mail, HasSubstr("Executable: vesk\r\n"));
    EXPECT_THAT(mail, HasSubstr("Module: <"));
    EXPECT_THAT(mail, Not(HasSubstr("Unknown Module")));
    EXPECT_THAT(mail, Not(HasSubstr("Line: -1")));
}

TEST_F(InstalledTree, ThePlayerPlaysAVideoThroughItsModule) {
    testsupport::XvfbSession display;
    ASSERT_TRUE(display.Ready());
    const std::string heard = home.Path("heard.raw");
    const std::string log = home.Path("player.log");
    ChildProcess player({root + "/bin/vesk", kVideo},
                        {{"QT_QPA_PLATFORM", "xcb"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"VESK_ANIMATION_SCALE", "0.1"},
                         {"VESK_VIDEO_AUDIOSINK", "filesink location=" + heard}},
                        log);
    ASSERT_TRUE(display.FindWindow("Vesk Video Output", 20000)) << testsupport::ReadFile(log);
    EXPECT_TRUE(WaitUntil(
        [&] {
            for (char byte : testsupport::ReadFile(heard)) {
                if (byte != 0) return true;
            }
            return false;
        },
        10s))
        << "no sound reached the test's sink";
    EXPECT_TRUE(player.Running());
}

}  // namespace
