// Byte sources the decoders read from: a window of a file or a caller's memory block.
// Files are read with pread, so a file that shrinks under us gives short reads, never a
// fault. A source is used by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sound {

class Source {
public:
    virtual ~Source() = default;
    // Reads up to `size` bytes at the current offset; returns the count, 0 at the end or on
    // a read fault.
    virtual size_t Read(void* buffer, size_t size) = 0;
    // Offset from the window's start; false (offset unchanged) outside 0..Size().
    virtual bool SeekTo(uint64_t offset) = 0;
    virtual uint64_t Tell() const = 0;
    // Size of the window as it was opened.
    virtual uint64_t Size() const = 0;
    // Reads `size` bytes at `offset` without moving; the count actually read.
    size_t ReadAt(uint64_t offset, void* buffer, size_t size);
};

enum class SourceError { None, Open, NotAFile };

// A window [offset, offset + length) of a regular file; length 0 means to the file's end.
std::unique_ptr<Source> OpenFileSource(const std::string& path, uint64_t offset,
                                       uint64_t length, SourceError& error);
// The caller's memory; it must outlive the source.
std::unique_ptr<Source> OpenMemorySource(const void* data, uint64_t size);

}  // namespace sound
