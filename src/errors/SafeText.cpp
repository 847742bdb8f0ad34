// Appending text and numbers to a fixed buffer without allocation, for the fault handler.
#include "errors/SafeText.h"

namespace errors {

SafeText::SafeText(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {
    if (capacity_ > 0) buffer_[0] = '\0';
}

void SafeText::Append(const char* text, size_t length) {
    if (capacity_ == 0) return;
    for (size_t i = 0; i < length && length_ + 1 < capacity_; ++i) buffer_[length_++] = text[i];
    buffer_[length_] = '\0';
}

void SafeText::Append(const char* text) { Append(text, SafeLength(text)); }

void SafeText::AppendHex(uint32_t value) {
    char digits[8];
    size_t count = 0;
    do {
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    char text[8];
    for (size_t i = 0; i < count; ++i) text[i] = digits[count - 1 - i];
    Append(text, count);
}

void SafeText::AppendDecimal(int64_t value) {
    char text[21];
    size_t count = 0;
    // Work on the negative side so that the most negative value needs no special case.
    int64_t rest = value < 0 ? value : -value;
    char digits[20];
    do {
        digits[count++] = static_cast<char>('0' - rest % 10);
        rest /= 10;
    } while (rest != 0);
    size_t length = 0;
    if (value < 0) text[length++] = '-';
    while (count > 0) text[length++] = digits[--count];
    Append(text, length);
}

size_t SafeLength(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

}  // namespace errors
