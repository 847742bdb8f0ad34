// A group box from its `frame3ds` row (caption, flags 0 = plain etched frame).
#pragma once
class QWidget;

namespace gadgets {

struct Frame3DRecord;

QWidget* Frame3DFromRow(QWidget* parent, const Frame3DRecord& row);

}  // namespace gadgets
