// The playlist's entries: a cursor list with a hash set of their paths beside it.
// The list is shared/LinkedListSort.h's; the set is there so that asking whether a path is
// listed costs the same for a hundred entries as for a hundred thousand, and adding n files
// costs n, not n squared.
//
// The set holds views of the entries' own Path strings. An entry's Path is fixed when it is
// inserted, and every primitive that adds or removes entries keeps the set in step, so the
// set always names exactly the paths in the list (a path listed twice is counted twice).
//
// Threads: GUI thread only, like the cursor list. Errors: none.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "shared/LinkedListSort.h"

struct PlaylistEntry {
    explicit PlaylistEntry(std::string path) : Path(std::move(path)) {}

    const std::string Path;  // as given; unique in the list (byte for byte); set on insertion
    std::string Title;       // shown in the row; empty: the file-name part of Path is shown
    std::string Length;      // "0:MM:SS" (audio), "H:MM:SS" (video), "***" = unplayable
    int32_t Kind = 0;        // 0 audio, 1 video
    int32_t ByteLength = 0;  // written by the playback controller
};

class PlaylistList : private CursorList<PlaylistEntry> {
    using Base = CursorList<PlaylistEntry>;

public:
    using const_iterator = Base::const_iterator;

    PlaylistList() = default;

    // The cursor list's primitives; those that add or remove entries are below.
    using Base::begin;
    using Base::Count;
    using Base::Current;
    using Base::end;
    using Base::First;
    using Base::FirstChangedIndex;
    using Base::Index;
    using Base::Last;
    using Base::MarkUnchanged;
    using Base::Next;
    using Base::Previous;
    using Base::Reset;
    using Base::Select;

    // Links a new entry for `path` in right after the current one (at the head when there is
    // none) and makes it current. Its other fields are empty.
    PlaylistEntry& Insert(std::string path);

    // Removes the current entry; the cursor goes to the preceding entry, or before the first
    // when the removed one was the first. Nothing happens without a current entry.
    void Delete();

    void Clear();

    // Whether an entry's Path equals `path` byte for byte. The cursor does not move.
    bool Contains(std::string_view path) const { return paths_.contains(path); }

private:
    std::unordered_multiset<std::string_view> paths_;
};
