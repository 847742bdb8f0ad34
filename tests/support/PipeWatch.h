// A named pipe nobody writes to, watched for readers, so "never opened" fails instead of hanging.
// Opening it for reading would block for ever, so the watch notices a reader (a writer can
// then open it without blocking), records it and lets the reader go with an end of file.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class WatchedPipe {
public:
    // Makes the pipe at `path` (which must not exist) and starts watching it.
    explicit WatchedPipe(std::string path);
    ~WatchedPipe();
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }
    // How often something opened the pipe for reading so far.
    int Readers() const { return readers_.load(); }

private:
    void Watch();

    std::string path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<int> readers_{0};
    std::thread watcher_;
};

}  // namespace testsupport
