// One home per gadget number: its control, its kind, its record and its tooltip.
// The control carries its number (the platform's widget property), so a control finds its home
// and record in constant time; a number finds its home by one table lookup.
//
// Threads: GUI thread only. The homes do not own the controls or records: a control that is
// destroyed leaves a null pointer behind, and records live in the lists until they are cleared
// (ResetHomes forgets them first). A tooltip window goes with its home.
#pragma once
#include <QPointer>
#include <QWidget>
#include <type_traits>
#include <variant>

#include "gadgets/GadgetProps.h"

namespace gadgets {

enum class GadgetKind {
    None,
    Image,       // a picture, or an image button
    Slider,
    Level,
    Meter,
    Link,        // an image link
    TextStrip,
    TextLink,    // a text hyperlink
    Animation,
    Button,      // a standard push button
    Panel,
    Tab,
    Frame,
    Tree,
    List,
};

using RecordRef =
    std::variant<std::monostate, SliderRecord*, LevelRecord*, MeterRecord*, LinkRecord*, TextStripRecord*>;

struct GadgetHome {
    QPointer<QWidget> Control;
    GadgetKind Kind = GadgetKind::None;
    RecordRef Record;
    QPointer<QWidget> Tooltip;
};

// Gives `control` the number and makes it the gadget's control; a later control under the same
// number takes the number over. The record stays until one is attached again.
void RegisterControl(int gadget, QWidget* control, GadgetKind kind);
// The home of a number; nullptr when nothing was ever registered, attached or tipped there.
GadgetHome* HomeOf(int gadget);
// The home of a number, made empty when there was none.
GadgetHome& HomeFor(int gadget);
// The home whose control `control` is, while it still stands for its number.
GadgetHome* HomeOfControl(const QObject* control);
// Forgets every home and deletes the tooltip windows; controls and records are not touched.
void ResetHomes();

template <typename Record>
constexpr GadgetKind KindOfRecord() {
    if constexpr (std::is_same_v<Record, SliderRecord>) return GadgetKind::Slider;
    if constexpr (std::is_same_v<Record, LevelRecord>) return GadgetKind::Level;
    if constexpr (std::is_same_v<Record, MeterRecord>) return GadgetKind::Meter;
    if constexpr (std::is_same_v<Record, LinkRecord>) return GadgetKind::Link;
    if constexpr (std::is_same_v<Record, TextStripRecord>) return GadgetKind::TextStrip;
}

// Ties a stored record to its control: both go into the gadget's home.
template <typename Record>
void AttachRecord(Record& record, QWidget* control) {
    GadgetHome& home = HomeFor(record.Gadget);
    home.Control = control;
    home.Kind = KindOfRecord<Record>();
    home.Record = &record;
}

// The record of that kind made with `control`, or nullptr.
template <typename Record>
Record* RecordOfControl(const QObject* control) {
    GadgetHome* home = HomeOfControl(control);
    if (!home) return nullptr;
    Record* const* record = std::get_if<Record*>(&home->Record);
    return record ? *record : nullptr;
}

}  // namespace gadgets
