// Additions to the call table for tools and benchmarks; the player does not use them.
#pragma once
#include "platform/sound/BassTypes.h"

// As BASS_Init with the null output, but consuming as fast as decoding allows instead of
// in real time.
BOOL VeskSound_InitUnpaced(DWORD freq);
