// The fault handler's line file reader: the file is mapped and looked up as a fault would.
// The build-id the reader is given is the file's own, so that damaged layouts get past the
// stale-file check and reach the layout checks; bytes past the header name the addresses
// looked up.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "FuzzFile.h"
#include "errors/MappedLineTable.h"

namespace {

constexpr uintptr_t kLoadBias = 0x1000;
constexpr size_t kMaxLookups = 64;
// Where name lengths go, so that reading every name to its end is not optimised away.
volatile size_t gNameBytes = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzFile file(".lines");
    errors::LineFileHeader header{};
    std::memcpy(&header, data, std::min(size, sizeof header));
    errors::BuildId buildId;
    buildId.size = header.buildIdBytes <= errors::kMaxBuildIdBytes ? header.buildIdBytes : 1;
    std::memcpy(buildId.bytes, header.buildId, sizeof buildId.bytes);

    const auto table = errors::MappedLineTable::Open(file.Write(data, size).c_str(), buildId, kLoadBias);
    if (table.State() != errors::LineFileState::Mapped) return 0;
    for (uint32_t module = 0; module <= table.ModuleCount(); ++module) {
        if (const char* name = table.ModuleName(static_cast<int32_t>(module))) gNameBytes = std::strlen(name);
    }
    errors::SourcePosition position{};
    for (size_t i = 0; i < kMaxLookups; ++i) {
        uint32_t offset = static_cast<uint32_t>(i);
        const size_t at = sizeof header + i * sizeof offset;
        if (at + sizeof offset <= size) std::memcpy(&offset, data + at, sizeof offset);
        if (!table.Lookup(kLoadBias + header.addressBase + offset, position)) continue;
        if (position.module < 0 || static_cast<size_t>(position.module) >= table.ModuleCount())
            std::abort();
        if (const char* name = table.ModuleName(position.module)) gNameBytes = std::strlen(name);
    }
    return 0;
}
