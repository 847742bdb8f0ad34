// The place of a statement in the program's sources: module index and line.
#pragma once
#include <cstdint>

namespace errors {

// The place of a statement: module index (0 = the module that holds main) and line.
struct SourcePosition {
    int32_t module = -1;  // -1: unknown
    int32_t line = -1;    // -1: unknown
};

}  // namespace errors
