// The line file "<executable>.lines": the program's own statements, for placing faults.
// Written beside the executable by vesk-linetable after each link and mapped read-only by the
// fault handler.
//
// Native byte order, fixed-width fields, every array 4-byte aligned:
//   LineFileHeader
//   module name offsets  uint32[moduleCount], into the names
//   names                NUL-terminated, "Main Module" first
//   row addresses        uint32[rowCount], offsets from addressBase, ascending
//   row places           uint32[rowCount], module << kLineBits | line, or kEndOfSequence
// An address belongs to the last row at or before it; an end-of-sequence row means "no
// statement here". The build-id ties the file to one link of one executable.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace errors {

constexpr char kLineFileSuffix[] = ".lines";
constexpr char kLineFileMagic[8] = {'V', 'E', 'S', 'K', 'L', 'I', 'N', 'E'};
constexpr uint32_t kLineFileVersion = 1;
// Written as is; read back differently by a machine of the other byte order.
constexpr uint32_t kLineFileByteOrder = 0x01020304;

constexpr size_t kMaxBuildIdBytes = 64;
constexpr uint32_t kLineBits = 20;
constexpr uint32_t kMaxLine = (1u << kLineBits) - 1;
constexpr uint32_t kEndOfSequence = 0xFFFFFFFFu;
// Module indices 0..kMaxModules-1; the all-ones place is kEndOfSequence.
constexpr uint32_t kMaxModules = kEndOfSequence >> kLineBits;

struct BuildId {
    uint32_t size = 0;  // 0: the executable has none
    uint8_t bytes[kMaxBuildIdBytes] = {};
};

struct LineFileHeader {
    char magic[8];
    uint32_t version;
    uint32_t byteOrder;
    uint32_t buildIdBytes;
    uint8_t buildId[kMaxBuildIdBytes];
    uint32_t rowCount;
    uint64_t addressBase;  // link-time address of row offset 0
    uint32_t addressesOffset;
    uint32_t placesOffset;
    uint32_t moduleCount;
    uint32_t nameOffsetsOffset;
    uint32_t namesOffset;
    uint32_t namesBytes;
};
static_assert(std::is_trivially_copyable_v<LineFileHeader>);
static_assert(sizeof(LineFileHeader) == 120, "the header layout is part of the file format");

constexpr uint32_t EncodePlace(uint32_t module, uint32_t line) { return module << kLineBits | line; }

}  // namespace errors
