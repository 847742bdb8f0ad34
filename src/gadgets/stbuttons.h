#pragma once
// The push button of the Settings Center, from its `stbuttons` row: caption, flags (1 default
// button, 0x8000 flat look) and a balloon tooltip. A click is reported as a gadget event.
class QWidget;

namespace gadgets {

struct StButtonRecord;

constexpr int kButtonDefault = 0x1;
constexpr int kButtonFlat = 0x8000;

QWidget* StButtonFromRow(QWidget* parent, const StButtonRecord& row);

}  // namespace gadgets
