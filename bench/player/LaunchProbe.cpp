// Starts a program on the current X display and times its start-up from outside.
// It has no help from the program: it notes when its top-level windows are mapped (MapNotify
// on the root window, matched by _NET_WM_PID) and when its main thread has gone quiet after
// the last awaited window. Prints one line of key=value figures.
//
//   bench_player_probe [--windows N] [--quiet-ms MS] [--quiet-share S] [--timeout S]
//                      [--log FILE] -- program args...
//
// "Quiet" means: the main thread used less than S (a share of wall time) of CPU over the
// trailing MS milliseconds. The settled time is the start of that quiet span, and the CPU
// figures are read from the samples taken at that moment; quiet_end_cpu_ms is the process CPU
// at the end of the span (what the quiet span itself used is at most S x MS of the main
// thread, plus what other threads did). The program is then sent SIGTERM
// (SIGKILL after 2 s) by its PID.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSampleMs = 10;
constexpr int kTermGraceMs = 2000;

struct Options {
    int windows = 2;
    int quietMs = 500;
    double quietShare = 0.10;
    double timeoutS = 120;
    std::string log = "/dev/null";
    std::vector<char*> command;
};

struct DisplayCloser {
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// utime + stime in clock ticks from a /proc stat file; -1 when unreadable.
long long StatTicks(const std::string& path) {
    const std::string text = ReadFile(path);
    const auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::atoll(field.c_str());
        if (index == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// Nanoseconds on the CPU from a schedstat file; -1 when unreadable.
long long SchedNs(const std::string& path) {
    const std::string text = ReadFile(path);
    if (text.empty()) return -1;
    return std::atoll(text.c_str());
}

long long ProcessSchedNs(pid_t pid) {
    const std::string folder = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return -1;
    long long sum = 0;
    while (const dirent* entry = readdir(dir.get())) {
        if (entry->d_name[0] == '.') continue;
        const long long ns = SchedNs(folder + "/" + entry->d_name + "/schedstat");
        if (ns > 0) sum += ns;
    }
    return sum;
}

long StatusKb(pid_t pid, const std::string& key) {
    std::istringstream lines(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    }
    return -1;
}

long WindowPid(Display* display, Window window) {
    const Atom atom = XInternAtom(display, "_NET_WM_PID", True);
    if (atom == None) return -1;
    Atom type;
    int format;
    unsigned long count;
    unsigned long after;
    unsigned char* property = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &property) == Success &&
        property && count == 1) {
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(property));
    }
    if (property) XFree(property);
    return pid;
}

std::string WindowGeometry(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return "?";
    return std::to_string(attributes.width) + "x" + std::to_string(attributes.height);
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

struct Sample {
    double ms;
    long long mainNs;
    long long processNs;
    long long processTicks;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            ++i;
            break;
        }
        if (!hasValue) return false;
        if (arg == "--windows") {
            options.windows = std::atoi(argv[++i]);
        } else if (arg == "--quiet-ms") {
            options.quietMs = std::atoi(argv[++i]);
        } else if (arg == "--quiet-share") {
            options.quietShare = std::atof(argv[++i]);
        } else if (arg == "--timeout") {
            options.timeoutS = std::atof(argv[++i]);
        } else if (arg == "--log") {
            options.log = argv[++i];
        } else {
            return false;
        }
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    options.command.push_back(nullptr);
    return options.command.size() > 1 && options.windows > 0 && options.quietMs > 0;
}

pid_t Start(const Options& options, Display* display) {
    const pid_t child = fork();
    if (child != 0) return child;
    const int log = open(options.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
        dup2(log, 1);
        dup2(log, 2);
        close(log);
    }
    close(ConnectionNumber(display));
    execvp(options.command[0], options.command.data());
    std::perror("exec");
    _exit(127);
}

void Stop(pid_t child) {
    kill(child, SIGTERM);
    const auto start = Clock::now();
    while (MsSince(start) < kTermGraceMs) {
        if (waitpid(child, nullptr, WNOHANG) == child) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: bench_player_probe [--windows N] [--quiet-ms MS] "
                     "[--quiet-share S] [--timeout S] [--log FILE] -- program args...\n");
        return 2;
    }
    DisplayPtr display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "bench_player_probe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const Window root = DefaultRootWindow(display.get());
    XSelectInput(display.get(), root, SubstructureNotifyMask);
    XSync(display.get(), False);

    const auto start = Clock::now();
    const pid_t child = Start(options, display.get());
    const std::string mainStat = "/proc/" + std::to_string(child) + "/stat";
    const std::string mainThreadSched =
        "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/schedstat";
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);

    std::vector<Window> mapped;
    std::vector<std::string> mapLines;
    std::deque<Sample> samples;  // trailing quiet span, once all windows are mapped
    Sample settled{};
    Sample quietEnd{};
    bool isSettled = false;
    std::string failure;
    const int xfd = ConnectionNumber(display.get());

    while (!isSettled && failure.empty()) {
        while (XPending(display.get())) {
            XEvent event;
            XNextEvent(display.get(), &event);
            if (event.type != MapNotify || event.xmap.event != root ||
                event.xmap.override_redirect) {
                continue;
            }
            const Window window = event.xmap.window;
            if (WindowPid(display.get(), window) != child) continue;
            bool known = false;
            for (Window w : mapped) known = known || w == window;
            if (known) continue;
            mapped.push_back(window);
            std::ostringstream line;
            line << " window" << mapped.size() << "_ms=" << MsSince(start) << " window"
                 << mapped.size() << "_size=" << WindowGeometry(display.get(), window)
                 << " window" << mapped.size() << "_cpu_ms="
                 << StatTicks(mainStat) * 1000 / ticksPerSecond;
            mapLines.push_back(line.str());
        }
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            failure = "exited";
            break;
        }
        if (MsSince(start) > options.timeoutS * 1000) {
            failure = "timeout";
            break;
        }
        if (static_cast<int>(mapped.size()) >= options.windows) {
            const Sample now{MsSince(start), SchedNs(mainThreadSched), ProcessSchedNs(child),
                             StatTicks(mainStat)};
            samples.push_back(now);
            while (samples.size() > 1 && now.ms - samples[1].ms >= options.quietMs) {
                samples.pop_front();
            }
            const Sample& first = samples.front();
            const bool spanFull = now.ms - first.ms >= options.quietMs;
            const double busyShare = (now.mainNs - first.mainNs) / 1e6 / (now.ms - first.ms);
            if (spanFull && busyShare < options.quietShare) {
                settled = first;
                quietEnd = now;
                isSettled = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kSampleMs));
        } else {
            fd_set fds;
            FD_ZERO(&fds);
            FD_SET(xfd, &fds);
            timeval wait{0, kSampleMs * 1000};
            select(xfd + 1, &fds, nullptr, nullptr, &wait);
        }
    }

    const long peakKb = StatusKb(child, "VmHWM");
    if (failure != "exited") Stop(child);
    std::string out = failure.empty() ? "ok" : failure;
    for (const auto& line : mapLines) out += line;
    if (isSettled) {
        std::ostringstream line;
        line << " settled_ms=" << settled.ms
             << " cpu_ms=" << settled.processTicks * 1000 / ticksPerSecond
             << " cpu_sched_ms=" << settled.processNs / 1000000
             << " main_thread_ms=" << settled.mainNs / 1000000
             << " quiet_end_cpu_ms=" << quietEnd.processNs / 1000000 << " peak_kb=" << peakKb;
        out += line.str();
    }
    std::printf("%s\n", out.c_str());
    return isSettled ? 0 : 1;
}
