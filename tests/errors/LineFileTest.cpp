// The line file the build writes beside an executable, mapped as the fault handler maps it.
// The places it gives match the debug line tables it was made from, and a missing, damaged or
// stale file gives unknown places instead of a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "RunProgram.h"
#include "errors/ElfBuildId.h"
#include "errors/LineFileFormat.h"
#include "errors/LineTable.h"
#include "errors/MappedLineTable.h"
#include "errors/ProgramImage.h"

namespace {

using namespace errors;

// Opens the line file written beside this test program, and the one beside fault-probe, through
// MappedLineTable, and compares its answers with LineTable loaded from the executable's debug line
// tables. MappedLineTable::Open takes the path, the build id the file must carry and a load bias.
// For this program the tests pass RunningProgramImage's values, so lookups take run-time addresses
// such as the return address LineHere captures. Damaged copies are made by patching header fields
// at their offsets, and each one must open as Damaged or Stale with no rows and no names. Further
// tests cover a missing file, out-of-range rows, a file replaced after mapping, and a moved table.
const std::string kSourceRoot = std::string(VESK_SOURCE_DIR) + "/";
const std::string kBinDir = VESK_BIN_DIR;

std::string OwnExecutable() {
    char path[PATH_MAX];
    // readlink adds no terminating NUL, so the returned length sizes the string. A failure gives
    // an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

MappedLineTable OpenOwnTable(const std::string& path) {
    const ProgramImage image = RunningProgramImage();
    return MappedLineTable::Open(path.c_str(), image.buildId, image.loadBias);
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Returns the line of its own statement and the address of code on that line.
__attribute__((noinline)) int LineHere(uintptr_t& address) {
    // noinline keeps a real call, so there is a return address. Stepping back one byte lands
    // inside the call instruction, on the caller's line, instead of at whatever code follows the
    // call.
    address = reinterpret_cast<uintptr_t>(__builtin_return_address(0)) - 1;
    return __LINE__;
}

TEST(MappedLineTable, PlacesAddressesOfThisProgram) {
    const MappedLineTable table = OpenOwnTable(OwnExecutable() + kLineFileSuffix);
    ASSERT_EQ(table.State(), LineFileState::Mapped);
    ASSERT_FALSE(table.Empty());
    uintptr_t callSite = 0;
    // The line number and the call share one source line, so both must come out the same.
    const int callLine = __LINE__; LineHere(callSite);
    SourcePosition position;
    ASSERT_TRUE(table.Lookup(callSite, position));
    EXPECT_EQ(position.line, callLine);
    ASSERT_NE(table.ModuleName(position.module), nullptr);
    EXPECT_STREQ(table.ModuleName(position.module), "LineFileTest");
}

TEST(MappedLineTable, LibraryAndUnknownAddressesAreNotPlaced) {
    const MappedLineTable table = OpenOwnTable(OwnExecutable() + kLineFileSuffix);
    ASSERT_EQ(table.State(), LineFileState::Mapped);
    SourcePosition position;
    // The address of write lies in the C library, outside this executable's rows.
    EXPECT_FALSE(table.Lookup(reinterpret_cast<uintptr_t>(&write), position));
    EXPECT_FALSE(table.Lookup(0, position));
    EXPECT_FALSE(table.Lookup(UINTPTR_MAX, position));
    // A failed lookup leaves the place unknown, with line and module both -1.
    EXPECT_EQ(position.line, -1);
    EXPECT_EQ(position.module, -1);
    // Module 0 is "Main Module". Indices below 0, or at ModuleCount, have no name.
    EXPECT_STREQ(table.ModuleName(0), "Main Module");
    EXPECT_EQ(table.ModuleName(-1), nullptr);
    EXPECT_EQ(table.ModuleName(static_cast<int32_t>(table.ModuleCount())), nullptr);
}

// The file written after the link answers every lookup as the debug line tables do, around
// every row of those tables (inlined library code, sequence ends, neighbouring sequences).
struct ProgramCase {
    const char* name;
    std::string executable;  // empty: this test program, as loaded
};

void PrintTo(const ProgramCase& value, std::ostream* out) { *out << value.name; }

class SameAnswers : public testing::TestWithParam<ProgramCase> {};

TEST_P(SameAnswers, AsTheDebugLineTables) {
    // This program is checked at its run-time addresses using its load bias. fault-probe is read
    // as a file with bias 0 and the build id taken from its ELF file.
    const bool own = GetParam().executable.empty();
    const std::string executable = own ? OwnExecutable() : GetParam().executable;
    BuildId buildId;
    uintptr_t bias = 0;
    if (own) {
        const ProgramImage image = RunningProgramImage();
        buildId = image.buildId;
        bias = image.loadBias;
    } else {
        std::string error;
        ASSERT_TRUE(ReadBuildIdOfFile(executable, buildId, error)) << error;
    }
    const LineTable expected = LineTable::Load(executable, bias, kSourceRoot);
    const MappedLineTable mapped =
        MappedLineTable::Open((executable + kLineFileSuffix).c_str(), buildId, bias);
    ASSERT_EQ(mapped.State(), LineFileState::Mapped);
    ASSERT_FALSE(expected.Empty());

    size_t foreignRows = 0;
    size_t placed = 0;
    for (const LineTable::Row& row : expected.Rows()) {
        if (!row.endSequence && row.module == LineTable::kForeign) ++foreignRows;
        // Probing one byte before, at and after each row start tests both edges of every range.
        // This includes the places where a sequence ends or a foreign row begins.
        for (const uintptr_t address : {row.address - 1, row.address, row.address + 1}) {
            SourcePosition want;
            SourcePosition got;
            const bool wantFound = expected.Lookup(address, want);
            // ASSERT stops at the first address that differs and prints it in hex.
            ASSERT_EQ(mapped.Lookup(address, got), wantFound) << std::hex << address;
            ASSERT_EQ(got.module, want.module) << std::hex << address;
            ASSERT_EQ(got.line, want.line) << std::hex << address;
            placed += wantFound ? 1 : 0;
        }
    }
    // The comparison covered placed addresses and the rows the file leaves out.
    EXPECT_GT(placed, 0u);
    // Rows in module kForeign, other than end-of-sequence rows, must exist. Their presence proves
    // the comparison crossed rows the file leaves out, which is also why the file has fewer rows
    // than the debug table.
    EXPECT_GT(foreignRows, 0u);
    EXPECT_LT(mapped.RowCount(), expected.RowCount());

    ASSERT_EQ(mapped.ModuleCount(), expected.ModuleCount());
    for (int32_t module = 0; module < static_cast<int32_t>(expected.ModuleCount()); ++module) {
        EXPECT_STREQ(mapped.ModuleName(module), expected.ModuleName(module));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, SameAnswers,
    testing::Values(ProgramCase{"ThisProgramAsLoaded", ""},
                    ProgramCase{"FaultProbeFile", kBinDir + "/fault-probe"}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

// Damage done to a copy of this program's line file, and what opening it must then say.
struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
    // Damaged for a malformed file, Stale for a well-formed file that carries another build id.
    LineFileState state;
};

void PrintTo(const Damage& value, std::ostream* out) { *out << value.name; }

LineFileHeader HeaderOf(const std::string& bytes) {
    LineFileHeader header;
    // memcpy reads the header without assuming the string's bytes are aligned for it.
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

template <typename T>
void Poke(std::string& bytes, size_t offset, T value) {
    // Writes value in host byte order over the bytes at offset. The caller must keep offset +
    // sizeof(T) within the string.
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Gives the byte offset of a header field, for use by Poke and by direct byte edits. The macro is
// undefined again after the table.
#define FIELD(name) offsetof(LineFileHeader, name)

// Each entry edits a copy of the real file once. A build id that differs in one byte, or is one
// byte shorter, gives Stale, and every other change gives Damaged. The other changes alter the
// magic, version or byte order, or push counts and offsets past the file's end, one past their
// real value, off 4-byte alignment, or to zero.
const Damage kDamages[] = {
    {"Empty", [](std::string& b) { b.clear(); }, LineFileState::Damaged},
    {"ShorterThanTheHeader", [](std::string& b) { b.resize(sizeof(LineFileHeader) - 1); },
     LineFileState::Damaged},
    {"CutInHalf", [](std::string& b) { b.resize(b.size() / 2); }, LineFileState::Damaged},
    {"LastByteMissing", [](std::string& b) { b.pop_back(); }, LineFileState::Damaged},
    {"OtherMagic", [](std::string& b) { b[0] = 'X'; }, LineFileState::Damaged},
    {"OtherVersion", [](std::string& b) { Poke<uint32_t>(b, FIELD(version), kLineFileVersion + 1); },
     LineFileState::Damaged},
    {"OtherByteOrder",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(byteOrder), __builtin_bswap32(kLineFileByteOrder)); },
     LineFileState::Damaged},
    {"BuildIdTooLong",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(buildIdBytes), kMaxBuildIdBytes + 1); },
     LineFileState::Damaged},
    {"OtherBuildId", [](std::string& b) { b[FIELD(buildId) + 3] ^= 0x5A; }, LineFileState::Stale},
    {"ShorterBuildId",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(buildIdBytes), HeaderOf(b).buildIdBytes - 1); },
     LineFileState::Stale},
    {"RowCountPastTheEnd", [](std::string& b) { Poke<uint32_t>(b, FIELD(rowCount), UINT32_MAX); },
     LineFileState::Damaged},
    {"RowCountOneTooMany",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(rowCount), HeaderOf(b).rowCount + 1); },
     LineFileState::Damaged},
    {"AddressesPastTheEnd",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(addressesOffset), static_cast<uint32_t>(b.size() + 4)); },
     LineFileState::Damaged},
    {"PlacesUnaligned",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(placesOffset), HeaderOf(b).placesOffset - 2); },
     LineFileState::Damaged},
    {"NoModules", [](std::string& b) { Poke<uint32_t>(b, FIELD(moduleCount), 0u); },
     LineFileState::Damaged},
    {"TooManyModules", [](std::string& b) { Poke<uint32_t>(b, FIELD(moduleCount), kMaxModules + 1); },
     LineFileState::Damaged},
    {"NameOffsetsPastTheEnd",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(nameOffsetsOffset), UINT32_MAX - 3); },
     LineFileState::Damaged},
    {"NamesPastTheEnd",
     [](std::string& b) { Poke<uint32_t>(b, FIELD(namesBytes), static_cast<uint32_t>(b.size())); },
     LineFileState::Damaged},
    {"NoNames", [](std::string& b) { Poke<uint32_t>(b, FIELD(namesBytes), 0u); },
     LineFileState::Damaged},
    {"LastNameUnterminated",
     [](std::string& b) {
         const LineFileHeader header = HeaderOf(b);
         // Overwrites the last byte of the names block, which holds the last name's NUL.
         b[header.namesOffset + header.namesBytes - 1] = 'x';
     },
     LineFileState::Damaged},
};

#undef FIELD

class DamagedLineFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedLineFile, GivesUnknownPlaces) {
    const std::string original = ReadWholeFile(OwnExecutable() + kLineFileSuffix);
    // The file must hold more than a header for the damages to have anything to edit.
    ASSERT_GT(original.size(), sizeof(LineFileHeader));
    const std::string path = MakeTempFolder() + "/copy.lines";
    uintptr_t callSite = 0;
    LineHere(callSite);
    SourcePosition position;

    // The undamaged copy places the call: what fails below fails for the damage.
    WriteWholeFile(path, original);
    ASSERT_TRUE(OpenOwnTable(path).Lookup(callSite, position));

    std::string damaged = original;
    GetParam().apply(damaged);
    // The damaged bytes replace the good copy at the same path.
    WriteWholeFile(path, damaged);
    const MappedLineTable table = OpenOwnTable(path);
    EXPECT_EQ(table.State(), GetParam().state);
    EXPECT_TRUE(table.Empty());
    // Cleared so that the lookup below cannot pass on the place found above.
    position = {};
    EXPECT_FALSE(table.Lookup(callSite, position));
    EXPECT_EQ(position.line, -1);
    // A rejected file gives no names at all, not even for module 0.
    EXPECT_EQ(table.ModuleName(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedLineFile, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

TEST(MappedLineTable, MissingFileOrFolderIsMissing) {
    const std::string folder = MakeTempFolder();
    // A path that does not exist and a directory at that path both count as Missing, not Damaged.
    EXPECT_EQ(OpenOwnTable(folder + "/none.lines").State(), LineFileState::Missing);
    ASSERT_EQ(mkdir((folder + "/folder.lines").c_str(), 0700), 0);
    EXPECT_EQ(OpenOwnTable(folder + "/folder.lines").State(), LineFileState::Missing);
}

TEST(MappedLineTable, ProgramWithoutBuildIdAcceptsNoFile) {
    const ProgramImage image = RunningProgramImage();
    const MappedLineTable table = MappedLineTable::Open(
        (OwnExecutable() + kLineFileSuffix).c_str(), BuildId{}, image.loadBias);
    EXPECT_EQ(table.State(), LineFileState::Stale);
    EXPECT_TRUE(table.Empty());
}

// Rows are not checked when the file is opened (that would read every page of it): a row
// naming a module the file does not have, or a name offset outside the names, is unknown.
TEST(MappedLineTable, RowsAndNamesOutsideTheTablesAreUnknown) {
    std::string bytes = ReadWholeFile(OwnExecutable() + kLineFileSuffix);
    ASSERT_GT(bytes.size(), sizeof(LineFileHeader));
    const LineFileHeader header = HeaderOf(bytes);
    for (uint32_t row = 0; row < header.rowCount; ++row) {
        Poke<uint32_t>(bytes, header.placesOffset + row * sizeof(uint32_t),
                       EncodePlace(header.moduleCount, 7));
    }
    for (uint32_t module = 0; module < header.moduleCount; ++module) {
        // Every name offset now equals namesBytes, the first byte past the names.
        Poke<uint32_t>(bytes, header.nameOffsetsOffset + module * sizeof(uint32_t), header.namesBytes);
    }
    const std::string path = MakeTempFolder() + "/rows.lines";
    WriteWholeFile(path, bytes);
    const MappedLineTable table = OpenOwnTable(path);
    // The header is left untouched, so the file still opens as Mapped.
    ASSERT_EQ(table.State(), LineFileState::Mapped);
    uintptr_t callSite = 0;
    LineHere(callSite);
    SourcePosition position;
    EXPECT_FALSE(table.Lookup(callSite, position));
    EXPECT_EQ(position.module, -1);
    for (int32_t module = 0; module < static_cast<int32_t>(table.ModuleCount()); ++module) {
        EXPECT_EQ(table.ModuleName(module), nullptr) << module;
    }
}

// The tool replaces the file instead of writing into it: a program that has the old file
// mapped keeps its places while the build writes a new one.
TEST(MappedLineTable, KeepsItsPlacesWhileTheFileIsRewritten) {
    const std::string path = MakeTempFolder() + "/program.lines";
    WriteWholeFile(path, ReadWholeFile(OwnExecutable() + kLineFileSuffix));
    const MappedLineTable table = OpenOwnTable(path);
    ASSERT_EQ(table.State(), LineFileState::Mapped);

    // vesk-linetable writes fault-probe's line file to this path, using kSourceRoot. Status 0
    // means it succeeded.
    const ProgramResult run = RunProgram({kBinDir + "/vesk-linetable", "--source-root", kSourceRoot,
                                          kBinDir + "/fault-probe", path});
    ASSERT_TRUE(run.exited && run.status == 0) << run.err;
    EXPECT_EQ(OpenOwnTable(path).State(), LineFileState::Stale);  // now the probe's file

    uintptr_t callSite = 0;
    const int callLine = __LINE__; LineHere(callSite);
    SourcePosition position;
    // The table mapped before the rewrite still answers with this program's lines and module.
    ASSERT_TRUE(table.Lookup(callSite, position));
    EXPECT_EQ(position.line, callLine);
    EXPECT_STREQ(table.ModuleName(position.module), "LineFileTest");
}

TEST(MappedLineTable, MovedTableKeepsTheMapping) {
    MappedLineTable first = OpenOwnTable(OwnExecutable() + kLineFileSuffix);
    ASSERT_EQ(first.State(), LineFileState::Mapped);
    const size_t rows = first.RowCount();
    MappedLineTable second = std::move(first);
    EXPECT_EQ(first.RowCount(), 0u);  // NOLINT(bugprone-use-after-move): moved-from is empty
    EXPECT_EQ(second.RowCount(), rows);
    uintptr_t callSite = 0;
    const int callLine = __LINE__; LineHere(callSite);
    SourcePosition position;
    // The moved-from table answers no lookup, because only second holds the mapping.
    EXPECT_FALSE(first.Lookup(callSite, position));
    ASSERT_TRUE(second.Lookup(callSite, position));
    EXPECT_EQ(position.line, callLine);
}

}  // namespace
