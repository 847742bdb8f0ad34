// The whole fault path on an X server (Xvfb): from a fault to the real dialog and its "&End".
// A fault in a program with the real handler brings up the real dialog program, and clicking
// "&End" ends the crashed program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "RunProgram.h"
#include "errors/ErrorHandler.h"
#include "support/XvfbSession.h"

// Starts fault-probe on the test's X server with its output going to files, waits for the real
// dialog window titled "Error message", clicks its "&Continue" and then its "&End" button through
// xdotool, and checks that the probe then ends with the fault exit status. Spawned owns the probe
// process: it kills and reaps the probe if the test stops early, and WaitForExit polls it to its
// end. The fixture supplies the display name and the temporary folder used by the probe's
// environment and by every xdotool call.
extern char** environ;

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(20);
constexpr auto kPollStep = std::chrono::milliseconds(50);

class Spawned {
public:
    // argv[0] must be a full path, because posix_spawn does no PATH search. The given environment
    // entries come before the inherited ones. The char* arrays point into the by-value vectors,
    // which live until the spawn has finished.
    Spawned(std::vector<std::string> arguments, std::vector<std::string> environment,
            const std::string& outPath = "") {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With an outPath, standard output goes to that file and standard error goes to outPath +
        // ".err". Both files are created or emptied. With no outPath, both streams are inherited.
        if (!outPath.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (outPath + ".err").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        // A failed spawn leaves pid_ at 0, so Running() is false and the destructor does nothing.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Kills and reaps any process still owned, so a failing assertion leaves no probe running.
    ~Spawned() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    Spawned(const Spawned&) = delete;
    Spawned& operator=(const Spawned&) = delete;

    bool Running() const { return pid_ > 0; }
    // Exit status once the process has ended within the limit; -1 otherwise.
    int WaitForExit() {
        const auto limit = std::chrono::steady_clock::now() + kWaitLimit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < limit) {
            int status = 0;
            // Reaping clears pid_, so the destructor never signals a pid that may have been
            // reused. A death by signal returns -1, and so does a timeout after kWaitLimit, which
            // is about 400 polls of kPollStep.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(kPollStep);
        }
        return -1;
    }

private:
    pid_t pid_ = 0;
};

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

class FaultDialogOnScreen : public testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        ASSERT_TRUE(session_.Ready()) << "Xvfb did not start";
        display_ = session_.Display();
    }

    std::vector<std::pair<std::string, std::string>> DisplayEnvironment() const {
        // QT_QPA_PLATFORM=xcb makes a Qt dialog use the X server. The XDG folders point into the
        // test's own folder, so the dialog's configuration and runtime files stay there.
        return {{"DISPLAY", display_}, {"QT_QPA_PLATFORM", "xcb"}, {"XDG_CONFIG_HOME", folder_},
                {"XDG_RUNTIME_DIR", folder_}};
    }

    ProgramResult Xdotool(const std::vector<std::string>& arguments) const {
        std::vector<std::string> command = {"/usr/bin/xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return RunProgram(command, {{"DISPLAY", display_}});
    }

    std::string folder_;
    std::string display_;
    testsupport::XvfbSession session_;
};

TEST_F(FaultDialogOnScreen, EndButtonEndsTheCrashedProgram) {
    std::vector<std::string> environment;
    for (const auto& [name, value] : DisplayEnvironment()) environment.push_back(name + "=" + value);
    const std::string probeOut = folder_ + "/probe-out";
    Spawned probe({std::string(VESK_BIN_DIR) + "/fault-probe", "divide"}, environment, probeOut);
    ASSERT_TRUE(probe.Running());

    // --sync makes xdotool wait until a visible window with exactly this title exists. The
    // anchored pattern rejects titles that merely contain it.
    const ProgramResult search =
        Xdotool({"search", "--sync", "--onlyvisible", "--name", "^Error message$"});
    ASSERT_TRUE(search.exited && search.status == 0) << search.err;
    const std::string window = Trimmed(search.out.substr(0, search.out.find('\n')));

    const ProgramResult geometry = Xdotool({"getwindowgeometry", window});
    EXPECT_NE(geometry.out.find("Geometry: 400x190"), std::string::npos) << geometry.out;

    // Clicking "&Continue" (270,150 120x27) does nothing; "&End" (10,150 120x27) ends it all.
    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "330", "163", "click", "1"}).status, 0);
    // The pause gives a click that would close the window time to do so before the search below
    // checks that it is still shown. (330,163) is the centre of &Continue: 270+120/2 and 150+27/2,
    // rounded down.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(Xdotool({"search", "--onlyvisible", "--name", "^Error message$"}).status, 0);
    // (70,163) is the centre of &End: 10+60 and 150+13.
    ASSERT_EQ(Xdotool({"mousemove", "--window", window, "70", "163", "click", "1"}).status, 0);

    // The probe got no dialog argument, so the dialog shown is the handler's default dialog
    // program.
    EXPECT_EQ(probe.WaitForExit(), errors::kFaultExitStatus);
    EXPECT_EQ(ReadWholeFile(probeOut + ".err"), "");  // the report went to the dialog
}

}  // namespace
