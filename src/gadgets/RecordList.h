// An ordered record list with lookup by gadget number.
#pragma once
// Front insertion and first-match lookup by gadget number. Records are never removed, so a
// pointer to one (a gadget's home holds one) stays valid until Clear().
#include <list>

namespace gadgets {

template <typename Record>
class RecordList {
public:
    // Inserts at the front: a later record for the same gadget hides the earlier one.
    Record& InsertFront(Record record) {
        records_.push_front(std::move(record));
        return records_.front();
    }
    // The first record from the front whose gadget field equals `gadget`, or nullptr.
    Record* Find(int gadget) {
        for (Record& record : records_) {
            if (record.Gadget == gadget) return &record;
        }
        return nullptr;
    }
    size_t Size() const { return records_.size(); }
    // Empties the list; only for a fresh start (tests, a second layout load).
    void Clear() { records_.clear(); }

private:
    std::list<Record> records_;
};

}  // namespace gadgets
