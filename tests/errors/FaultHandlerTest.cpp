// The real handler in child processes: each fault ends in a report naming code, module, line.
// The report also gives the description and is handed to the dialog program; the process then
// ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunProgram.h"
#include "errors/DialogProtocol.h"
#include "errors/ErrorHandler.h"
#include "errors/LineFileFormat.h"

namespace {

// Runs fault-probe in child processes, with dialog-stub as the dialog program, then reads back
// what the stub recorded: its arguments and the report it received on standard input. FaultReport
// checks the five report lines for every fault case. DialogNotShown checks that the report goes to
// standard error when the dialog fails. LineFileBesideProbe checks the reported place for a copy
// of the probe whose neighbouring line file is right, absent or wrong. Before faulting, the probe
// prints the lines its fault may be reported on, and the checks compare the report against them.
const std::string kProbe = std::string(VESK_BIN_DIR) + "/fault-probe";
const std::string kStub = std::string(VESK_BIN_DIR) + "/dialog-stub";

// One row per probe case: the argument given to fault-probe, followed by the exact code,
// description and module expected in the report.
struct FaultCase {
    const char* probeCase;
    const char* codeLine;
    const char* description;
    const char* module;
};

// These texts are compared verbatim with the handler's text, spacing and punctuation included.
const char* const kAccess =
    "An attempted read or write to/from an address to which that process isn't allowed";
const char* const kStackOverflow =
    "Stack overflow.Can occur during errant recursion, or when a function creates a "
    "particularly large array on the stack.";

const FaultCase kFaultCases[] = {
    {"null", "Error code: 0xC0000005", kAccess, "ProbeFaults"},
    {"thread-null", "Error code: 0xC0000005", kAccess, "ProbeFaults"},
    {"library", "Error code: 0xC0000005", kAccess, "ProbeFaults"},
    {"divide", "Error code: 0xC0000094", "Attempted division by zero", "ProbeFaults"},
    {"float-divide", "Error code: 0xC000008E",
     "FLOAT_DIVIDE_BY_ZERO The thread tried to divide a floating-point value by zero.", "ProbeFaults"},
    {"overflow", "Error code: 0xC00000FD", kStackOverflow, "ProbeFaults"},
    {"thread-overflow", "Error code: 0xC00000FD", kStackOverflow, "ProbeFaults"},
    {"illegal", "Error code: 0xC000001D",
     "Try to execute an invalid instruction -such as MMX opcodes on a non MMX system", "ProbeFaults"},
    {"throw", "Error code: 0xE06D7363", "UNKNOWN Error", "ProbeFaults"},
    {"abort", "Error code: 0x40000015", "UNKNOWN Error", "Main Module"},
};

// Splits at every separator and always returns one more part than the number of separators found.
// A trailing separator yields an empty last part, e.g. "a\0b\0" gives {"a", "b", ""}.
std::vector<std::string> SplitAt(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    parts.push_back(text.substr(from));
    return parts;
}

// The dialog's arguments as the stub recorded them, each NUL-terminated.
std::vector<std::string> DialogArguments(const std::string& record) {
    return SplitAt(ReadWholeFile(record), std::string(1, '\0'));
}

// What the dialog read on its standard input.
std::string DialogInput(const std::string& record) { return ReadWholeFile(record + ".input"); }

class FaultReport : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultReport, NamesCodeDescriptionModuleAndLine) {
    const FaultCase& fault = GetParam();
    const std::string record = MakeTempFolder() + "/dialog-args";
    // The third argument makes dialog-stub the dialog program. VESK_TEST_DIALOG_RECORD names the
    // file that DialogArguments and DialogInput read.
    const ProgramResult run = RunProgram({kProbe, fault.probeCase, kStub},
                                         {{"VESK_TEST_DIALOG_RECORD", record}});
    // A probe killed by its fault, rather than ended by the handler, fails here.
    ASSERT_TRUE(run.exited) << "killed by signal " << run.status;
    EXPECT_EQ(run.status, errors::kFaultExitStatus);
    EXPECT_EQ(run.err, "");  // the dialog came up, so nothing went to standard error

    int firstLine = 0;
    int lastLine = 0;
    // The probe prints the first and last line the report may name before it faults.
    ASSERT_EQ(std::sscanf(run.out.c_str(), "%d %d", &firstLine, &lastLine), 2) << run.out;

    // Two arguments, each NUL-terminated: the details are on no command line, where every
    // user's process list could read them.
    const std::vector<std::string> arguments = DialogArguments(record);
    // Two NUL-terminated arguments split into three parts, the last one empty.
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], "fault-probe");
    EXPECT_EQ(arguments[1], "Vesk");
    EXPECT_EQ(arguments[2], "");
    const std::string details = DialogInput(record);
    // Five CRLF-ended lines split into six parts, the sixth one empty.
    const std::vector<std::string> lines = SplitAt(details, "\r\n");
    ASSERT_EQ(lines.size(), 6u) << details;
    EXPECT_EQ(lines[0], "Executable: fault-probe");
    EXPECT_EQ(lines[1], fault.codeLine);
    EXPECT_EQ(lines[2], std::string("Error description: ") + fault.description);
    int line = -1;
    ASSERT_EQ(std::sscanf(lines[3].c_str(), "Line: %d", &line), 1) << lines[3];
    EXPECT_GE(line, firstLine);
    EXPECT_LE(line, lastLine);
    EXPECT_EQ(lines[4], std::string("Module: <") + fault.module + ">");
    EXPECT_EQ(lines[5], "");
}

// Parameter names may not contain '-', so "thread-null" becomes "thread_null".
INSTANTIATE_TEST_SUITE_P(Faults, FaultReport, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             std::string name = info.param.probeCase;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

// When the dialog cannot come up, the report is not lost: it goes to standard error.
struct DialogFailure {
    const char* name;
    std::string program;
    // Given to the stub through VESK_TEST_DIALOG_STATUS. The missing program never runs, so its
    // "0" is never read.
    const char* status;
};

class DialogNotShown : public testing::TestWithParam<DialogFailure> {};

TEST_P(DialogNotShown, WritesDetailsToStandardErrorAndEnds) {
    const DialogFailure& failure = GetParam();
    const ProgramResult run = RunProgram({kProbe, "divide", failure.program},
                                         {{"VESK_TEST_DIALOG_STATUS", failure.status}});
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, errors::kFaultExitStatus);
    // The fixed text ends at "Line: ", because the number after it depends on where the division
    // sits in the probe.
    EXPECT_THAT(run.err, testing::StartsWith("Executable: fault-probe\r\nError code: 0xC0000094\r\n"
                                             "Error description: Attempted division by zero\r\n"
                                             "Line: "));
    EXPECT_THAT(run.err, testing::EndsWith("Module: <ProbeFaults>\r\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, DialogNotShown,
    testing::Values(DialogFailure{"NotOpened", kStub, "2"},
                    DialogFailure{"UnexpectedStatus", kStub, "1"},
                    DialogFailure{"Missing", std::string(VESK_BIN_DIR) + "/no-such-dialog", "0"}),
    [](const testing::TestParamInfo<DialogFailure>& info) { return std::string(info.param.name); });

// A copy of the probe beside a line file that is missing, damaged or from another build:
// the fault is still reported, at an unknown place.
struct LineFileCase {
    const char* name;
    // placed: whether the report must still name the probe's own line and module.
    void (*prepare)(const std::string& lineFile);  // writes what lies beside the copy
    bool placed;
};

// gtest prints a case by its name through this overload instead of as raw bytes.
void PrintTo(const LineFileCase& value, std::ostream* out) { *out << value.name; }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

const std::string kProbeLineFile = kProbe + errors::kLineFileSuffix;

const LineFileCase kLineFileCases[] = {
    {"Matching", [](const std::string& path) { WriteBytes(path, ReadWholeFile(kProbeLineFile)); }, true},
    {"Missing", [](const std::string&) {}, false},
    {"Truncated",
     [](const std::string& path) {
         // Keeps the header and 8 more bytes, cutting off the rest of the tables.
         WriteBytes(path, ReadWholeFile(kProbeLineFile).substr(0, sizeof(errors::LineFileHeader) + 8));
     },
     false},
    {"Garbage",
     [](const std::string& path) {
         // Same size as the real file, with every byte set to the same value.
         WriteBytes(path, std::string(ReadWholeFile(kProbeLineFile).size(), '\xA5'));
     },
     false},
    {"OtherBuild",
     [](const std::string& path) {
         std::string bytes = ReadWholeFile(kProbeLineFile);
         // Flips one bit of the build id's first byte and leaves the rest of the file intact.
         bytes[offsetof(errors::LineFileHeader, buildId)] ^= 0x01;
         WriteBytes(path, bytes);
     },
     false},
    {"Folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }, false},
};

class LineFileBesideProbe : public testing::TestWithParam<LineFileCase> {};

TEST_P(LineFileBesideProbe, PlacesTheFaultOnlyWhenItMatches) {
    const LineFileCase& lineFile = GetParam();
    const std::string folder = MakeTempFolder();
    const std::string probe = folder + "/fault-probe";
    // The copy runs from its own folder, so the only line file beside it is the one that prepare
    // writes there.
    std::filesystem::copy_file(kProbe, probe);
    lineFile.prepare(probe + errors::kLineFileSuffix);
    const std::string record = folder + "/dialog-args";
    const ProgramResult run = RunProgram({probe, "divide", kStub}, {{"VESK_TEST_DIALOG_RECORD", record}});
    ASSERT_TRUE(run.exited) << "killed by signal " << run.status;
    EXPECT_EQ(run.status, errors::kFaultExitStatus);
    // Even with no usable line file the dialog still receives the report, so standard error stays
    // empty.
    EXPECT_EQ(run.err, "");

    EXPECT_EQ(DialogArguments(record).size(), 3u);
    const std::string details = DialogInput(record);
    const std::vector<std::string> lines = SplitAt(details, "\r\n");
    ASSERT_EQ(lines.size(), 6u) << details;
    EXPECT_EQ(lines[1], "Error code: 0xC0000094");
    if (lineFile.placed) {
        int expectedLine = 0;
        // For the divide case, the first number the probe prints is the exact line.
        ASSERT_EQ(std::sscanf(run.out.c_str(), "%d", &expectedLine), 1) << run.out;
        EXPECT_EQ(lines[3], "Line: " + std::to_string(expectedLine));
        EXPECT_EQ(lines[4], "Module: <ProbeFaults>");
    } else {
        EXPECT_EQ(lines[3], "Line: -1");
        EXPECT_EQ(lines[4], "Module: <Unknown Module>");
    }
}

INSTANTIATE_TEST_SUITE_P(LineFiles, LineFileBesideProbe, testing::ValuesIn(kLineFileCases),
                         [](const testing::TestParamInfo<LineFileCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
