// The case-blind key comparison of sorted positioning.
#include "shared/LinkedListSort.h"

namespace {

// Only ASCII A..Z are folded; bytes 128 and above stay as they are and compare as unsigned values.
unsigned char FoldAsciiUpper(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

int CompareKeysNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = FoldAsciiUpper(static_cast<unsigned char>(a[i]));
        unsigned char cb = FoldAsciiUpper(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one key is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
