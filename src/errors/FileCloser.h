// Closes a file descriptor when it goes out of scope; safe inside the fault handler.
// It only calls close().
#pragma once
#include <unistd.h>

namespace errors {

struct FileCloser {
    explicit FileCloser(int descriptor) : fd(descriptor) {}
    ~FileCloser() {
        if (fd >= 0) close(fd);
    }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

    int fd;
};

}  // namespace errors
