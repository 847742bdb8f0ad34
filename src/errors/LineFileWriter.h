// Packs a line table read from debug line tables into the line file format (LineFileFormat.h).
// Build-time only: allocates freely.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "errors/LineFileFormat.h"
#include "errors/LineTable.h"

namespace errors {

// The file's bytes for `table` (read with load bias 0) of the executable with `buildId`.
// Rows of foreign files are left out: a lookup walks back over them to the preceding own
// statement anyway, so they never change an answer. False, with `error` set, when the table
// has no own statement or does not fit the format's limits.
bool EncodeLineFile(const LineTable& table, const BuildId& buildId, std::vector<uint8_t>& bytes,
                    std::string& error);

// Replaces `path` with `bytes` in one step (a file beside it, then rename), so that a
// program that has the old file mapped keeps reading the old contents.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace errors
