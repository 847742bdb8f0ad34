// Loading PLS and M3U playlist files into the playlist.
// Every listed path that exists (a folder counts; wildcards are ordinary characters, see
// FileExists) goes through AddFileToPlaylist, which filters and probes it; relative paths
// resolve against the current directory. The rows are rebuilt after every added file; a full
// rebuild at the end is the caller's.
//
// Threads: GUI thread only. Errors: none reported; a missing or unreadable file leaves an
// empty playlist.
#pragma once
#include <functional>
#include <string>

// Empties the playlist, then adds the files of a PLS file.
void ReadPlsPlaylist(const std::string& path);
// Empties the playlist, then adds the files of an M3U file (one path per line).
void ReadM3uPlaylist(const std::string& path);

// Longest line of an M3U file that can name a file; longer lines are dropped unread.
constexpr size_t kMaxM3uLineBytes = 4096;

// Hands every line of a text file to `onLine`: a line ends at CR, LF, CR LF or a zero byte. A
// UTF-8 byte-order mark at the start of the file is not part of the first line.
// Lines longer than kMaxM3uLineBytes are skipped, so memory stays bounded. False when the
// file cannot be opened.
bool ReadM3uLines(const std::string& path, const std::function<void(const std::string&)>& onLine);
