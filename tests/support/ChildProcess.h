// A program started as a child process; killed and reaped when the object goes.
#pragma once
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    // Starts `argv[0]` (a path) with the current environment plus `extraEnv`; output goes
    // to `outputFile` when given, else is dropped.
    ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> extraEnv = {},
                 std::string outputFile = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    int Pid() const { return pid_; }
    bool Running();
    // The exit code when the child ended normally within `timeout`; nullopt otherwise
    // (still running or killed by a signal).
    std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
    // The signal that ended the child, once it has ended by one.
    std::optional<int> TermSignal() const { return termSignal_; }
    void Kill(int signal);

private:
    bool Reap(bool block);

    int pid_ = -1;
    bool reaped_ = false;
    std::optional<int> exitCode_;
    std::optional<int> termSignal_;
};

// Runs a command to its end and returns its standard output (empty on failure).
std::string RunAndCapture(const std::vector<std::string>& argv);

// Polls `condition` every 10 ms until it holds or `timeout` passes; returns its last answer.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout);

}  // namespace testsupport

#include <thread>

template <typename Condition>
bool testsupport::WaitUntil(Condition condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
