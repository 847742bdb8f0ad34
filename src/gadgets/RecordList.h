// An ordered record list with lookup by gadget number and, in constant time, by control.
#pragma once
// Front insertion and first-match lookup by gadget number, and a constant-time lookup from a
// control to the record made with it. Records are never removed, so a pointer to one stays
// valid until Clear().
#include <QPointer>
#include <QWidget>
#include <list>
#include <unordered_map>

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
    // Ties a stored record to the control made for it (the record's `Control`).
    void Attach(Record& record, QWidget* control) {
        record.Control = control;
        byControl_[control] = &record;
    }
    // The record attached to `control`, or nullptr. A control that is gone leaves a null
    // `Control` behind, so a new control at the same address never finds its record.
    Record* FindByControl(const QObject* control) {
        const auto found = byControl_.find(control);
        if (found == byControl_.end() || found->second->Control.data() != control) return nullptr;
        return found->second;
    }
    size_t Size() const { return records_.size(); }
    // Empties the list; only for a fresh start (tests, a second layout load).
    void Clear() {
        byControl_.clear();
        records_.clear();
    }

private:
    std::list<Record> records_;
    std::unordered_map<const QObject*, Record*> byControl_;
};

}  // namespace gadgets
