#pragma once
// Window operations and the start-up and farewell animations: showing, hiding, placing and
// animating the player's windows (the video window's are in playback/_video.h), stay-on-top.
// GUI thread only; each keeps the windows' visible flags and the alternative buttons
// consistent with what it shows.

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
// --- Animations -------------------------------------------------------------------------------
// The greeting and the volume level bar's sweep to the remembered volume.
void PlayStartAnimation();
// Hides the displays, plays the farewell GIF for two seconds.
void PlayFarewellAnimation();
