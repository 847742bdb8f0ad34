// The association tool: registers every media extension with the player beside it.
// It asks once, then registers every media extension it knows with the player that lies
// beside it in the registry store, and makes the desktop open the types the player plays with
// it.
//
// Errors: none reach the user; every failed write is skipped and the run goes on.
// Threads: the main thread (the question is a modal box).
#pragma once
#include <string>
#include <vector>

#include "shared/MediaTypes.h"

namespace typebind {

inline constexpr char kQuestionTitle[] = "Association";
inline constexpr char kQuestionText[] = "Do you really want to associate media files with Vesk?";

// Asks the question; on Yes registers every extension of the tool's table in the registry
// store for the player in `folder` (with its trailing "/"), and on the desktop the types of the
// player's own table that it plays. Returns the exit code of the program.
int RunTypebind(const std::string& folder);

// Writes the registry entries of every record of `types`, first to last, replacing each
// store file once.
void RegisterMediaTypes(const MediaTypeList& types, const std::string& folder);

// The extensions of the list in list order, each once.
std::vector<std::string> DistinctExtensions(const MediaTypeList& types);

}  // namespace typebind
