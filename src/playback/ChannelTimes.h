// Channel times and titles: what the audio library reports about a channel, as texts shown.
// Read-only calls on the audio library; GUI thread.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sound/Bass.h"

// Bytes of decoded sound per second: rate x (at most 2 channels) x 2 bytes; 0 for a channel
// the library does not know.
int32_t ChannelBytesPerSecond(DWORD handle);
// Whole seconds of the channel's length, truncated toward zero; -1 for an unknown channel.
int32_t ChannelDurationSeconds(DWORD handle);

// Time texts 0:MM:SS (the hour is always 0; minutes are not carried into it).
std::string FormatPlayPosition(DWORD handle);
std::string FormatStreamDuration(DWORD handle);
// From ChannelDurationSeconds: "0:00:-1" marks a file the library cannot open.
std::string FormatModuleDuration(DWORD handle);

// tagKind 0: "artist - title" from the ID3v1 tag, each field without the blanks and NULs
// that pad it; 0x10000: the module's name. Empty text when the channel has no such tag.
std::string ReadChannelTitle(DWORD handle, DWORD tagKind);

// "0:" + minutes + ":" + seconds, each padded on the left with "0" to two characters and cut
// to its first two.
std::string ChannelTimeText(int64_t minutes, int64_t seconds);
