// The push button of the Settings Center, from its `stbuttons` row.
// Its caption, flags (1 default button, 0x8000 flat look) and a balloon tooltip come from the
// row. The button is drawn with the style's frame whatever the flags. A click is reported as a
// gadget event.
#pragma once
class QWidget;

namespace gadgets {

struct StButtonRecord;

constexpr int kButtonDefault = 0x1;

QWidget* StButtonFromRow(QWidget* parent, const StButtonRecord& row);

}  // namespace gadgets
