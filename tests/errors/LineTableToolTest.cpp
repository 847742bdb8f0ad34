// vesk-linetable, the build step that writes an executable's line file.
// What it writes, how it fails (loudly, leaving no file behind), and the module names it gives
// source files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <dirent.h>

#include <string>
#include <vector>

#include "RunProgram.h"
#include "errors/LineTable.h"

namespace {

// VESK_BIN_DIR and VESK_SOURCE_DIR must be defined as string macros when this test is built.
// kSourceRoot always ends in a slash.
const std::string kBinDir = VESK_BIN_DIR;
const std::string kTool = kBinDir + "/vesk-linetable";
const std::string kProbe = kBinDir + "/fault-probe";
const std::string kSourceRoot = std::string(VESK_SOURCE_DIR) + "/";
// Wrong usage makes the tool exit with 2. Every other failure in these tests exits with 1.
constexpr int kUsageStatus = 2;

// Returns the folder's names except "." and "..", in readdir order. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (!directory) return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(directory);
    return names;
}

// The build already wrote a line file next to the probe. Running the tool again on the probe must
// give byte-for-byte the same file.
TEST(LineTableTool, WritesTheSameFileAsTheBuild) {
    const std::string folder = MakeTempFolder();
    // The source root is a folder with or without its trailing slash.
    std::string root = kSourceRoot;
    // Drops the trailing slash, so the root is passed in its slashless form.
    root.pop_back();
    const ProgramResult run = RunProgram({kTool, "--source-root", root, kProbe, folder + "/probe.lines"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string written = ReadWholeFile(folder + "/probe.lines");
    EXPECT_FALSE(written.empty());
    EXPECT_EQ(written, ReadWholeFile(kProbe + ".lines"));
    // The folder must hold the output and nothing else, so no leftover files from the tool remain.
    EXPECT_THAT(FolderEntries(folder), testing::ElementsAre("probe.lines"));
}

struct ToolFailure {
    const char* name;
    std::vector<std::string> arguments;  // the output file is appended unless the usage is wrong
    int status;
    const char* message;
    bool probeWithoutBuildId = false;  // appended as the executable: the probe, its build-id removed
};

void PrintTo(const ToolFailure& value, std::ostream* out) { *out << value.name; }

class ToolFails : public testing::TestWithParam<ToolFailure> {};

// The command line is built as: tool, the case's arguments, the optional stripped probe copy, then
// the output path.
TEST_P(ToolFails, SaysWhyAndWritesNothing) {
    const ToolFailure& failure = GetParam();
    const std::string folder = MakeTempFolder();
    std::vector<std::string> arguments = {kTool};
    arguments.insert(arguments.end(), failure.arguments.begin(), failure.arguments.end());
    if (failure.probeWithoutBuildId) {
        const std::string copy = folder + "/probe-copy";
        const ProgramResult strip =
            RunProgram({"/usr/bin/objcopy", "--remove-section=.note.gnu.build-id", kProbe, copy});
        ASSERT_TRUE(strip.exited && strip.status == 0) << strip.err;
        arguments.push_back(copy);
    }
    // Usage cases get no output path, so "OnlyTheExecutable" runs as just the tool and the probe.
    if (failure.status != kUsageStatus) arguments.push_back(folder + "/out.lines");
    const ProgramResult run = RunProgram(arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, failure.status);
    EXPECT_THAT(run.err, testing::HasSubstr(failure.message));
    // StartsWith also catches partial files such as "out.lines.tmp", not only the final name.
    EXPECT_THAT(FolderEntries(folder), testing::Not(testing::Contains(testing::StartsWith("out.lines"))));
}

// Each case's name becomes its test name through the last lambda. The "NoBuildId" case gets its
// executable from probeWithoutBuildId, appended after "--source-root".
INSTANTIATE_TEST_SUITE_P(
    Failures, ToolFails,
    testing::Values(
        ToolFailure{"NoArguments", {}, kUsageStatus, "usage: vesk-linetable"},
        ToolFailure{"OnlyTheExecutable", {kProbe}, kUsageStatus, "usage: vesk-linetable"},
        ToolFailure{"MissingExecutable", {"/nonexistent/program"}, 1, "cannot open /nonexistent/program"},
        ToolFailure{"NotAnExecutable", {kSourceRoot + "tests/errors/CMakeLists.txt"}, 1,
                    "is not an ELF file"},
        ToolFailure{"NoLineTables", {"/usr/bin/true"}, 1, "has no line tables"},
        ToolFailure{"NoBuildId", {"--source-root", kSourceRoot}, 1, "has no build-id", true},
        ToolFailure{"NoOwnSources", {"--source-root", "/nonexistent/", kProbe}, 1,
                    "no statement of the program's own sources"}),
    [](const testing::TestParamInfo<ToolFailure>& info) { return std::string(info.param.name); });

// The output path's folder does not exist, so the tool must fail with status 1 and name the path
// it could not create.
TEST(LineTableTool, UnwritableFolderFails) {
    const ProgramResult run =
        RunProgram({kTool, "--source-root", kSourceRoot, kProbe, "/nonexistent/folder/out.lines"});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, testing::HasSubstr("cannot create /nonexistent/folder/out.lines"));
}

// Cases trace the rule: take the part after the last '/' or '\\', then drop only the last
// extension. So "archive.tar.gz" keeps "archive.tar", and a leading-dot name like ".hidden" is
// kept whole.
TEST(ModuleNameOfPath, DropsFolderAndExtension) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/dev/vesk/src/core/RuntimeLoop.cpp", "RuntimeLoop"},
        {"gadgets/stbuttons.cpp", "stbuttons"},
        {"C:\\src\\MailConst.cpp", "MailConst"},
        {"/a/b/archive.tar.gz", "archive.tar"},
        {"NoExtension", "NoExtension"},
        {"/x/.hidden", ".hidden"},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(errors::ModuleNameOfPath(path), name) << path;
}

TEST(LineTable, MissingFileGivesAnEmptyTable) {
    // Loading a file that does not exist must give an empty table rather than an error.
    EXPECT_TRUE(errors::LineTable::Load("/nonexistent/program", 0, "").Empty());
}

}  // namespace
