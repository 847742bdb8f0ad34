// The Settings Center's category tree, built from its row, and its items.
#include "gadgets/trees.h"

#include <QTreeWidget>

#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/textstrips.h"

namespace gadgets {

// The inactive highlight colours are copied from the active ones, so the selection looks the same
// when the tree has no focus. The tree is registered under its gadget number before it is shown
// and given its tooltip.
QWidget* TreeFromRow(QWidget* parent, const TreeRecord& row) {
    auto* tree = new QTreeWidget(parent);
    tree->setGeometry(row.X, row.Y, row.Width, row.Height);
    tree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette colours = tree->palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(colours);
    RegisterControl(row.Gadget, tree, GadgetKind::Tree);
    tree->show();
    AddToolTip(tree, row.Gadget, row.TooltipText, row.TooltipTitle, row.TooltipIcon);
    return tree;
}

int TreeAddItem(int gadget, const std::string& text) {
    // The cast gives -1 both for an unknown gadget and for a gadget whose widget is not a tree.
    auto* tree = dynamic_cast<QTreeWidget*>(GadgetWidget(gadget));
    if (!tree) return -1;
    // Item text is decoded like strip text: as UTF-8 when valid, otherwise as Latin-1.
    tree->addTopLevelItem(new QTreeWidgetItem(QStringList{DisplayText(text)}));
    return tree->topLevelItemCount() - 1;
}

}  // namespace gadgets
