// The Settings Center's build: its window, button, tree, link, tab and About page.
#include "settings/_settings.h"

#include <QWidget>

#include "gadgets/GadgetProps.h"
#include "gadgets/frame3ds.h"
#include "gadgets/images.h"
#include "gadgets/panels.h"
#include "gadgets/paneltabs.h"
#include "gadgets/stbuttons.h"
#include "gadgets/sthyperlinks.h"
#include "gadgets/trees.h"
#include "gadgets/windows.h"
#include "skin/Resources.h"

namespace {

constexpr int kPlayerIconGroup = 0;

void CreateLink(QWidget* window) {
    const gadgets::StHyperlinkRecord& row = gadgets::sthyperlinks[GadgetSettingsLink];
    gadgets::TextLinkCreate(window, row.Gadget, row.X, row.Y, row.Width, row.Height, row.Text,
                            row.TextColour, row.LinkFlags);
}

// Tab 55 of panel 54 with the frame and the About picture on it.
void CreateAboutPage(QWidget* window) {
    gadgets::PanelFromRow(window, gadgets::panels[GadgetSettingsPanel]);
    QWidget* page = gadgets::PanelTabFromRow(gadgets::paneltabs[GadgetSettingsAboutTab]);
    if (!page) return;
    gadgets::Frame3DFromRow(page, gadgets::frame3ds[GadgetSettingsFrame]);
    const gadgets::ImageGadgetRecord& picture = gadgets::images[GadgetSettingsPicture];
    gadgets::ImageGadgetCreate(page, picture.Gadget, picture.X, picture.Y, picture.Width,
                               picture.Height, picture.Image);
}

}  // namespace

void BuildSettingsWindow() {
    QWidget* window = gadgets::OpenSkinWindow(SettingsWindowNumber);
    if (!window) return;
    window->setWindowIcon(skin::ProgramIcon(kPlayerIconGroup));
    gadgets::StButtonFromRow(window, gadgets::stbuttons[GadgetSettingsSave]);
    gadgets::TreeFromRow(window, gadgets::trees[GadgetSettingsTree]);
    gadgets::TreeAddItem(GadgetSettingsTree, kSettingsAboutItem);
    CreateLink(window);
    CreateAboutPage(window);
}
