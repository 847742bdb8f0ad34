// The commands that only the desktop's media controls give (CommandNumbers.h, 20..25).
// Each reads the current EventMenu record and uses the controller's own operations, so it
// behaves as the buttons and keys that do the same.
//
// Threads: GUI thread only, from the menu handler. Errors: none; a command that does not fit
// the moment (a pause while stopped, a file that cannot be added) does nothing.
#pragma once

// Plays the current entry while stopped, resumes while paused.
void PlayCommand();
// Pauses while playing.
void PauseCommand();
// Moves the playing or paused track by the record's microseconds: before the start goes to
// the start, past the end goes on to the next entry as the Next button does.
void SeekByCommand();
// Moves the playing or paused track to the record's microseconds; a place outside the track
// does nothing.
void SeekToCommand();
// Sets the volume bar to the record's value (clamped to 0..100), as the wheel over it does.
void SetVolumeCommand();
// Adds the record's first file to the playlist and plays it; a file already listed is played
// where it stands.
void OpenAndPlayCommand();
