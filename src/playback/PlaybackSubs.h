#pragma once
// The playback controller: plays the playlist entry under the cursor, keeps the displays
// moving while it plays, and moves on at the end of a track. GUI thread only.

// The per-pass update while something plays; called only by the main loop.
void PlaybackTick();
// Stops and releases the current track and resets the displays.
void StopPlayback();
// True while a video is open (the loop's test for "something plays" besides a channel).
bool PlaybackHasVideo();
