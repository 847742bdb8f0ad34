// The fault record and the five-line details text of a fault report (each line ended by CR LF).
//   Executable: <file name>          Error code: 0x<HEX>
//   Error description: <text>        Line: <decimal, -1 when unknown>
//   Module: <<name>>
// The fixed-buffer form is safe in a signal handler.
#pragma once
#include <cstdint>
#include <string>

#include "errors/SourcePosition.h"
#include "errors/SafeText.h"

namespace errors {

// Shown as the module when no position could be found for a fault.
constexpr const char* kUnknownModuleName = "Unknown Module";

struct FaultRecord {
    uint32_t code = 0;
    SourcePosition position;  // copy of CurrentPosition at the fault
};

// `moduleName` is the position's module name, nullptr when unknown.
void BuildErrorDetails(const FaultRecord& record, const char* executableName,
                       const char* moduleName, SafeText& text);
std::string BuildErrorDetails(const FaultRecord& record, const std::string& executableName,
                              const char* moduleName);

}  // namespace errors
