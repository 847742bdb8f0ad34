// The info window's build: its picture with the info strip, its hide button and its link.
#include "playback/_info.h"

#include <QWidget>

#include "core/GadgetNumbers.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/images.h"
#include "gadgets/windows.h"

void BuildInfoWindow() {
    // The window's background is its image with the info strip drawn over it.
    QWidget* window = gadgets::OpenSkinWindow(numbers::kInfoWindow);
    if (!window) return;
    const gadgets::ImageButtonRecord& button = gadgets::ImageButtonTable[numbers::kInfoHideButton];
    gadgets::SkinButtonCreate(window, button.Gadget, button.X, button.Y, button.NormalImage,
                              button.HoverImage, button.PressedImage);
    gadgets::SetSkinTooltip(button.Gadget, button.TooltipText);
    const gadgets::LinkRecord& link = gadgets::hyperlinks[numbers::kInfoMakerLink];
    gadgets::ImageLinkCreate(window, link.Gadget, link.X, link.Y, link.Target, link.Image,
                             link.Kind, link.Extra);
    gadgets::SetSkinTooltip(link.Gadget, link.TooltipText);
}
