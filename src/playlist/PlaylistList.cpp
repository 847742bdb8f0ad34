// The playlist's cursor list and the set of its paths, changed together.
#include "playlist/PlaylistList.h"

#include <utility>

PlaylistEntry& PlaylistList::Insert(std::string path) {
    PlaylistEntry& entry = Base::Insert(std::move(path));
    // The entry's own string: it lives, unchanged, exactly as long as the entry.
    paths_.insert(entry.Path);
    return entry;
}

void PlaylistList::Delete() {
    const PlaylistEntry* entry = std::as_const(*this).Current();
    if (entry == nullptr) return;
    // With a path listed twice, the view that goes is the one into this entry.
    auto [first, last] = paths_.equal_range(entry->Path);
    for (auto it = first; it != last; ++it) {
        if (it->data() == entry->Path.data()) {
            paths_.erase(it);
            break;
        }
    }
    Base::Delete();
}

void PlaylistList::Clear() {
    paths_.clear();
    Base::Clear();
}
