// The exception codes a fault is reported with, and their descriptions.
// The codes are the ones the bug reports have always carried, so reports stay comparable
// across versions.
#pragma once
#include <cstdint>

namespace errors {

constexpr uint32_t kCodeBreakpoint = 0x80000003;
constexpr uint32_t kCodeAccessViolation = 0xC0000005;
constexpr uint32_t kCodeIllegalInstruction = 0xC000001D;
constexpr uint32_t kCodeFloatDivideByZero = 0xC000008E;
constexpr uint32_t kCodeFloatInexactResult = 0xC000008F;
constexpr uint32_t kCodeFloatInvalidOperation = 0xC0000090;
constexpr uint32_t kCodeFloatOverflow = 0xC0000091;
constexpr uint32_t kCodeFloatUnderflow = 0xC0000093;
constexpr uint32_t kCodeIntegerDivideByZero = 0xC0000094;
constexpr uint32_t kCodeIntegerOverflow = 0xC0000095;
constexpr uint32_t kCodePrivilegedInstruction = 0xC0000096;
constexpr uint32_t kCodeStackOverflow = 0xC00000FD;
constexpr uint32_t kCodeAbort = 0x40000015;
constexpr uint32_t kCodeUncaughtException = 0xE06D7363;

// Code for a fault signal with its si_code; `stackOverflow` when a SIGSEGV/SIGBUS hit the
// end of the stack. Returns 0 for signals that are not faults.
uint32_t ExceptionCodeForSignal(int signal, int signalCode, bool stackOverflow);

// The description shown on the "Error description:" line; "UNKNOWN Error" for codes without
// one of their own. Static storage, safe in a signal handler.
const char* ExceptionDescription(uint32_t code);

}  // namespace errors
