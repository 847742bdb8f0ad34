// The GNU build-id note of an executable file, read with libelf (build-time only).
#pragma once
#include <string>

#include "errors/LineFileFormat.h"

namespace errors {

// False, with `error` set, when the file cannot be read as ELF or has no build-id.
bool ReadBuildIdOfFile(const std::string& path, BuildId& buildId, std::string& error);

}  // namespace errors
