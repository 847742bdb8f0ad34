// Comparing names with case folded and runs of digits taken as numbers.
#include "playlist/NameOrder.h"

#include <QChar>
#include <cstddef>

namespace {

// Above every Unicode character: bytes that are not valid UTF-8 sort after text, by value.
constexpr char32_t kStrayByteBase = 0x110000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One character at `at` (moved past it): a code point of well-formed UTF-8, else the byte.
char32_t TakeCharacter(std::string_view text, size_t& at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    char32_t value = 0;
    char32_t lowest = 0;  // overlong forms are not well formed
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, lowest = 0x10000;
    }
    bool ok = length > 0 && at + length <= text.size();
    for (size_t i = 1; ok && i < length; ++i) {
        ok = (byte(at + i) & 0xC0) == 0x80;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    ok = ok && value >= lowest && value < kStrayByteBase && (value < 0xD800 || value > 0xDFFF);
    if (!ok) {
        ++at;
        return kStrayByteBase + lead;
    }
    at += length;
    return value;
}

// Compares the runs of digits starting at `i` and `j` as numbers (moving both past them).
int CompareNumbers(std::string_view a, size_t& i, std::string_view b, size_t& j) {
    while (i < a.size() && a[i] == '0') ++i;
    while (j < b.size() && b[j] == '0') ++j;
    const size_t startA = i;
    const size_t startB = j;
    while (i < a.size() && IsDigit(a[i])) ++i;
    while (j < b.size() && IsDigit(b[j])) ++j;
    // Without leading zeros, the longer run is the larger number.
    if (i - startA != j - startB) return i - startA < j - startB ? -1 : 1;
    return a.substr(startA, i - startA).compare(b.substr(startB, j - startB));
}

}  // namespace

int CompareNamesNaturally(std::string_view a, std::string_view b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int order = CompareNumbers(a, i, b, j); order != 0) return order;
            continue;
        }
        char32_t x = TakeCharacter(a, i);
        char32_t y = TakeCharacter(b, j);
        if (x < kStrayByteBase) x = QChar::toCaseFolded(x);
        if (y < kStrayByteBase) y = QChar::toCaseFolded(y);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : (bytes > 0 ? 1 : 0);
}
