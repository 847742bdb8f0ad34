// Reading an executable's debug line tables with libdw into module and line rows.
#include "errors/LineTable.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "errors/FileCloser.h"

namespace errors {
namespace {

// The name of index 0; the module of main's source file shares it.
constexpr const char* kMainModuleName = "Main Module";

struct DwarfDeleter {
    void operator()(Dwarf* dwarf) const { dwarf_end(dwarf); }
};
using DwarfHandle = std::unique_ptr<Dwarf, DwarfDeleter>;

// Used to make relative source paths absolute; empty when the unit names no compilation folder.
std::string CompilationFolder(Dwarf_Die* cu) {
    Dwarf_Attribute attribute;
    const char* folder = dwarf_formstring(dwarf_attr(cu, DW_AT_comp_dir, &attribute));
    return folder ? folder : "";
}

// e.g. "game/a.cpp" in "/build" gives "/build/game/a.cpp"; with no folder, a relative path stays
// relative.
std::string AbsolutePath(const char* path, const std::string& compilationFolder) {
    if (path[0] == '/' || compilationFolder.empty()) return path;
    return compilationFolder + "/" + path;
}

// The file that defines main, found among the function descriptions of a unit.
std::string FileOfMain(Dwarf_Die* cu, const std::string& compilationFolder) {
    Dwarf_Die child;
    // A unit with no child entries cannot define main.
    if (dwarf_child(cu, &child) != 0) return {};
    do {
        if (dwarf_tag(&child) != DW_TAG_subprogram) continue;
        const char* name = dwarf_diename(&child);
        if (!name || std::strcmp(name, "main") != 0) continue;
        // The definition, not a declaration: it has code (one range, or several when split).
        if (!dwarf_hasattr(&child, DW_AT_low_pc) && !dwarf_hasattr(&child, DW_AT_ranges)) continue;
        const char* file = dwarf_decl_file(&child);
        if (file) return AbsolutePath(file, compilationFolder);
        // clang's line-tables-only units name no declaration file: the row at main's entry does.
        Dwarf_Addr entry = 0;
        Dwarf_Line* row = dwarf_entrypc(&child, &entry) == 0 ? dwarf_getsrc_die(cu, entry) : nullptr;
        file = row ? dwarf_linesrc(row, nullptr, nullptr) : nullptr;
        if (file) return AbsolutePath(file, compilationFolder);
    } while (dwarf_siblingof(&child, &child) == 0);
    return {};
}

// A plain prefix test; the root's trailing slash keeps "/src/" from matching "/src-old/a.cpp". An
// empty root makes every file own.
bool IsOwnFile(const std::string& path, const std::string& sourceRoot) {
    return sourceRoot.empty() || path.compare(0, sourceRoot.size(), sourceRoot) == 0;
}

}  // namespace

// e.g. "/src/game/Player.cpp" gives "Player" and "archive.tar.gz" gives "archive.tar". A leading
// dot is kept because dot > 0 fails, so ".config" stays ".config".
std::string ModuleNameOfPath(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

LineTable LineTable::Load(const std::string& executablePath, uintptr_t loadBias,
                          const std::string& sourceRoot) {
    LineTable table;
    // Declared before the Dwarf handle, so the handle is ended first and the descriptor is closed
    // after it.
    FileCloser file{open(executablePath.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return table;
    DwarfHandle dwarf(dwarf_begin(file.fd, DWARF_C_READ));
    if (!dwarf) return table;

    struct RawRow {
        uintptr_t address;
        uint32_t line;
        std::string file;
        bool endSequence;
    };
    std::vector<RawRow> raw;
    std::string mainFile;
    Dwarf_Off offset = 0;
    Dwarf_Off next = 0;
    size_t headerSize = 0;
    // The unit's top entry starts at offset + headerSize. offset moves to next before any
    // continue, so an unreadable unit is skipped rather than read again.
    while (dwarf_nextcu(dwarf.get(), offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
        Dwarf_Die cu;
        const bool haveDie = dwarf_offdie(dwarf.get(), offset + headerSize, &cu) != nullptr;
        offset = next;
        if (!haveDie) continue;
        const std::string folder = CompilationFolder(&cu);
        // Only the first unit that defines main sets mainFile.
        if (mainFile.empty()) mainFile = FileOfMain(&cu, folder);
        Dwarf_Lines* lines = nullptr;
        size_t count = 0;
        if (dwarf_getsrclines(&cu, &lines, &count) != 0) continue;
        for (size_t i = 0; i < count; ++i) {
            Dwarf_Line* line = dwarf_onesrcline(lines, i);
            Dwarf_Addr address = 0;
            int number = 0;
            bool end = false;
            // Rows whose address, line number or end flag cannot be read are dropped.
            if (!line || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0 ||
                dwarf_lineendsequence(line, &end) != 0) {
                continue;
            }
            const char* source = dwarf_linesrc(line, nullptr, nullptr);
            // Shifts link-time addresses by loadBias; the line-file tool passes 0 and keeps
            // link-time addresses.
            raw.push_back({static_cast<uintptr_t>(address + loadBias),
                           static_cast<uint32_t>(number),
                           source ? AbsolutePath(source, folder) : std::string(), end});
        }
    }
    if (raw.empty()) return table;

    // Module indices by name: a source file and its header share one module.
    std::map<std::string, int32_t> moduleIndex;
    table.modules_.push_back(kMainModuleName);
    // Modules are keyed by file stem, so main's "game.cpp" and "game.h" both map to 0. Other own
    // files get the next index in the order first seen.
    if (!mainFile.empty()) moduleIndex[ModuleNameOfPath(mainFile)] = 0;
    table.rows_.reserve(raw.size());
    for (const RawRow& row : raw) {
        int32_t module = kForeign;
        // End-of-sequence rows keep kForeign, and so do rows with no file name or with a file
        // outside sourceRoot.
        if (!row.endSequence && !row.file.empty() && IsOwnFile(row.file, sourceRoot)) {
            const std::string name = ModuleNameOfPath(row.file);
            auto [it, inserted] = moduleIndex.emplace(name, static_cast<int32_t>(table.modules_.size()));
            if (inserted) table.modules_.push_back(name);
            module = it->second;
        }
        table.rows_.push_back({row.address, row.line, module, row.endSequence});
    }
    // Sequences never overlap; where one ends at the address the next starts, the end
    // sorts first so that the address belongs to the new sequence.
    std::stable_sort(table.rows_.begin(), table.rows_.end(), [](const Row& a, const Row& b) {
        if (a.address != b.address) return a.address < b.address;
        // Two rows at one address that are both ends or both starts compare equal. stable_sort
        // keeps them in read order, and PackRows keeps the last one.
        return a.endSequence && !b.endSequence;
    });
    // Neighbouring rows with the same place add nothing to a lookup.
    std::vector<Row> compact;
    compact.reserve(table.rows_.size());
    for (const Row& row : table.rows_) {
        // Consecutive foreign rows merge whatever their lines, because a lookup only walks back
        // over them. Own rows merge only on the same module and line. Ends never merge.
        if (!compact.empty() && !row.endSequence && !compact.back().endSequence &&
            compact.back().module == row.module &&
            (row.module == kForeign || compact.back().line == row.line)) {
            continue;
        }
        compact.push_back(row);
    }
    table.rows_ = std::move(compact);
    table.rows_.shrink_to_fit();
    return table;
}

bool LineTable::Lookup(uintptr_t address, SourcePosition& position) const {
    auto after = std::upper_bound(rows_.begin(), rows_.end(), address,
                                  [](uintptr_t value, const Row& row) { return value < row.address; });
    // Every row lies above the address.
    if (after == rows_.begin()) return false;
    for (auto row = after - 1;; --row) {
        if (row->endSequence) return false;
        if (row->module != kForeign) {
            position.module = row->module;
            position.line = static_cast<int32_t>(row->line);
            return true;
        }
        if (row == rows_.begin()) return false;
    }
}

const char* LineTable::ModuleName(int32_t module) const {
    if (module < 0 || static_cast<size_t>(module) >= modules_.size()) return nullptr;
    return modules_[static_cast<size_t>(module)].c_str();
}

}  // namespace errors
