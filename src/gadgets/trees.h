// The category tree of the Settings Center, from its `trees` row.
// Sunken frame, no expand buttons, the selection shown also without focus, and a balloon
// tooltip.
#pragma once
#include <string>

class QWidget;

namespace gadgets {

struct TreeRecord;

QWidget* TreeFromRow(QWidget* parent, const TreeRecord& row);
// Appends an item at the root; returns its position.
int TreeAddItem(int gadget, const std::string& text);

}  // namespace gadgets
