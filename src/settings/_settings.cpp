// The Settings Center's build: its window, button, tree, link, tab and About page.
#include "settings/_settings.h"

#include <QWidget>

#include "core/GadgetNumbers.h"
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

// The icon group passed to skin::ProgramIcon for the window icon.
constexpr int kPlayerIconGroup = 0;

void CreateLink(QWidget* window) {
    // The link's place, text, colour and flags come from row 53 of the sthyperlinks table; its
    // target is not passed here, since the handler reads it from the same row on a click.
    const gadgets::StHyperlinkRecord& row = gadgets::sthyperlinks[numbers::kSettingsMakerLink];
    gadgets::TextLinkCreate(window, row.Gadget, row.X, row.Y, row.Width, row.Height, row.Text,
                            row.TextColour, row.LinkFlags);
}

// Tab 55 of panel 54 with the frame and the About picture on it.
void CreateAboutPage(QWidget* window) {
    // The panel is created before PanelTabFromRow is asked for the About page; when that gives no
    // page, the frame and picture are skipped.
    gadgets::PanelFromRow(window, gadgets::panels[numbers::kSettingsPanel]);
    QWidget* page = gadgets::PanelTabFromRow(gadgets::paneltabs[numbers::kSettingsAboutTab]);
    if (!page) return;
    gadgets::Frame3DFromRow(page, gadgets::frame3ds[numbers::kSettingsFrame]);
    const gadgets::ImageGadgetRecord& picture = gadgets::images[numbers::kSettingsAboutPicture];
    gadgets::ImageGadgetCreate(page, picture.Gadget, picture.X, picture.Y, picture.Width,
                               picture.Height, picture.Image);
}

}  // namespace

void BuildSettingsWindow() {
    // When the window cannot be opened, no controls are built.
    QWidget* window = gadgets::OpenSkinWindow(numbers::kSettingsWindow);
    if (!window) return;
    window->setWindowIcon(skin::ProgramIcon(kPlayerIconGroup));
    gadgets::StButtonFromRow(window, gadgets::stbuttons[numbers::kSettingsSaveButton]);
    gadgets::TreeFromRow(window, gadgets::trees[numbers::kSettingsTree]);
    // The tree must exist before its item is added by gadget number, so this follows TreeFromRow.
    gadgets::TreeAddItem(numbers::kSettingsTree, kSettingsAboutItem);
    CreateLink(window);
    CreateAboutPage(window);
}
