// Text building for code that runs inside a signal handler: a fixed buffer, no allocation.
// No locale, no stdio. Output that does not fit is cut off; the text stays terminated.
#pragma once
#include <cstddef>
#include <cstdint>

namespace errors {

class SafeText {
public:
    SafeText(char* buffer, size_t capacity);

    void Append(const char* text);
    void Append(const char* text, size_t length);
    // Upper-case hexadecimal without leading zeros ("0" for zero).
    void AppendHex(uint32_t value);
    void AppendDecimal(int64_t value);

    const char* Text() const { return buffer_; }
    size_t Length() const { return length_; }

private:
    char* buffer_;
    size_t capacity_;
    size_t length_ = 0;
};

// strlen for signal handlers (the libc one is safe in practice, this one is by construction).
size_t SafeLength(const char* text);

}  // namespace errors
