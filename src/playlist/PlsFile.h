// PLS playlist files: reading the listed paths and writing a playlist into a file.
// A new or an existing file is written; an existing file's other lines are kept (see
// IniFile.h for the text rules).
//
// Errors: reading never fails (a missing or unreadable file lists nothing); writing reports
// its outcome in PlsSaveResult and never leaves a half-written file: the text goes to a
// temporary file in the target's folder that is renamed over the target. Such files that an
// unfinished save of an earlier process left in that folder are removed first (StaleSaves.h).
// Threads: the functions share no state; WritePlsPlaylist runs on the save thread.
#pragma once
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// What the save writes of one entry, copied from the playlist on the GUI thread.
struct SavedEntry {
    std::string Path;
    std::string Title;
    std::string Length;
};

using PlaylistSnapshot = std::vector<SavedEntry>;

struct PlsSaveResult {
    enum class Outcome {
        Written,    // the file holds the playlist
        Abandoned,  // stopped before the rename: the target is unchanged
        Failed,     // the target could not be read or written: it is unchanged
    };
    Outcome outcome = Outcome::Failed;
    int written = 0;                        // entries written (numberofentries)
    std::vector<std::string> skippedPaths;  // paths with CR or LF: a line cannot hold them
    std::string reason;                     // Failed: what the system said, for the user
};

// The paths of a PLS file's group "playlist": "file1" .. "file<n>" with n the value of
// "numberofentries", in that order, leaving out keys that are absent (whose empty path no
// file matches). Values are cut at a zero byte.
std::vector<std::string> ReadPlsFileList(const std::string& path);

// Writes `entries` as group "playlist" into `file`: "numberofentries", then "file<n>",
// "title<n>", "length<n>" for n = 1, 2, ... A path beginning with "./" or ".\" is written as
// `appFolder` (with its trailing "/") followed by the rest of the path. CR and LF inside a
// title or length become spaces. The writer checks `stop` and abandons the save when asked.
// A symbolic link is written through to its target, also when the target does not exist yet.
PlsSaveResult WritePlsPlaylist(const std::string& file, const PlaylistSnapshot& entries,
                               const std::string& appFolder, std::stop_token stop = {});

// Decimal integer at the start of `text` (optional sign), saturated to 32 bits; 0 when the
// text does not start with a number.
int32_t ParsePlsInteger(std::string_view text);
