// The fault handler: signal handlers, the fault's place, and the dialog started from inside them.
#include "errors/ErrorHandler.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>

#include "errors/DialogProtocol.h"
#include "errors/FaultCodes.h"
#include "errors/MappedLineTable.h"
#include "errors/ProgramImage.h"
#include "errors/SafeText.h"
#include "platform/install/InstalledPaths.h"

extern char** environ;

namespace errors {

SourcePosition CurrentPosition;

namespace {

constexpr const char* kDialogProgramName = "vesk-errordialog";
constexpr int kHandledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};
// The unwinder and the report need a few pages; the rest is headroom.
constexpr size_t kAltStackBytes = 256 * 1024;
// A fault this close to the stack pointer is the stack running out, not a stray pointer.
constexpr uintptr_t kStackOverflowReachBytes = 64 * 1024;
constexpr int kMaxFrames = 64;
constexpr size_t kProductNameBytes = 128;
constexpr size_t kDetailsBytes = 4096;
constexpr int kExecFailedStatus = 127;

struct HandlerState {
    MappedLineTable table;
    char dialogProgram[PATH_MAX] = {};
    char executableName[NAME_MAX + 1] = {};
    char productName[kProductNameBytes] = {};
};

// Filled at install time, only read afterwards.
HandlerState& State() {
    static HandlerState state;
    return state;
}

std::atomic<bool> handlingFault{false};
char detailsText[kDetailsBytes];

struct FrameList {
    uintptr_t addresses[kMaxFrames];
    int count = 0;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* argument) {
    auto* frames = static_cast<FrameList*>(argument);
    if (frames->count >= kMaxFrames) return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    uintptr_t address = _Unwind_GetIPInfo(context, &beforeInstruction);
    // A return address points after the call; the call itself is one byte earlier. The frame
    // a signal interrupted holds the faulting instruction itself.
    if (!beforeInstruction && address > 0) --address;
    frames->addresses[frames->count++] = address;
    return _URC_NO_REASON;
}

uintptr_t InterruptedProgramCounter(const void* signalContext) {
    if (!signalContext) return 0;
    const auto* context = static_cast<const ucontext_t*>(signalContext);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

uintptr_t InterruptedStackPointer(const void* signalContext) {
    if (!signalContext) return 0;
    const auto* context = static_cast<const ucontext_t*>(signalContext);
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

bool IsStackOverflow(int signal, const siginfo_t* info, const void* signalContext) {
    if ((signal != SIGSEGV && signal != SIGBUS) || !info) return false;
    const uintptr_t fault = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t stack = InterruptedStackPointer(signalContext);
    if (stack == 0 || fault == 0) return false;
    const uintptr_t distance = fault > stack ? fault - stack : stack - fault;
    return distance < kStackOverflowReachBytes;
}

void OnFaultSignal(int signal, siginfo_t* info, void* signalContext);

// The innermost own statement on the stack, skipping the handler's own frames.
SourcePosition LocateFault(const void* signalContext) {
    const HandlerState& state = State();
    SourcePosition position;
    // Frames of this file are the handler's, not the fault's.
    SourcePosition handler;
    state.table.Lookup(reinterpret_cast<uintptr_t>(&OnFaultSignal), handler);
    FrameList frames;
    _Unwind_Backtrace(CollectFrame, &frames);
    for (int i = 0; i < frames.count; ++i) {
        SourcePosition candidate;
        if (state.table.Lookup(frames.addresses[i], candidate) && candidate.module != handler.module) {
            return candidate;
        }
    }
    // The unwinder could not get past the signal frame: place at least the faulting instruction.
    const uintptr_t counter = InterruptedProgramCounter(signalContext);
    if (counter != 0) state.table.Lookup(counter, position);
    return position;
}

void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(fd, text, length);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// A pipe holding the whole text, write end closed: the reader sees the text, then its end.
// -1 when no pipe could be made. The details (at most kDetailsBytes) fit a pipe's smallest
// buffer of one page; the write end does not block, so a smaller buffer only shortens them.
int PipeHolding(const char* text, size_t length) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    WriteAll(ends[1], text, length);
    close(ends[1]);
    return ends[0];
}

// Starts the dialog program with the details on its standard input and returns its exit
// status (-1 when it could not be run). A raw clone instead of fork(): no atfork handlers, no
// malloc locks, so a fault inside malloc cannot hang the report.
int RunDialogProgram(const char* details, size_t length) {
    HandlerState& state = State();
    char* const arguments[] = {state.dialogProgram, state.executableName, state.productName,
                               nullptr};
    const int input = PipeHolding(details, length);
    if (input < 0) return -1;
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child < 0) {
        close(input);
        return -1;
    }
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (input == STDIN_FILENO) {
            fcntl(input, F_SETFD, 0);
        } else if (dup2(input, STDIN_FILENO) != STDIN_FILENO) {
            _exit(kExecFailedStatus);
        }
        if (close_range(3, ~0U, 0) != 0) {
            for (int fd = 3; fd < 1024; ++fd) close(fd);
        }
        execve(state.dialogProgram, arguments, environ);
        _exit(kExecFailedStatus);
    }
    close(input);
    int status = 0;
    while (waitpid(static_cast<pid_t>(child), &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

[[noreturn]] void ReportFault(uint32_t code, const void* signalContext) {
    if (handlingFault.exchange(true)) {
        // Another thread is reporting; it ends the process.
        for (;;) pause();
    }
    const HandlerState& state = State();
    FaultRecord record;
    record.code = code;
    record.position = LocateFault(signalContext);
    CurrentPosition = record.position;
    SafeText text(detailsText, sizeof detailsText);
    BuildErrorDetails(record, state.executableName, state.table.ModuleName(record.position.module),
                      text);
    if (RunDialogProgram(text.Text(), text.Length()) != kDialogEnded) {
        WriteAll(STDERR_FILENO, text.Text(), text.Length());
    }
    _exit(kFaultExitStatus);
}

void OnFaultSignal(int signal, siginfo_t* info, void* signalContext) {
    const bool overflow = IsStackOverflow(signal, info, signalContext);
    ReportFault(ExceptionCodeForSignal(signal, info ? info->si_code : 0, overflow), signalContext);
}

[[noreturn]] void OnTerminate() { ReportFault(kCodeUncaughtException, nullptr); }

bool InstallAltStack(void*& memory, size_t& size) {
    const long minimum = sysconf(_SC_SIGSTKSZ);
    size = kAltStackBytes + static_cast<size_t>(minimum > 0 ? minimum : SIGSTKSZ);
    memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                  -1, 0);
    if (memory == MAP_FAILED) {
        memory = nullptr;
        return false;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = size;
    if (sigaltstack(&stack, nullptr) != 0) {
        munmap(memory, size);
        memory = nullptr;
        return false;
    }
    return true;
}

void CopyText(char* target, size_t capacity, const std::string& text) {
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(target, text.data(), length);
    target[length] = '\0';
}

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

_Unwind_Reason_Code IgnoreFrame(_Unwind_Context*, void*) { return _URC_NO_REASON; }

}  // namespace

bool InstallErrorHandler(const ErrorHandlerOptions& options) {
    HandlerState& state = State();
    const std::string executable = ExecutablePath();
    const std::string folder = executable.substr(0, executable.rfind('/') + 1);
    CopyText(state.executableName, sizeof state.executableName,
             executable.substr(executable.rfind('/') + 1));
    CopyText(state.dialogProgram, sizeof state.dialogProgram,
             options.dialogProgram.empty() ? install::FindCompanion(folder, kDialogProgramName)
                                           : options.dialogProgram);
    CopyText(state.productName, sizeof state.productName, options.productName);

    // Rows are read only when a fault is placed.
    const ProgramImage image = RunningProgramImage();
    const std::string lineFile =
        install::FindCompanion(folder, executable.substr(folder.size()) + kLineFileSuffix);
    state.table = MappedLineTable::Open(lineFile.c_str(), image.buildId, image.loadBias);
    // The first unwind loads and caches what the unwinder needs, outside any fault.
    _Unwind_Backtrace(IgnoreFrame, nullptr);

    // Lives as long as the program: the installing thread keeps its fault stack.
    static ThreadFaultStack installingThreadStack;

    struct sigaction action {};
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    bool installed = true;
    for (int signal : kHandledSignals) {
        if (sigaction(signal, &action, nullptr) != 0) installed = false;
    }
    std::set_terminate(OnTerminate);
    return installed;
}

ThreadFaultStack::ThreadFaultStack() { InstallAltStack(memory_, size_); }

ThreadFaultStack::~ThreadFaultStack() {
    if (!memory_) return;
    stack_t disable{};
    disable.ss_flags = SS_DISABLE;
    sigaltstack(&disable, nullptr);
    munmap(memory_, size_);
}

}  // namespace errors
