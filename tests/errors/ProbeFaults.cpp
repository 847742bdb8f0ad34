// The probe's faults, each on a known line: null writes, divisions, overflows, exceptions.
#include "ProbeFaults.h"

#include <unistd.h>

#include <cfenv>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "errors/ErrorHandler.h"

void PrintExpectedLines(int first, int last) {
    const std::string text = std::to_string(first) + " " + std::to_string(last) + "\n";
    // A raw write() goes out at once, so the line numbers reach stdout even though the fault that
    // follows kills the process. A failed write exits with 99.
    if (write(STDOUT_FILENO, text.data(), text.size()) < 0) _exit(99);
}

void FaultByNullWrite() {
    // Making both the pointer and its target volatile keeps the compiler from dropping the null
    // store.
    volatile int* volatile target = nullptr;
    // __LINE__ + 1 is the next line, the one that faults.
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    *target = 1;
}

void FaultByIntegerDivide() {
    volatile int zero = 0;
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    volatile int quotient = 7 / zero;
    (void)quotient;
}

void FaultByFloatDivide() {
    // This glibc call makes a floating-point division by zero raise SIGFPE instead of giving
    // infinity.
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    volatile double quotient = 1.0 / zero;
    (void)quotient;
}

namespace {

// Together with kRecurseLastLine, this spans Recurse from its signature to its closing brace,
// since the overflow can hit on any of those lines.
const int kRecurseFirstLine = __LINE__ + 1;
int Recurse(int depth) {
    // depth starts at 0 and only grows, so the recursion ends only when the stack runs out.
    if (depth < 0) return 0;
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    // The 512-byte frame and the use of frame[0] after the call keep each level on the stack
    // rather than letting the call become a loop.
    return Recurse(depth + 1) + frame[0];
}
const int kRecurseLastLine = __LINE__ - 1;

}  // namespace

void FaultByStackOverflow() {
    PrintExpectedLines(kRecurseFirstLine, kRecurseLastLine);
    Recurse(0);
}

void FaultByStackOverflowInThread() {
    std::thread worker([] {
        errors::ThreadFaultStack faultStack;
        FaultByStackOverflow();
    });
    worker.join();
}

void FaultByNullWriteInThread() {
    std::thread worker(FaultByNullWrite);
    worker.join();
}

void FaultByIllegalInstruction() {
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    __builtin_trap();
}

void FaultByUncaughtException() {
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    throw std::runtime_error("probe");
}

void FaultInsideLibraryCall() {
    volatile const char* volatile text = nullptr;
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    // The fault happens inside strlen in the C library. The lines announced are this caller's
    // line.
    std::printf("%zu\n", std::strlen(const_cast<const char*>(text)));
}
