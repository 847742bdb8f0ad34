// A tab of a tab control built from its layout row.
#include "gadgets/paneltabs.h"

#include <QTabWidget>

#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/textstrips.h"

namespace gadgets {

QWidget* PanelTabFromRow(const PanelTabRecord& row) {
    auto* panel = dynamic_cast<QTabWidget*>(GadgetWidget(row.PanelGadget));
    if (!panel) return nullptr;
    auto* page = new QWidget;
    const int at = row.Position == kAppendTab ? panel->count() : row.Position;
    panel->insertTab(at, page, DisplayText(row.Caption));  // the tab control takes the page
    RegisterControl(row.Gadget, page, GadgetKind::Tab);
    return page;
}

}  // namespace gadgets
