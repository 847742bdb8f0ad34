// Our audio library: the call table the player uses for all sound, under its own names.
//
// Decoders: libmpg123 (MP1/MP2/MP3), libvorbisfile (Ogg Vorbis), libsndfile (WAV, AIFF,
// AIFC) for streams; libopenmpt (XM, IT, S3M, MTM, MOD, UMX, MO3) for module music.
// Output: SDL2 audio (device -1 or 1), or a null output that consumes sound in real time
// (device 0).
//
// Error policy: no call throws. Every call sets the calling thread's error code, read with
// BASS_ErrorGetCode (BASS_OK after a success). Failures answer 0 / FALSE, except the
// queries on an unknown or freed handle: length, position and level answer all bits set
// (-1), BASS_ChannelBytes2Seconds answers -1. Handles are never reused while the process
// runs, so a stale handle is always refused and never reaches another channel.
//
// Units: lengths and positions are bytes of 16-bit PCM at the channel's own rate, with the
// channel's own count of channels, counting at most two (more are mixed down to stereo).
// Modules render at the output rate, stereo. Volume 0..100, pan -100 (left) .. 100 (right).
// Streams at another rate than the output's are converted on the decode side with libsoxr
// (RateConverter.h states the quality and its measured figures); those at the output's rate
// are not touched. A frequency set other than the file's own rate resamples linearly.
//
// Threads: every call may come from any thread; calls are serialised inside. Decoding runs
// ahead on one worker thread into a buffer per playing channel; the output thread (SDL's
// callback) only mixes those buffers: it never locks, allocates, logs or touches the disk.
// A channel opened with BASS_STREAM_AUTOFREE is released by the worker at its natural end.
// Pointers returned by BASS_ChannelGetTags stay valid until the channel is freed.
//
// Timing: the output mixes a block at a time (SDL and the null output: 1024 frames, ~23 ms at
// 44.1 kHz) and plays it about one block later. Positions and attribute values count what has
// been mixed; levels follow what is heard. Sets, slides and pauses are heard a fixed delay
// after their call, whenever the blocks fall: what the output holds and one block (46 to 52 ms
// at 44.1 kHz: a change starts with the first 256-frame chunk due), so calls keep the spacing
// they were made with (a slide asked for 45 ms before a pause is heard for those 45 ms).
// BASS_ChannelPause returns once the mixer has reached the pause (at most about a block
// later); from then on the position and attributes stay. Play, stop and seek take effect in
// the next block. A channel's end shows (position == length) 8192 frames (~186 ms) before its
// last frames are mixed, or a block if that is more: a channel started then, while that one
// still sounds, follows on from its very next frame (no gap between tracks), and stopping the
// ending channel lets its rest be heard as it stood. Pausing, stopping, freeing, seeking or restarting a channel that is being
// heard does not cut its sound off: its next ~6 ms (256 frames at the output rate) fade
// linearly to silence, and whatever the channel plays next fades in over as long (after a seek
// or a restart the two overlap). The position stays where the channel was taken out (the faded
// frames are not counted), and a resume plays on from there, fading those same frames back in.
// Stopped, freed or sought and played again before the fade is mixed, the fade-out and the
// fade-in add up to the sound uncut.
#pragma once
#include "platform/sound/BassTypes.h"

// device: -1 or 1 the default output, 0 the null output, 2.. further SDL devices.
// freq: output rate in Hz. flags, win and dsguid are accepted and unused.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid);
// Stops and frees every channel and closes the output.
BOOL BASS_Free();
// The error code of the calling thread's last call.
int BASS_ErrorGetCode();

// mem FALSE: `file` is a zero-terminated path (bytes, never re-encoded); offset/length
// select a part of the file (length 0: to its end). mem TRUE: `file` points at `length`
// bytes that must outlive the channel.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length,
                              DWORD flags);
// As above for module music; freq 0 renders at the output rate.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags,
                      DWORD freq);
BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_MusicFree(HMUSIC handle);

// freq (100..100000 Hz) or volume (0..100) -1, pan (-100..100) -101: keep that value.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
// Any pointer may be null.
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
// Moves the given values linearly to their targets over `time` ms of playing; a new slide
// of a value replaces its running one.
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time);

// restart FALSE resumes where paused or stopped; an ended channel starts again from 0, and
// so does one whose end shows (see Timing) unless it was paused there.
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);

QWORD BASS_ChannelGetLength(DWORD handle);
// What has been mixed; equals the length from when the end shows on (see Timing).
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
const char* BASS_ChannelGetTags(DWORD handle, DWORD tags);
// Peak of the decoded sound (before volume and pan) over the last ~23 ms heard: low word
// left, high word right, each 0..32768. Before the first of it is heard, the level of what
// comes first. 0 while the channel is paused or stopped, and once its end has been heard.
// A channel mixed to its end that has not been heard to its end still shows its last part.
DWORD BASS_ChannelGetLevel(DWORD handle);
// Milliseconds, rounded up, until BASS_ChannelGetLevel of the channel reads its next window
// (~46 ms apart at 44.1 kHz): a display of the level has nothing new to show sooner.
// All bits set for an unknown handle.
DWORD VeskSound_LevelDueMs(DWORD handle);
