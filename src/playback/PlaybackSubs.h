// The playback controller: plays the playlist entry under the cursor and keeps the displays.
// Audio goes through the sound library, video through the video module; the main window's
// playback displays keep moving while it plays, and it moves on at the end of a track.
//
// Errors: a file that cannot be played is reported with ShowAppError and nothing plays; the
// sound library's refusals (a channel it no longer knows) are ignored, as they change nothing.
// Threads: GUI thread only, called from the event handlers and the main loop one at a time.
// The only wait is the 45 ms fade before a pause.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sound/Bass.h"

// --- State ---------------------------------------------------------------------------------
// The last level word read from the channel: low 16 bits left, high 16 bits right.
extern DWORD Level;
// The values last shown in level meters 31 and 32 (0..100, more while the level is over full
// scale; the meters cap what they show).
extern int MeterLeft;
extern int MeterRight;
// The last elapsed-time text of a video ("H:MM:SS").
extern std::string TimeText;
// Jumps of the playing position made so far (a slider release, a seek command): a listener
// that sees it change tells a jump from the position simply moving on.
extern int Seeks;
// As before start-up: no level read, meters at 0, no time text, no jumps counted.
void ResetControllerState();

// --- Operations ----------------------------------------------------------------------------
// Stops what plays and starts the playlist's current entry (the cursor, not CurrentIndex).
void PlayCurrentEntry();
// Stops and releases the current track and resets the displays; nothing unless playing or
// paused.
void StopPlayback();
// Playing to paused, paused to playing. The play buttons are switched by the callers.
void TogglePause();
// TogglePause, then the main window's play buttons show the state it led to: "Paused" once
// paused, "Playing..." once playing (the main window's buttons and the menus' play/pause).
void TogglePauseShowingButtons();
// Move in the playlist and start (see the .cpp for when moving alone does not start).
void PlayNextEntry();
void PlayPreviousEntry();
// A random playlist index other than the cursor's; the only index when there is one entry,
// -1 for an empty playlist.
int PickRandomIndex();
// Moves the track to the position slider's per cent.
void SeekToSlider();
// Moves the playing or paused track to `ms` from its start (clamped to 0..its length) and
// shows the new place on the time label and the position slider at once; nothing while
// stopped.
void SeekToMs(int64_t ms);
// Where the playing or paused track is and how long it is, in milliseconds; 0 while stopped.
int64_t PlaybackPositionMs();
int64_t PlaybackLengthMs();
// How often the level meters are drawn while sound plays, at least: the player's own rate,
// apart from the sound library's level window (46 ms at 44.1 kHz), which comes sooner and so
// sets the pace as long as it does.
constexpr int kMeterFramesPerSecond = 20;
constexpr int kMeterFrameMs = 1000 / kMeterFramesPerSecond;

// The per-pass update while PlayState is 1: time, meters, position slider, end of track, and
// for a channel the animated toggles' frames that are due, so that they share the meters' pass.
// Returns the milliseconds (at least 1) until one of those displays is next due to change:
// for a channel the start of its next level window or the next meter frame, for a video the
// next second of the time label, the next step of the position slider or the end, whichever
// comes first.
int PlaybackTick();
// Pushes the volume level bar and the balance slider to the channel or the video.
void ApplyVolumeBalance();
// The volume level bar one step up or down (within 0..100), pushed like ApplyVolumeBalance.
void VolumeUp();
void VolumeDown();
// The balance slider back to the centre, the channel or video sliding there.
void ResetBalance();
// Pushes Muted to the channel, hides or shows the level bar, and sets the mute toggle's clip.
void ApplyMute();
// The three toggles with their playing / stopped clip pairs and their flags.
void ShowTogglesPlaying();
void ShowTogglesStopped();

// True while a video is open (the loop's test for "something plays" besides a channel).
bool PlaybackHasVideo();

// --- Computations, free of channels and windows ---------------------------------------------
// The two meter values for a level word, the balance slider (-100..100) and the volume bar
// (0..100): each side's level in per cent of full scale (32768), the side away from the
// balance weighted down, times volume / 100, rounded to the nearest integer.
struct MeterPair {
    int left = 0;
    int right = 0;
};
MeterPair WeightedMeters(DWORD level, int balance, int volume);
// Left and right peaks of a level word as unsigned 16-bit numbers. A failed query (all bits
// set) reads as 65535 left and 0 right.
struct LevelSides {
    uint32_t left = 0;
    uint32_t right = 0;
};
LevelSides SplitLevel(DWORD level);
// The position slider for an audio channel from the low 32 bits (signed) of its position and
// length: position / (length / 100) while position < length, else 0; 0 too when the track is
// shorter than 100 bytes.
int AudioSliderPercent(int32_t position, int32_t length);
// The position slider for a video at `positionMs` of `durationMs`, or `current` (the slider's
// value) while the position is not past 0; 0 for a video shorter than 100 ms.
int VideoSliderPercent(int positionMs, int durationMs, int current);
// The byte position of `percent` of a channel `length` bytes long, rounded to the nearest.
QWORD AudioSeekBytes(int percent, QWORD length);
// Milliseconds from `positionMs` until a video's time label, position slider or end is next
// due: the next whole second, the next per cent of `durationMs`, the end; at least 1.
int VideoDueMs(int positionMs, int durationMs);
// Milliseconds of `bytes` at `bytesPerSecond` (to the nearest), and back (down to a whole
// frame of `frameBytes`); 0 when the rate is unknown (0 or less).
int64_t BytesToMs(QWORD bytes, int32_t bytesPerSecond);
QWORD MsToBytes(int64_t ms, int32_t bytesPerSecond, int32_t frameBytes);
// The video time of `percent`: (duration / 100, integer) x percent.
int64_t VideoSeekMs(int percent, int durationMs);
// The video volume for the volume bar: (volume - 100) / 2, truncated toward zero (0..-50 dB).
int VideoVolumeLevel(int volume);
