// The player's fault handler: faults, stack overflows and uncaught exceptions end in the dialog.
// Handled are processor faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP), SIGABRT, stack
// overflow and uncaught C++ exceptions.
//
// A crashed process must not run Qt or allocate, so the handler only records the fault
// (exception code, module and line from the line file the build wrote beside the executable,
// or the installed tree's copy of it, mapped when the handler is installed; without a matching
// file the place is unknown), builds the details text in a fixed buffer and starts the dialog
// as a separate process, "vesk-errordialog" beside the executable or in the installed tree's
// companion folder (platform/install), with the details on its standard input
// (DialogProtocol.h). It waits for that process and ends the program with kFaultExitStatus,
// whatever the dialog's outcome: the program never resumes. Should the dialog not come up,
// the details go to standard error instead.
//
// Threads: install once, on the main thread, before anything else can fault. A fault on
// any thread is handled on that thread; a second fault meanwhile waits for the first to end
// the process. Stack overflows are caught on threads that have an alternate signal stack:
// the installing thread gets one, other threads can hold a ThreadFaultStack.
#pragma once
#include <cstdint>
#include <string>

#include "errors/ErrorDetails.h"
#include "errors/SourcePosition.h"

namespace errors {

// Exit status of a program ended by a fault (sysexits' EX_SOFTWARE).
constexpr int kFaultExitStatus = 70;

struct ErrorHandlerOptions {
    // The dialog program; empty: the running executable's "vesk-errordialog" companion.
    std::string dialogProgram;
    std::string productName = "Vesk";
};

// Installs the handlers and the alternate stack of the calling thread and maps the line
// file. False when a handler could not be installed (a missing line file is no failure).
bool InstallErrorHandler(const ErrorHandlerOptions& options = {});

// The place of the fault being handled (module -1, line -1 before any fault or when
// unknown). Written by the handler only.
extern SourcePosition CurrentPosition;

// An alternate signal stack for the calling thread, so that its stack overflow is reported.
class ThreadFaultStack {
public:
    ThreadFaultStack();
    ~ThreadFaultStack();
    ThreadFaultStack(const ThreadFaultStack&) = delete;
    ThreadFaultStack& operator=(const ThreadFaultStack&) = delete;

private:
    void* memory_ = nullptr;
    size_t size_ = 0;
};

}  // namespace errors
