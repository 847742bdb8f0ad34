// Source module and line for code addresses of an executable, read from its debug line tables.
// The build keeps at least line tables (-g1), read here with libdw. Only the build-time tool
// that writes the line file uses this; the running program maps that file instead
// (MappedLineTable), so the player links no libdw and reads no DWARF at start-up.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "errors/SourcePosition.h"

namespace errors {

class LineTable {
public:
    // Reads the tables of the executable at `executablePath`, loaded at `loadBias`. Only files
    // under `sourceRoot` (a folder path with trailing "/"; empty: every file) are the
    // program's own modules. Returns an empty table when the file has no line tables.
    static LineTable Load(const std::string& executablePath, uintptr_t loadBias,
                          const std::string& sourceRoot);

    bool Empty() const { return rows_.empty(); }
    size_t RowCount() const { return rows_.size(); }

    // The last statement of the program's own modules started at or before `address` within
    // the same code sequence. Instructions of inlined library code count for the own
    // statement that precedes them. False when the address has no own statement before it.
    bool Lookup(uintptr_t address, SourcePosition& position) const;

    // "Main Module" for index 0, the module's name otherwise; nullptr for unknown indices.
    const char* ModuleName(int32_t module) const;
    size_t ModuleCount() const { return modules_.size(); }

    struct Row {
        uintptr_t address;
        uint32_t line;
        int32_t module;  // kForeign for files outside the program's own sources
        bool endSequence;
    };
    static constexpr int32_t kForeign = -1;

    // Ascending by address; at one address an end of sequence comes before a start.
    const std::vector<Row>& Rows() const { return rows_; }
    const std::vector<std::string>& Modules() const { return modules_; }

private:
    std::vector<Row> rows_;
    std::vector<std::string> modules_;  // [0] is the main module
};

// Name of a module for a source path: file name without folder and extension.
std::string ModuleNameOfPath(const std::string& path);

}  // namespace errors
