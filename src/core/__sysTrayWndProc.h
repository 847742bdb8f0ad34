// The tray icon's handler: a right-button release opens the tray menu at the pointer.
// A left-button release brings back the windows hidden to the tray; double clicks do nothing.
//
// Threads: GUI thread only.
#pragma once

void TrayHandler();
