// Which MIME types the player plays: what its decoders read, and AVI video.
// The decoders read MPEG audio layers 1-3, Ogg Vorbis, WAV, AIFF and AIFC, and the tracker
// module formats. The desktop is told to open only these with the player; the registry table
// names many more extensions, whose files the player cannot play and which stay with the
// programs that can.
//
// Errors: none. Threads: any.
#pragma once
#include <string>
#include <vector>

namespace typebind {

bool PlayerPlaysMimeType(const std::string& mimeType);

// Every type the player plays.
std::vector<std::string> AllPlayableMimeTypes();

// The types of `mimeTypes` the player plays, in their order.
std::vector<std::string> PlayableMimeTypes(const std::vector<std::string>& mimeTypes);

}  // namespace typebind
