// Containers made from layout rows: the Settings Center's tab control and the playlist's list.
// The tab control comes from `panels`; the playlist's list container (`ListFrameTable`) clips
// the larger list box inside it (`ListColourTable`).
#pragma once
class QWidget;

namespace gadgets {

struct PanelRecord;
struct ListFrameRecord;
struct ListColourRecord;

QWidget* PanelFromRow(QWidget* parent, const PanelRecord& row);
// The container: only the part of its children inside it is visible.
QWidget* ListFrameFromRow(QWidget* parent, const ListFrameRecord& row);
// A single-selection list box in the container, with the row's colours and font; the
// container takes the same colours.
QWidget* ListBoxFromRow(QWidget* container, const ListColourRecord& row);

}  // namespace gadgets
