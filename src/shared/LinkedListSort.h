// The cursor list shared by the playlist and the media type lists, and sorted positioning.
// The sorted positioning keeps the media type lists in order.
//
// Errors: none; operations that cannot move the cursor answer 0 and leave it where it is
// (see each one). Threads: a CursorList has no lock and one cursor; one thread at a time.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <iterator>
#include <list>
#include <string_view>
#include <utility>

// A doubly linked list of records with one cursor. The cursor is on one element (the current
// element) or before the first element (no current element). The list owns its records.
template <class T>
class CursorList {
public:
    using const_iterator = typename std::list<T>::const_iterator;

    CursorList() = default;
    CursorList(const CursorList&) = delete;
    CursorList& operator=(const CursorList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }

    // Cursor before the first element.
    void Reset() {
        cursor_ = items_.end();
        index_ = -1;
    }

    // From before the first element to the first; otherwise to the following element.
    // 0 (cursor unchanged) when there is no further element.
    int Next() {
        if (cursor_ == items_.end()) {
            if (items_.empty()) return 0;
            cursor_ = items_.begin();
            index_ = 0;
            return 1;
        }
        auto following = std::next(cursor_);
        if (following == items_.end()) return 0;
        cursor_ = following;
        ++index_;
        return 1;
    }

    // To the preceding element; 0 (cursor unchanged) at the first element or with none.
    int Previous() {
        if (cursor_ == items_.end() || cursor_ == items_.begin()) return 0;
        --cursor_;
        --index_;
        return 1;
    }

    int First() {
        if (items_.empty()) return 0;
        cursor_ = items_.begin();
        index_ = 0;
        return 1;
    }

    int Last() {
        if (items_.empty()) return 0;
        cursor_ = std::prev(items_.end());
        index_ = Count() - 1;
        return 1;
    }

    // On the element with this 0-based index; outside 0..Count-1 no element is current.
    int Select(int index) {
        if (index < 0 || index >= Count()) {
            Reset();
            return 0;
        }
        // Walk from whichever known place is nearest: the head, the tail or the cursor.
        int fromHead = index;
        int fromTail = Count() - 1 - index;
        int fromCursor = index_ < 0 ? Count() : (index > index_ ? index - index_ : index_ - index);
        if (fromCursor <= fromHead && fromCursor <= fromTail) {
            std::advance(cursor_, index - index_);
        } else if (fromHead <= fromTail) {
            cursor_ = std::next(items_.begin(), index);
        } else {
            cursor_ = std::prev(items_.end(), fromTail + 1);
        }
        index_ = index;
        return 1;
    }

    // 0-based index of the current element, -1 when there is none.
    int Index() const { return index_; }

    // Links a new element, made from `args` (empty without), in right after the current one
    // (at the head when there is none) and makes it current.
    template <class... Args>
    T& Insert(Args&&... args) {
        auto at = cursor_ == items_.end() ? items_.begin() : std::next(cursor_);
        cursor_ = items_.emplace(at, std::forward<Args>(args)...);
        ++index_;
        NoteChangeAt(index_);
        return *cursor_;
    }

    // Removes the current element; the cursor goes to the preceding element, or before the
    // first when the removed one was the first. Nothing happens without a current element.
    void Delete() {
        if (cursor_ == items_.end()) return;
        NoteChangeAt(index_);
        bool wasFirst = cursor_ == items_.begin();
        auto preceding = wasFirst ? items_.end() : std::prev(cursor_);
        items_.erase(cursor_);
        cursor_ = preceding;
        index_ = wasFirst ? -1 : index_ - 1;
    }

    void Clear() {
        items_.clear();
        Reset();
        NoteChangeAt(0);
    }

    // The current element, or null when there is none. The writable form counts as a change
    // of that element (see FirstChangedIndex); reading through a const list does not.
    T* Current() {
        if (cursor_ == items_.end()) return nullptr;
        NoteChangeAt(index_);
        return &*cursor_;
    }
    const T* Current() const { return cursor_ == items_.end() ? nullptr : &*cursor_; }

    // Lowest index at which the list may differ from what it was at the last MarkUnchanged
    // (elements inserted, deleted or handed out writable there; everything after it may have
    // moved); INT_MAX when nothing changed. Lets a view of the list redo only its tail.
    int FirstChangedIndex() const { return changedFrom_; }
    void MarkUnchanged() { changedFrom_ = INT_MAX; }

    // Read-only walk that leaves the cursor alone.
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    void NoteChangeAt(int index) { changedFrom_ = std::min(changedFrom_, index); }

    std::list<T> items_;
    typename std::list<T>::iterator cursor_ = items_.end();
    int index_ = -1;
    int changedFrom_ = 0;
};

// Three-way byte comparison in which A..Z count as a..z: negative, 0 or positive.
int CompareKeysNoCase(std::string_view a, std::string_view b);

// Halving search that ends in a linear walk. Leaves the cursor on the element after which
// `key` belongs (no current element: at the head). 1 when an element with an equal key was
// found (the cursor is then on it), else 0. `keyOf(record)` gives a record's key.
template <class T, class KeyOf>
int FindSortedPosition(CursorList<T>& list, std::string_view key, KeyOf keyOf) {
    enum class State { Searching, Found, Placed, AtHead };
    list.Reset();
    int step = list.Count() / 2;
    int pos = 0;
    State state = State::Searching;
    if (step != 0) {
        list.Select(step);
        pos = step;
    } else if (!list.Next()) {
        state = State::AtHead;
    }
    int dir = 0;
    while (state == State::Searching) {
        int c = CompareKeysNoCase(key, keyOf(*std::as_const(list).Current()));
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        if (step != 0) {
            if (c == 0) {
                state = State::Found;
            } else {
                step /= 2;
                pos += c < 0 ? -step : step;
                list.Select(pos);
            }
        } else if (c == 0) {
            state = State::Found;
        } else if (dir == 0 || c == dir) {
            dir = c;
            if (c < 0) {
                if (!list.Previous()) {
                    list.Reset();
                    state = State::Placed;
                }
            } else if (!list.Next()) {
                list.Last();
                state = State::Placed;
            }
        } else {
            // The walk turned: key lies between this element and the one it came from.
            if (dir > 0 && !list.Previous()) list.Reset();
            state = State::Placed;
        }
    }
    return state == State::Found ? 1 : 0;
}
