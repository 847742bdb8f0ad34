// Starting, waiting for, killing and reaping child processes, and running a command to its end.
#include "support/ChildProcess.h"

#include <array>
#include <cstdio>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

// The pointers point into the strings' own buffers, so args must outlive the result. The trailing
// nullptr ends the list as execv requires.
std::vector<char*> CArgs(std::vector<std::string>& args) {
    std::vector<char*> out;
    for (auto& arg : args) out.push_back(arg.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> extraEnv,
                           std::string outputFile) {
    // The argument array is built in the parent before fork.
    auto args = CArgs(argv);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // setenv runs after fork, so the extra variables reach only the child.
        for (const auto& [name, value] : extraEnv) setenv(name.c_str(), value.c_str(), 1);
        // Output is truncated and made owner-only. With no file given it goes to /dev/null, and
        // both stdout and stderr share the one descriptor.
        const int out = open(outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        // execv takes a path and does no PATH search. If it fails, the child ends with 127.
        execv(args[0], args.data());
        _exit(127);
    }
}

// An unreaped child is killed with SIGKILL and waited for, so none outlives the object as a
// zombie.
ChildProcess::~ChildProcess() {
    if (!reaped_) {
        Kill(SIGKILL);
        Reap(true);
    }
}

bool ChildProcess::Reap(bool block) {
    if (reaped_) return true;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so done differs from pid_ and
    // false is returned.
    const pid_t done = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (done != pid_) return false;
    reaped_ = true;
    // After one reap, exactly one of exitCode_ or termSignal_ is set.
    if (WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) termSignal_ = WTERMSIG(status);
    return true;
}

// Each call also reaps the child once it has ended.
bool ChildProcess::Running() { return !Reap(false); }

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    // WaitUntil's answer is not needed: exitCode_ stays nullopt on timeout or on death by a
    // signal.
    WaitUntil([this] { return Reap(false); }, timeout);
    return exitCode_;
}

void ChildProcess::Kill(int signal) {
    // After reaping, the pid may belong to another process, so no signal is sent then.
    if (!reaped_ && pid_ > 0) kill(pid_, signal);
}

std::string RunAndCapture(const std::vector<std::string>& argv) {
    std::string command;
    for (const auto& arg : argv) {
        // Each argument is single-quoted for the shell, and an embedded quote becomes '\''. For
        // example, it's becomes 'it'\''s'.
        command += "'";
        for (char c : arg) command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "' ";
    }
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    std::array<char, 4096> chunk{};
    while (size_t n = fread(chunk.data(), 1, chunk.size(), pipe)) output.append(chunk.data(), n);
    pclose(pipe);
    return output;
}

}  // namespace testsupport
