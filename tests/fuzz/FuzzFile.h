// The fuzzer's bytes in a real file, for readers that take a path.
// The player hands them a real file too. One file per process, rewritten for every input.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz {

class FuzzFile {
public:
    // `suffix` gives readers that look at the name (".avi", ".gif") the name they expect.
    explicit FuzzFile(const std::string& suffix) {
        const char* folder = std::getenv("TMPDIR");
        path_ = std::string(folder && *folder ? folder : "/tmp") + "/vesk-fuzz-XXXXXX" + suffix;
        const int fd = ::mkstemps(path_.data(), static_cast<int>(suffix.size()));
        if (fd < 0) std::abort();
        ::close(fd);
    }
    ~FuzzFile() { ::unlink(path_.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    // Replaces the file's bytes; returns its path.
    const std::string& Write(const uint8_t* data, size_t size) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) std::abort();
        size_t done = 0;
        while (done < size) {
            const ssize_t wrote = ::write(fd, data + done, size - done);
            if (wrote <= 0) std::abort();
            done += static_cast<size_t>(wrote);
        }
        ::close(fd);
        return path_;
    }

private:
    std::string path_;
};

}  // namespace fuzz
