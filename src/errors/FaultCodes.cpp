// The exception codes of fault signals and the description of each code.
#include "errors/FaultCodes.h"

#include <csignal>

namespace errors {
namespace {

// One row of the description table, pairing a code with a fixed, statically stored text.
struct CodeDescription {
    uint32_t code;
    const char* text;
};

// The table is searched in order and the first equal code wins, so adding a row with an existing
// code has no effect. Because code 0 has a row, the 0 that ExceptionCodeForSignal returns for an
// unhandled signal is described as "No Error".
constexpr CodeDescription kDescriptions[] = {
    {0x0, "No Error"},
    {0x80000003, "BREAKPOINT A breakpoint was encountered."},
    {0x80000004,
     "SINGLE_STEP The CPU has signalled that one instruction has been executed.Only of interest "
     "to Debuggers"},
    {0xC0000005, "An attempted read or write to/from an address to which that process isn't allowed"},
    {0xC0000008,
     "INVALID_HANDLE The API call was passed a handle to a kernel object which was invalid "
     "-usually because that handle has already been closed."},
    {0xC000001D, "Try to execute an invalid instruction -such as MMX opcodes on a non MMX system"},
    {0xC0000025,
     "The exception filter returned EXCEPTION_CONTINUE_EXCEPTION when the exception raised isn't "
     "restartable"},
    {0xC0000026,
     "INVALID_DISPOSITION Whatever number the exception filter returned, it wasn't a value the OS "
     "knows about."},
    {0xC000008D,
     "FLOAT_DENORMAL_OPERAND One of the operands in a floating-point operation is too small to be "
     "represented in a floating-point value."},
    {0xC000008E, "FLOAT_DIVIDE_BY_ZERO The thread tried to divide a floating-point value by zero."},
    {0xC000008F,
     "FLOAT_INEXACT_RESULT The accuracy of the last floating point operation is worse than usual "
     "as it is impossible to represent in the float accurately,"},
    {0xC0000090, "FLOAT_INVALID_OPERATION Any other floating-point exception."},
    {0xC0000091, "FLOAT_OVERFLOW The result was too big to represent"},
    {0xC0000092,
     "FLOAT_STACK_CHECK A floating point stack overflowed or underflow. This related to the "
     "baroque design of the floating point unit."},
    {0xC0000093, "FLT_UNDERFLOW The result was too small to represent"},
    {0xC0000094, "Attempted division by zero"},
    {0xC0000096,
     "The instruction is not allowed in the current ring (inport, outport & control register "
     "manipulation usually)"},
    {0xC00000FD,
     "Stack overflow.Can occur during errant recursion, or when a function creates a "
     "particularly large array on the stack."},
    {0xC000013A, "CONTROL_C_EXIT Lets the debugger know the user hit Ctrl-C. "},
    {0xC0000142, "EXCEPTION_DLL_Initialisation_Failure raised when DllMain() returns false (?)"},
};

// `signalCode` is the si_code of a SIGFPE.
uint32_t FloatingPointCode(int signalCode) {
    switch (signalCode) {
        case FPE_INTDIV: return kCodeIntegerDivideByZero;
        case FPE_INTOVF: return kCodeIntegerOverflow;
        case FPE_FLTDIV: return kCodeFloatDivideByZero;
        case FPE_FLTOVF: return kCodeFloatOverflow;
        case FPE_FLTUND: return kCodeFloatUnderflow;
        case FPE_FLTRES: return kCodeFloatInexactResult;
        // Any other si_code, such as FPE_FLTINV or FPE_FLTSUB, falls into the invalid-operation
        // code.
        default: return kCodeFloatInvalidOperation;
    }
}

}  // namespace

// `signalCode` is the siginfo's si_code, which is only looked at for SIGFPE and SIGILL.
uint32_t ExceptionCodeForSignal(int signal, int signalCode, bool stackOverflow) {
    switch (signal) {
        case SIGSEGV:
        // Both signals share one pair of codes. `stackOverflow` is decided by the caller, so this
        // function only picks between the two.
        case SIGBUS: return stackOverflow ? kCodeStackOverflow : kCodeAccessViolation;
        case SIGFPE: return FloatingPointCode(signalCode);
        case SIGILL:
            // Only ILL_PRVOPC counts as privileged; every other SIGILL si_code, ILL_ILLOPC
            // included, gives the illegal-instruction code.
            return signalCode == ILL_PRVOPC ? kCodePrivilegedInstruction : kCodeIllegalInstruction;
        case SIGTRAP: return kCodeBreakpoint;
        case SIGABRT: return kCodeAbort;
        // The caller installs handlers only for the six signals above, so 0 is returned only when
        // this function is called with some other signal.
        default: return 0;
    }
}

// The table is searched linearly on each call; the returned pointer refers to static storage and
// never needs freeing.
const char* ExceptionDescription(uint32_t code) {
    for (const CodeDescription& entry : kDescriptions) {
        if (entry.code == code) return entry.text;
    }
    // A code with no row in the table, including any value not listed above, gets this generic
    // text instead of null.
    return "UNKNOWN Error";
}

}  // namespace errors
