// The file source that reads ahead in blocks, and the memory source.
#include "platform/sound/Source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace sound {

size_t Source::ReadAt(uint64_t offset, void* buffer, size_t size) {
    const uint64_t saved = Tell();
    if (!SeekTo(offset)) return 0;
    const size_t got = Read(buffer, size);
    SeekTo(saved);
    return got;
}

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Decoders ask for a frame header, then a frame, a few hundred bytes at a time: reading a
// block ahead turns thousands of system calls per minute of sound into a few dozen. A file
// that shrinks under us is noticed at most one block later.
constexpr size_t kReadAheadBytes = 64 * 1024;

class FileSource final : public Source {
public:
    FileSource(int fd, uint64_t start, uint64_t size) : fd_(fd), start_(start), size_(size) {}

    size_t Read(void* buffer, size_t size) override {
        size = static_cast<size_t>(std::min<uint64_t>(size, size_ - offset_));
        auto* bytes = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < size) {
            if (!Buffered(offset_)) {
                if (size - done >= kReadAheadBytes) {
                    // Large reads go straight to the caller's buffer.
                    const size_t got = ReadFile(offset_, bytes + done, size - done);
                    offset_ += got;
                    done += got;
                    break;
                }
                if (!Refill(offset_)) break;
            }
            const size_t at = static_cast<size_t>(offset_ - bufferStart_);
            const size_t n = std::min(size - done, buffer_.size() - at);
            std::memcpy(bytes + done, buffer_.data() + at, n);
            offset_ += n;
            done += n;
        }
        return done;
    }
    bool SeekTo(uint64_t offset) override {
        if (offset > size_) return false;
        offset_ = offset;
        return true;
    }
    uint64_t Tell() const override { return offset_; }
    uint64_t Size() const override { return size_; }

private:
    bool Buffered(uint64_t offset) const {
        return offset >= bufferStart_ && offset < bufferStart_ + buffer_.size();
    }
    // Loads the block at `offset`; false when nothing could be read there.
    bool Refill(uint64_t offset) {
        buffer_.resize(kReadAheadBytes);
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kReadAheadBytes, size_ - offset));
        const size_t got = ReadFile(offset, buffer_.data(), want);
        buffer_.resize(got);
        bufferStart_ = offset;
        return got > 0;
    }
    size_t ReadFile(uint64_t offset, char* bytes, size_t size) {
        size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd_.Get(), bytes + done, size - done,
                                        static_cast<off_t>(start_ + offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

    FileDescriptor fd_;
    uint64_t start_;
    uint64_t size_;
    uint64_t offset_ = 0;
    std::vector<char> buffer_;  // the file's bytes from bufferStart_ on
    uint64_t bufferStart_ = 0;
};

class MemorySource final : public Source {
public:
    MemorySource(const void* data, uint64_t size)
        : data_(static_cast<const char*>(data)), size_(size) {}

    size_t Read(void* buffer, size_t size) override {
        size = static_cast<size_t>(std::min<uint64_t>(size, size_ - offset_));
        if (size > 0) std::memcpy(buffer, data_ + offset_, size);
        offset_ += size;
        return size;
    }
    bool SeekTo(uint64_t offset) override {
        if (offset > size_) return false;
        offset_ = offset;
        return true;
    }
    uint64_t Tell() const override { return offset_; }
    uint64_t Size() const override { return size_; }

private:
    const char* data_;
    uint64_t size_;
    uint64_t offset_ = 0;
};

}  // namespace

std::unique_ptr<Source> OpenFileSource(const std::string& path, uint64_t offset,
                                       uint64_t length, SourceError& error) {
    error = SourceError::None;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = SourceError::Open;
        return nullptr;
    }
    FileDescriptor owner(fd);
    struct stat info {};
    // Directories, pipes and devices are refused: decoders need a plain file to seek in.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = SourceError::NotAFile;
        return nullptr;
    }
    const auto fileSize = static_cast<uint64_t>(info.st_size);
    if (offset > fileSize) {
        error = SourceError::Open;
        return nullptr;
    }
    uint64_t size = fileSize - offset;
    if (length != 0) size = std::min(size, length);
    return std::make_unique<FileSource>(owner.Release(), offset, size);
}

std::unique_ptr<Source> OpenMemorySource(const void* data, uint64_t size) {
    return std::make_unique<MemorySource>(data, size);
}

}  // namespace sound
