// Where the running program's executable is loaded and the build-id its link gave it.
// Both are read from the loaded image itself (no file access).
#pragma once
#include <cstddef>
#include <cstdint>

#include "errors/LineFileFormat.h"

namespace errors {

struct ProgramImage {
    uintptr_t loadBias = 0;  // run-time address minus link-time address
    BuildId buildId;         // size 0 when the executable carries none
};

ProgramImage RunningProgramImage();

// The GNU build-id among ELF notes (`bytes` long, entries padded to `alignment`); false when
// there is none or the notes are malformed.
bool FindBuildIdNote(const uint8_t* notes, size_t bytes, size_t alignment, BuildId& buildId);

}  // namespace errors
