// A group box built from its layout row.
#include "gadgets/frame3ds.h"

#include <QGroupBox>

#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/textstrips.h"

namespace gadgets {

QWidget* Frame3DFromRow(QWidget* parent, const Frame3DRecord& row) {
    auto* frame = new QGroupBox(DisplayText(row.Caption), parent);
    frame->setGeometry(row.X, row.Y, row.Width, row.Height);
    RegisterControl(row.Gadget, frame, GadgetKind::Frame);
    frame->show();
    return frame;
}

}  // namespace gadgets
