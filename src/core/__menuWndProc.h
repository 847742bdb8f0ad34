// The menu handler: every menu choice and keyboard shortcut dispatched to its command.
// EventMenu records are dispatched on their identifier (CommandNumbers.h).
//
// Threads: GUI thread only.
#pragma once

void MenuHandler();
// Whether menu identifier `id` has a command (the wiring check asks).
bool MenuCommandHandled(int id);
// Command 19 and 9: pauses, resumes, or plays the current entry, with the main window's
// play buttons following.
void PlayPauseCommand();
// Command 14: one random entry, leaving the shuffle setting as it was.
void PlayRandom();
// Command 10.
void RestartTrack();
