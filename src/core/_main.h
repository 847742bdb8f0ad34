// The main window (window 0): its gadget numbers, its build and the animated toggles' hook.
#pragma once

#include "MainDisplays.h"

// Builds window 0 with every control, hidden (start-up step 14).
void BuildMainWindow();
// Destroys the tray icon and the main window's hook (End).
void ReleaseMainWindow();
// Whether the tray icon stands in a tray now, so that a click on it can bring windows back.
bool TrayIconShown();

// 1 for 0 and 0 for 1.
int ToggleValue(int value);

// The hook on window 0's events for the toggles (hover clips, clicks).
void MainWindowCallback(int eventType);
