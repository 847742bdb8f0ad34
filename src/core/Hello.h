// Window operations and the greeting and farewell animations, stay-on-top included.
// Showing, hiding, placing and animating the player's windows (the video window's are in
// playback/_video.h). GUI thread only; each keeps the windows' visible flags and the
// alternative buttons consistent with what it shows.
#pragma once

// --- Windows ------------------------------------------------------------------------------
void ShowMainWindow();
void HideMainWindow();
void MinimizeMain();
// Hides the windows while the tray icon stands in a tray (the way back), else minimises.
void HideToTray();
void RestoreFromTray();
void ShowAllWindows();
void StayOnTopOn();
void StayOnTopOff();
// Gives a window built after the mode was set (hidden) the mode the others have.
void ApplyStayOnTop(int number);
void DockInfoWindow();
void ShowInfoWindow();
void HideInfoWindow();
void ShowSettingsWindow();
void HideSettingsWindow();
// --- Animations -------------------------------------------------------------------------------
// The greeting and the volume level bar's sweep to the remembered volume. `pauseSpentMs` of
// the pause before the greeting has gone by already (start-up work done after the roll-down).
void PlayStartAnimation(int pauseSpentMs);
// Hides the displays, plays the farewell GIF for two seconds.
void PlayFarewellAnimation();
