// Comparing names with case folded and runs of digits taken as numbers.
#include "playlist/NameOrder.h"

#include <QChar>
#include <cstddef>

namespace {

// Above every Unicode character: bytes that are not valid UTF-8 sort after text, by value.
constexpr char32_t kStrayByteBase = 0x110000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What a UTF-8 lead byte says: how many bytes the character takes, the value bits it
// carries, and the least value that needs that many bytes (fewer is an overlong form).
struct LeadByte {
    size_t length;
    char32_t bits;
    char32_t lowest;
};

LeadByte ReadLeadByte(unsigned char lead) {
    if ((lead & 0xE0) == 0xC0) return {2, lead & 0x1Fu, 0x80};
    if ((lead & 0xF0) == 0xE0) return {3, lead & 0x0Fu, 0x800};
    if ((lead & 0xF8) == 0xF0) return {4, lead & 0x07u, 0x10000};
    return {0, 0, 0};
}

// One character at `at` (moved past it): a code point of well-formed UTF-8, else the byte.
char32_t TakeCharacter(std::string_view text, size_t& at) {
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    const LeadByte form = ReadLeadByte(lead);
    char32_t value = form.bits;
    bool ok = form.length > 0 && at + form.length <= text.size();
    for (size_t i = 1; ok && i < form.length; ++i) {
        ok = (byte(at + i) & 0xC0) == 0x80;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    ok = ok && value >= form.lowest && value < kStrayByteBase &&
         (value < 0xD800 || value > 0xDFFF);
    if (!ok) {
        ++at;
        return kStrayByteBase + lead;
    }
    at += form.length;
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
