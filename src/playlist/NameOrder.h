// The order in which a folder's entries are added: by name as a person reads it.
// Letters are compared without regard to case, and a run of digits counts as one number, so "track2"
// comes before "track10" and "Beta" between "alpha" and "GAMMA".
//
// Names are bytes. UTF-8 characters are compared case-folded (Unicode simple case folding);
// a byte that is not part of valid UTF-8 sorts after every character, by its value. Names
// that this leaves equal ("A.mp3" and "a.mp3", "track02" and "track2") are ordered by their
// bytes, so no two different names compare equal and the order never depends on the listing.
//
// Threads: any. Errors: none.
#pragma once
#include <string_view>

// Negative when `a` comes first, positive when `b` does, 0 only for equal bytes.
int CompareNamesNaturally(std::string_view a, std::string_view b);

// Whether `a` comes before `b`; a strict weak order, for std::sort.
inline bool NameComesFirst(std::string_view a, std::string_view b) {
    return CompareNamesNaturally(a, b) < 0;
}
