// The main window (window 0): its gadget numbers, its build and the animated toggles' hook.
#pragma once

// Gadget numbers of the main window's controls.
enum MainGadget : int {
    GadgetStayOnTopOff = 1,
    GadgetStayOnTopOn = 2,
    GadgetSetup = 3,
    GadgetMinimizeLeft = 4,
    GadgetMinimizeRight = 5,
    GadgetHideToTray = 6,
    GadgetExit = 7,
    GadgetVolumeUp = 8,
    GadgetVolumeDown = 9,
    GadgetPlay = 10,
    GadgetPlaying = 11,
    GadgetPaused = 12,
    GadgetPrevious = 13,
    GadgetStop = 14,
    GadgetNext = 15,
    GadgetOpen = 16,
    GadgetShowInfo = 17,
    GadgetHideInfo = 18,
    GadgetShowPlaylist = 19,
    GadgetHidePlaylist = 20,
    GadgetResetBalance = 21,
    GadgetMuteToggle = 22,
    GadgetRepeatToggle = 23,
    GadgetShuffleToggle = 24,
    GadgetVolumeBar = 25,
    LedPlayTime = 26,
    GifAreaGreeting = 27,
    LedTrackLength = 28,
    GadgetTitleStrip = 29,
    GadgetMakerLink = 30,
    GadgetMeterLeft = 31,
    GadgetMeterRight = 32,
    GadgetBalance = 33,
    GadgetPosition = 34,
};

// Clip numbers of the toggles: base + flag.
struct ToggleClips {
    int hover, playing, idle;
};
constexpr ToggleClips kMuteClips{182, 180, 184};
constexpr ToggleClips kRepeatClips{152, 150, 154};
constexpr ToggleClips kShuffleClips{162, 160, 164};

// Builds window 0 with every control, hidden (start-up step 14).
void BuildMainWindow();
// Destroys the tray icon and the main window's hook (End).
void ReleaseMainWindow();

// 1 for 0 and 0 for 1.
int ToggleValue(int value);

// The id of an LED label (26 or 28) as its creation returned it.
int LedLabelId(int number);
// Shows or hides an LED label or the GIF area (not gadgets: they have no gadget number).
void ShowLedLabel(int number, bool shown);
void ShowGifArea(bool shown);

// A track was loaded: the GIF area gives way to the time and length displays; meters and the
// position slider go to 0.
void ResetDisplays();
// Shows clip `clip` + `state` in toggle 22, 23 or 24, looping.
void SetToggleClip(int gadget, int clip, int state);

// The hook on window 0's events for the toggles (hover clips, clicks).
void MainWindowCallback(int eventType);
