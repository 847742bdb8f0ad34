#pragma once
// Closes a file descriptor when it goes out of scope. Safe inside the fault handler: it only
// calls close().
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
