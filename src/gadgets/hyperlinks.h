// Image links: a picture with the hand cursor that opens its target address when clicked.
// It opens on every left-button release over it (a press dragged off the picture and released
// elsewhere opens nothing). Policy and threads: SkinGadgets.h.
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace gadgets {

constexpr int kLinkKindWithExtra = 2;

QWidget* ImageLinkCreate(QWidget* parent, int gadget, int x, int y, const std::string& target,
                         int image, int kind, int extra);

// Opens a web address with the desktop's handler (nothing is reported on failure). Tests
// replace the opener to see what would be opened.
using LinkOpener = std::function<void(const std::string& address)>;
void SetLinkOpener(LinkOpener opener);
void OpenLinkTarget(const std::string& address);

}  // namespace gadgets
