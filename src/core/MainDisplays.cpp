// The main window's displays: LED labels, greeting animation, meters, position and toggles.
#include "MainDisplays.h"

#include <QWidget>

#include "GadgetNumbers.h"
#include "gadgets/AnimationControl.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/ledlabels.h"
#include "gadgets/textstrips.h"
#include "gadgets/trackbars.h"

// Looks the number up in gadgets::ledlabels and returns the id stored there when the label was
// created.
int LedLabelId(int number) { return gadgets::ledlabels[number].LabelId; }

void ShowLedLabel(int number, bool shown) {
    // A label whose window is not found is left alone.
    if (QWidget* label = gadgets::LedLabelWindow(LedLabelId(number))) label->setVisible(shown);
}

void ShowGifArea(bool shown) {
    if (QWidget* area = gadgets::GifAreaWidget(numbers::kGreetingGifArea)) area->setVisible(shown);
}

// The GIF area is hidden first; the play-time display reappears reading kInitialTime, and the
// meters and position slider are zeroed.
void ResetDisplays() {
    ShowGifArea(false);
    ShowLedLabel(numbers::kPlayTimeLed, true);
    gadgets::LedLabelSetText(LedLabelId(numbers::kPlayTimeLed), kInitialTime);
    ShowLedLabel(numbers::kTrackLengthLed, true);
    gadgets::MeterSetValue(numbers::kLeftMeter, 0);
    gadgets::MeterSetValue(numbers::kRightMeter, 0);
    gadgets::HSliderSetValue(numbers::kPositionSlider, 0);
}

void ShowNoTrackLoaded() {
    gadgets::TextStripSetText(numbers::kTitleStrip, kNoTrackLoaded);
    // The length display is set to kInitialTime before it is hidden, so it reads "0:00:00" when it
    // is shown again.
    gadgets::LedLabelSetText(LedLabelId(numbers::kTrackLengthLed), kInitialTime);
    ShowLedLabel(numbers::kTrackLengthLed, false);
}

// The clip played is base plus state: kMuteClips.playing 180 with state 1 plays clip 181.
void SetToggleClip(int gadget, int clip, int state) { gadgets::AnimationPlayClip(gadget, clip + state); }
