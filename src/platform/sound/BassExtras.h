// Additions to the call table for tools and benchmarks; the player does not use them.
#pragma once
#include "platform/sound/BassTypes.h"

#include <cstdint>

// As BASS_Init with the null output, but consuming as fast as decoding allows instead of
// in real time.
BOOL VeskSound_InitUnpaced(DWORD freq);

// Frames the output mixes at a time (a device holds about that many before what it is given
// is heard); 0 before BASS_Init.
DWORD VeskSound_OutputBlockFrames();

// Receives each block the null output plays: `frames` interleaved stereo 16-bit frames, the
// first of which is heard at `heardAtNs` (the steady clock's nanoseconds). Runs on the
// output's thread, which waits for it: it is to copy the block and return.
using VeskSound_CaptureFn = void (*)(const int16_t* samples, DWORD frames, int64_t heardAtNs,
                                     void* user);
// As BASS_Init with the null output in real time, handing every block it plays to `fn`.
BOOL VeskSound_InitCapture(DWORD freq, VeskSound_CaptureFn fn, void* user);
