// The Settings Center's tab control and the playlist's list container and list box, from rows.
#include "gadgets/panels.h"

#include <QListWidget>
#include <QTabWidget>

#include "gadgets/Fonts.h"
#include "gadgets/GadgetHome.h"
#include "gadgets/GadgetProps.h"

namespace gadgets {
namespace {

// Sets both background roles (Window for plain widgets, Base for the inside of a list view) and
// both text roles from the row's colour values.
void Colour(QWidget* widget, int textColour, int backgroundColour) {
    QPalette colours = widget->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        colours.setColor(role, ColourFromRef(backgroundColour));
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text}) {
        colours.setColor(role, ColourFromRef(textColour));
    }
    widget->setPalette(colours);
    // Without this a plain QWidget does not paint its Window colour.
    widget->setAutoFillBackground(true);
}

}  // namespace

// Registered as a panel gadget, so PanelTabFromRow can find the tab control by its gadget number.
QWidget* PanelFromRow(QWidget* parent, const PanelRecord& row) {
    auto* panel = new QTabWidget(parent);
    panel->setGeometry(row.X, row.Y, row.Width, row.Height);
    RegisterControl(row.Gadget, panel, GadgetKind::Panel);
    panel->show();
    return panel;
}

// A plain widget. Qt clips its children to its rectangle, which hides the part of a larger list
// box that lies outside it.
QWidget* ListFrameFromRow(QWidget* parent, const ListFrameRecord& row) {
    auto* container = new QWidget(parent);
    container->setGeometry(row.X, row.Y, row.Width, row.Height);
    Colour(container, row.TextColour, row.BackgroundColour);
    RegisterControl(row.Gadget, container, GadgetKind::Panel);
    container->show();
    return container;
}

QWidget* ListBoxFromRow(QWidget* container, const ListColourRecord& row) {
    auto* list = new QListWidget(container);
    list->setGeometry(row.X, row.Y, row.Width, row.Height);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setFont(SkinFont(row.FontNumber));
    Colour(list, row.TextColour, row.BackgroundColour);
    // The container may be null; then only the list box is coloured.
    if (container) Colour(container, row.TextColour, row.BackgroundColour);
    RegisterControl(row.Gadget, list, GadgetKind::List);
    list->show();
    return list;
}

}  // namespace gadgets
