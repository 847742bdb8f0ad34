#include "MainDisplays.h"

#include <QWidget>

#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/ledlabels.h"
#include "gadgets/trackbars.h"

int LedLabelId(int number) { return gadgets::ledlabels[number].LabelId; }

void ShowLedLabel(int number, bool shown) {
    if (QWidget* label = gadgets::LedLabelWindow(LedLabelId(number))) label->setVisible(shown);
}

void ShowGifArea(bool shown) {
    if (QWidget* area = gadgets::GifAreaWidget(GifAreaGreeting)) area->setVisible(shown);
}

void ResetDisplays() {
    ShowGifArea(false);
    ShowLedLabel(LedPlayTime, true);
    gadgets::LedLabelSetText(LedLabelId(LedPlayTime), kInitialTime);
    ShowLedLabel(LedTrackLength, true);
    gadgets::MeterSetValue(GadgetMeterLeft, 0);
    gadgets::MeterSetValue(GadgetMeterRight, 0);
    gadgets::HSliderSetValue(GadgetPosition, 0);
}

void SetToggleClip(int gadget, int clip, int state) { gadgets::AnimationPlayClip(gadget, clip + state); }
