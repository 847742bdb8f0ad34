// The running program's line file (see LineFileFormat.h), mapped read-only for the fault handler.
// Opening checks the header against the file size and the program's build-id and touches no
// more than the header and the end of the names; rows are read only by lookups. Lookups and
// module names only read the mapping: no allocation, no locks, so the fault handler may call
// them. A missing, damaged or stale file gives an empty table: every place is unknown.
#pragma once
#include <cstddef>
#include <cstdint>

#include "errors/LineFileFormat.h"
#include "errors/SourcePosition.h"

namespace errors {

enum class LineFileState { Unopened, Mapped, Missing, Damaged, Stale };

class MappedLineTable {
public:
    MappedLineTable() = default;
    // Maps `path` when it is the line file of the program with `buildId`, loaded `loadBias`
    // bytes above its link-time addresses.
    static MappedLineTable Open(const char* path, const BuildId& buildId, uintptr_t loadBias);

    ~MappedLineTable();
    MappedLineTable(MappedLineTable&& other) noexcept;
    MappedLineTable& operator=(MappedLineTable&& other) noexcept;
    MappedLineTable(const MappedLineTable&) = delete;
    MappedLineTable& operator=(const MappedLineTable&) = delete;

    LineFileState State() const { return state_; }
    bool Empty() const { return rowCount_ == 0; }
    size_t RowCount() const { return rowCount_; }

    // The last statement of the program's own modules started at or before `address` within
    // the same code sequence. Instructions of inlined library code count for the own
    // statement that precedes them. False when the address has no own statement before it.
    bool Lookup(uintptr_t address, SourcePosition& position) const;

    // "Main Module" for index 0, the module's name otherwise; nullptr for unknown indices.
    const char* ModuleName(int32_t module) const;
    size_t ModuleCount() const { return moduleCount_; }

private:
    void Release();

    LineFileState state_ = LineFileState::Unopened;
    void* mapping_ = nullptr;
    size_t mappingBytes_ = 0;
    uintptr_t loadBias_ = 0;
    uint64_t addressBase_ = 0;
    const uint32_t* addresses_ = nullptr;
    const uint32_t* places_ = nullptr;
    uint32_t rowCount_ = 0;
    const uint32_t* nameOffsets_ = nullptr;
    uint32_t moduleCount_ = 0;
    const char* names_ = nullptr;
    uint32_t namesBytes_ = 0;
};

}  // namespace errors
