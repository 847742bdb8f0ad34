// A tab of a tab control, from its `paneltabs` row.
// The controls created afterwards with the returned page as their parent lie on that tab.
#pragma once
class QWidget;

namespace gadgets {

struct PanelTabRecord;

constexpr int kAppendTab = -1;

// The page of the new tab (nullptr when the row's panel does not exist).
QWidget* PanelTabFromRow(const PanelTabRecord& row);

}  // namespace gadgets
