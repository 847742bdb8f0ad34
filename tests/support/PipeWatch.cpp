// The watched pipe: made, watched for readers on a thread, and removed.
#include "support/PipeWatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

namespace testsupport {

namespace {
constexpr std::chrono::milliseconds kPollInterval{10};
}

WatchedPipe::WatchedPipe(std::string path) : path_(std::move(path)) {
    made_ = ::mkfifo(path_.c_str(), 0644) == 0;
    if (made_) watcher_ = std::thread([this] { Watch(); });
}

WatchedPipe::~WatchedPipe() {
    stop_ = true;
    if (watcher_.joinable()) watcher_.join();
    if (made_) ::unlink(path_.c_str());
}

void WatchedPipe::Watch() {
    while (!stop_) {
        // Fails with ENXIO while no one has it open for reading.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ++readers_;
            ::close(fd);
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

}  // namespace testsupport
