// fault-probe <case> [<dialog program>]: installs the real fault handler, then faults.
#include <cstdlib>
#include <cstring>

#include "ProbeFaults.h"
#include "errors/ErrorHandler.h"

namespace {

// Installs the real fault handler, naming the dialog program if a second argument is given, then
// runs the fault named by the first argument. It returns 2 for a missing or unknown case, 3 if
// installing the handler failed, and 4 if the fault returned.
void FaultByAbort() {
    // Both bounds are the next line, so the report must name the abort call's line exactly.
    PrintExpectedLines(__LINE__ + 1, __LINE__ + 1);
    std::abort();
}

struct ProbeCase {
    const char* name;
    void (*fault)();
};

constexpr ProbeCase kCases[] = {
    {"null", FaultByNullWrite},
    {"divide", FaultByIntegerDivide},
    {"float-divide", FaultByFloatDivide},
    {"overflow", FaultByStackOverflow},
    {"thread-overflow", FaultByStackOverflowInThread},
    {"thread-null", FaultByNullWriteInThread},
    {"illegal", FaultByIllegalInstruction},
    {"throw", FaultByUncaughtException},
    {"library", FaultInsideLibraryCall},
    {"abort", FaultByAbort},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    errors::ErrorHandlerOptions options;
    if (argc > 2) options.dialogProgram = argv[2];
    if (!errors::InstallErrorHandler(options)) return 3;
    for (const ProbeCase& probe : kCases) {
        if (std::strcmp(argv[1], probe.name) == 0) {
            probe.fault();
            return 4;  // the fault did not happen
        }
    }
    return 2;
}
