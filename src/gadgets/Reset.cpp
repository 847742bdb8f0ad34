// gadgets::Reset: the library's state, cleared part by part.
#include "gadgets/Reset.h"

#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/hyperlinks.h"
#include "gadgets/images.h"
#include "gadgets/ledlabels.h"
#include "gadgets/windows.h"

namespace gadgets {

void Reset() {
    // The windows go first: the controls in them go with them, before their records do.
    ResetSkinWindows();
    ResetLedLabels();
    ResetGifAreas();
    ResetSkinGadgets();
    SetClipSource({});
    SetLinkOpener({});
    ButtonPressed = 0;
    ClearSkinLayout();
}

}  // namespace gadgets
