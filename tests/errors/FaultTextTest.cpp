// The report's text: codes for signals, descriptions and the five detail lines.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>

#include "errors/ErrorDetails.h"
#include "errors/FaultCodes.h"
#include "errors/SafeText.h"

namespace {

using namespace errors;

// Checks the pieces of the report text on their own, without faulting. Covered are the exception
// code for each signal, sub-code and overflow flag, the description for a code, and SafeText's
// number formatting and cutting at its buffer size. Also covered are the five CRLF-ended lines
// BuildErrorDetails assembles from a FaultRecord, an executable name and a module name.
TEST(ExceptionCodeForSignal, MapsEachFaultSignal) {
    struct Case {
        int signal;
        int code;
        // When set, SIGSEGV and SIGBUS give the stack-overflow code 0xC00000FD instead of the
        // access code 0xC0000005.
        bool overflow;
        uint32_t expected;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, 0xC0000005}, {SIGBUS, BUS_ADRERR, false, 0xC0000005},
        {SIGSEGV, SEGV_ACCERR, true, 0xC00000FD},  {SIGBUS, BUS_ADRERR, true, 0xC00000FD},
        {SIGFPE, FPE_INTDIV, false, 0xC0000094},   {SIGFPE, FPE_FLTDIV, false, 0xC000008E},
        {SIGFPE, FPE_FLTOVF, false, 0xC0000091},   {SIGFPE, FPE_FLTUND, false, 0xC0000093},
        {SIGFPE, FPE_FLTRES, false, 0xC000008F},   {SIGFPE, FPE_FLTINV, false, 0xC0000090},
        {SIGFPE, FPE_FLTSUB, false, 0xC0000090},   {SIGFPE, FPE_INTOVF, false, 0xC0000095},
        {SIGILL, ILL_ILLOPC, false, 0xC000001D},   {SIGILL, ILL_PRVOPC, false, 0xC0000096},
        {SIGTRAP, TRAP_BRKPT, false, 0x80000003},  {SIGABRT, SI_USER, false, 0x40000015},
        {SIGTERM, SI_USER, false, 0},
    };
    // SIGTERM is no fault and maps to 0. FPE_FLTINV and FPE_FLTSUB share one code.
    for (const Case& c : cases) {
        EXPECT_EQ(ExceptionCodeForSignal(c.signal, c.code, c.overflow), c.expected)
            << "signal " << c.signal << " code " << c.code;
    }
}

TEST(ExceptionDescription, KnownCodesHaveTheirTextOthersAreUnknown) {
    const std::pair<uint32_t, std::string> cases[] = {
        {0x0, "No Error"},
        {0xC0000094, "Attempted division by zero"},
        {0xC000013A, "CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
        {0xC000008F,
         "FLOAT_INEXACT_RESULT The accuracy of the last floating point operation is worse than "
         "usual as it is impossible to represent in the float accurately,"},
        {0xE06D7363, "UNKNOWN Error"},
        {0x40000015, "UNKNOWN Error"},
        {0xC0000095, "UNKNOWN Error"},
    };
    // Codes the signal mapping produces, such as 0xC0000095 and 0x40000015, can still lack a text
    // and give "UNKNOWN Error". The trailing space and the trailing comma in two of the texts are
    // part of those texts.
    for (const auto& [code, text] : cases) EXPECT_EQ(ExceptionDescription(code), text) << code;
}

TEST(SafeText, FormatsNumbersAndCutsAtCapacity) {
    const std::pair<uint32_t, std::string> hex[] = {
        {0, "0"}, {0xC0000005, "C0000005"}, {0x80000003, "80000003"}, {0x1A, "1A"}, {0xFFFFFFFF, "FFFFFFFF"}};
    for (const auto& [value, text] : hex) {
        char buffer[16];
        SafeText out(buffer, sizeof buffer);
        // Output is upper-case hexadecimal with no prefix and no leading zeros: 0x1A gives "1A"
        // and 0 gives "0".
        out.AppendHex(value);
        EXPECT_EQ(std::string(out.Text()), text);
    }
    const std::pair<int64_t, std::string> decimal[] = {
        {0, "0"}, {120, "120"}, {-1, "-1"}, {INT64_MIN, "-9223372036854775808"}};
    for (const auto& [value, text] : decimal) {
        char buffer[32];
        SafeText out(buffer, sizeof buffer);
        // The magnitude of INT64_MIN does not fit in int64_t, which makes it the hard case for the
        // sign.
        out.AppendDecimal(value);
        EXPECT_EQ(std::string(out.Text(), out.Length()), text);
    }
    char small[6];
    SafeText out(small, sizeof small);
    out.Append("Executable");
    // A 6-byte buffer holds 5 characters plus the terminating NUL, so "Executable" is cut to
    // "Execu".
    EXPECT_EQ(std::string(out.Text()), "Execu");
    EXPECT_EQ(out.Length(), 5u);
}

TEST(BuildErrorDetails, FiveLinesForAPlacedFault) {
    FaultRecord record;
    record.code = 0xC0000005;
    // The second value is the line that is printed. The module name comes from the third argument
    // of BuildErrorDetails.
    record.position = {0, 120};
    EXPECT_EQ(BuildErrorDetails(record, "vesk.exe", "Main Module"),
              "Executable: vesk.exe\r\n"
              "Error code: 0xC0000005\r\n"
              "Error description: An attempted read or write to/from an address to which that "
              "process isn't allowed\r\n"
              "Line: 120\r\n"
              "Module: <Main Module>\r\n");
    record.code = 0xC0000094;
    record.position = {3, 7};
    EXPECT_EQ(BuildErrorDetails(record, "vesk", "PlaybackSubs"),
              "Executable: vesk\r\nError code: 0xC0000094\r\n"
              "Error description: Attempted division by zero\r\nLine: 7\r\nModule: <PlaybackSubs>\r\n");
}

TEST(BuildErrorDetails, UnknownPlaceShowsLineMinusOne) {
    FaultRecord record;
    record.code = 0x0;
    // A default record has no place, so the line prints as -1 and a null module name prints as
    // "Unknown Module". Code 0 prints as "0x0".
    EXPECT_EQ(BuildErrorDetails(record, "vesk", nullptr),
              "Executable: vesk\r\nError code: 0x0\r\nError description: No Error\r\n"
              "Line: -1\r\nModule: <Unknown Module>\r\n");
    // A line of -1 hides the module even when a module name is given.
    record.position = {2, -1};
    EXPECT_EQ(BuildErrorDetails(record, "vesk", "Menus"),
              "Executable: vesk\r\nError code: 0x0\r\nError description: No Error\r\n"
              "Line: -1\r\nModule: <Unknown Module>\r\n");
}

}  // namespace
