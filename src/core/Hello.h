#pragma once
// Window operations and the start-up and farewell animations: showing, hiding, placing and
// animating the player's windows, stay-on-top, volume steps, and the main window's displays
// around a track change. GUI thread only; each keeps the windows' visible flags and the
// alternative buttons consistent with what it shows.

// --- Windows ------------------------------------------------------------------------------
void ShowMainWindow();
void HideMainWindow();
void MinimizeMain();
void HideToTray();
void RestoreFromTray();
void ShowAllWindows();
void StayOnTopOn();
void StayOnTopOff();
void DockInfoWindow();
void ShowInfoWindow();
void HideInfoWindow();
void ShowSettingsWindow();
void HideSettingsWindow();
// Parks the main window centred above the desktop panel and fades the video window in at the
// top of the screen, sized to the current video.
void ShowVideoWindow();
void HideVideoWindow();

// --- Volume and balance -----------------------------------------------------------------------
void VolumeUp();
void VolumeDown();
void ResetBalance();

// --- Displays ---------------------------------------------------------------------------------
// A track was loaded: the GIF area gives way to the time and length displays; meters and the
// position slider go to 0.
void ResetDisplays();
// Shows clip `clip` + `state` in toggle 22, 23 or 24, looping.
void SetToggleClip(int gadget, int clip, int state);

// --- Animations -------------------------------------------------------------------------------
// The greeting and the volume level bar's sweep to the remembered volume.
void PlayStartAnimation();
// Hides the displays, plays the farewell GIF for two seconds.
void PlayFarewellAnimation();
