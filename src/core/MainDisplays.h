// The main window's displays as the controller and start-up change them.
#pragma once
// The LED labels, the greeting animation, the meters, the position slider and the toggles'
// clips: shared by start-up, the window's handlers and the controller, calling none of them.

// What the time displays show before a track plays.
inline constexpr char kInitialTime[] = "0:00:00";
// The title strip while no track is loaded.
inline constexpr char kNoTrackLoaded[] = "No track loaded";

// Clip numbers of the toggles: base + flag.
struct ToggleClips {
    int hover, playing, idle;
};
constexpr ToggleClips kMuteClips{182, 180, 184};
constexpr ToggleClips kRepeatClips{152, 150, 154};
constexpr ToggleClips kShuffleClips{162, 160, 164};

// The id of an LED label (26 or 28) as its creation returned it.
int LedLabelId(int number);
// Shows or hides an LED label or the GIF area (not gadgets: they have no gadget number).
void ShowLedLabel(int number, bool shown);
void ShowGifArea(bool shown);

// A track was loaded: the GIF area gives way to the time and length displays; meters and the
// position slider go to 0.
void ResetDisplays();
// No track is loaded any more (the playlist was emptied, or a loaded list plays nothing): the
// title strip says so and the length display is empty again, as before the first track.
void ShowNoTrackLoaded();
// Shows clip `clip` + `state` in toggle 22, 23 or 24, looping.
void SetToggleClip(int gadget, int clip, int state);

