// The Settings Center's push button, built from its row, posting a gadget event on a click.
#include "gadgets/stbuttons.h"

#include <QPushButton>

#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/textstrips.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"

namespace gadgets {

QWidget* StButtonFromRow(QWidget* parent, const StButtonRecord& row) {
    auto* button = new QPushButton(DisplayText(row.Caption), parent);
    button->setGeometry(row.X, row.Y, row.Width, row.Height);
    button->setDefault(row.ButtonFlags & kButtonDefault);
    // The flat look is not Qt's flat button, which drops the frame and reads as a label: the
    // button keeps the style's own frame, as the desktop's themed buttons do with that flag.
    RegisterControl(row.Gadget, button, GadgetKind::Button);
    QObject::connect(button, &QPushButton::clicked, button, [button] {
        ui::EventRecord record;
        record.code = ui::EventGadget;
        record.window = ui::WindowNumberOf(button);
        record.gadget = ui::GadgetNumberOf(button);
        if (record.window != ui::kNoWindow) ui::PostEvent(std::move(record));
    });
    button->show();
    AddToolTip(button, row.Gadget, row.TooltipText, row.TooltipTitle, row.TooltipIcon);
    return button;
}

}  // namespace gadgets
