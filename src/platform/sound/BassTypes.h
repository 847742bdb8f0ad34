// The audio library's types, error codes, flags and channel information (Bass.h has the calls).
// Kept apart so that the engine and its channels can use them without the call table.
#pragma once
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using QWORD = uint64_t;
using BOOL = int;
using HSTREAM = DWORD;
using HMUSIC = DWORD;
using HWND = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Error codes.
constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_MEM = 1;        // out of memory
constexpr int BASS_ERROR_FILEOPEN = 2;   // the file could not be opened or read
constexpr int BASS_ERROR_DRIVER = 3;     // no usable output device
constexpr int BASS_ERROR_HANDLE = 5;     // unknown or freed handle
constexpr int BASS_ERROR_FORMAT = 6;     // output format not supported
constexpr int BASS_ERROR_POSITION = 7;   // position beyond the end
constexpr int BASS_ERROR_INIT = 8;       // BASS_Init has not run
constexpr int BASS_ERROR_ALREADY = 14;   // already initialised
constexpr int BASS_ERROR_NOCHAN = 18;    // too many channels playing
constexpr int BASS_ERROR_ILLPARAM = 20;  // an argument is out of range
constexpr int BASS_ERROR_NO3D = 21;
constexpr int BASS_ERROR_DEVICE = 23;    // no such device number
constexpr int BASS_ERROR_NOPLAY = 24;    // the channel is not playing
constexpr int BASS_ERROR_NOTAVAIL = 37;  // the channel has no such tag
constexpr int BASS_ERROR_FILEFORM = 41;  // the file's format is not recognised
constexpr int BASS_ERROR_UNKNOWN = -1;

// Flags of BASS_StreamCreateFile and BASS_MusicLoad.
constexpr DWORD BASS_SAMPLE_SOFTWARE = 0x10;     // accepted; all mixing is in software
constexpr DWORD BASS_STREAM_PRESCAN = 0x20000;   // accepted; lengths are always exact
constexpr DWORD BASS_MUSIC_PRESCAN = BASS_STREAM_PRESCAN;
constexpr DWORD BASS_STREAM_AUTOFREE = 0x40000;  // free at the natural end and on stop
constexpr DWORD BASS_MUSIC_AUTOFREE = BASS_STREAM_AUTOFREE;

// Tag kinds of BASS_ChannelGetTags.
constexpr DWORD BASS_TAG_ID3 = 0;             // the 128-byte ID3v1 block
constexpr DWORD BASS_TAG_MUSIC_NAME = 0x10000;  // the module's name, zero-terminated

// Channel types reported in BASS_CHANNELINFO::ctype.
constexpr DWORD BASS_CTYPE_STREAM_OGG = 0x10002;
constexpr DWORD BASS_CTYPE_STREAM_MP1 = 0x10003;
constexpr DWORD BASS_CTYPE_STREAM_MP2 = 0x10004;
constexpr DWORD BASS_CTYPE_STREAM_MP3 = 0x10005;
constexpr DWORD BASS_CTYPE_STREAM_AIFF = 0x10006;
constexpr DWORD BASS_CTYPE_STREAM_WAV = 0x40000;
constexpr DWORD BASS_CTYPE_MUSIC_MOD = 0x20000;

// Eight 32-bit words; the player zeroes them and reads `chans`.
struct BASS_CHANNELINFO {
    DWORD freq;     // the channel's own rate, Hz
    DWORD chans;    // the file's channel count (before any downmix)
    DWORD flags;    // the flags the channel was opened with
    DWORD ctype;    // BASS_CTYPE_*
    DWORD origres;  // bits per sample in the file, 0 when not applicable
    DWORD plugin;   // always 0
    DWORD sample;   // always 0
    DWORD reserved; // always 0
};
static_assert(sizeof(BASS_CHANNELINFO) == 8 * sizeof(DWORD));
