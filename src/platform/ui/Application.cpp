// The Qt application object, the waits of the loop and of animations, and the executable's path.
#include "Application.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "Events.h"
#include "ImageTransfer.h"
#include "WholeScale.h"

namespace ui {
namespace {

constexpr int kAnimationStepMs = 5;

struct PlatformState {
    // Qt's own view of the command line: the program name only. Qt keeps (and edits) what it
    // is given for the life of the application object, so the storage lives here.
    std::string programName;
    int argc = 0;
    std::array<char*, 2> argv{};
    std::unique_ptr<QApplication> app;

    // Qt cannot be torn down once its own statics are gone: the orderly way out (End) releases
    // the application first; a process leaving any other way leaves it to the kernel.
    ~PlatformState() { (void)app.release(); }
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

double AnimationScale() {
    static const double scale = [] {
        const char* text = std::getenv("VESK_ANIMATION_SCALE");
        if (!text || !*text) return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return (end != text && value >= 0) ? value : 1.0;
    }();
    return scale;
}

std::string ExecutablePath() {
    std::string path(PATH_MAX, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    path.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return path;
}

}  // namespace

bool InitPlatform(int argc, char** argv) {
    PlatformState& state = State();
    if (state.app || QApplication::instance()) return true;
    // Every argument is the caller's (the player's are all file names): Qt reads none of
    // them, so "-reverse" or "-style" stay files and the caller's vector stays whole.
    state.programName = (argc > 0 && argv && argv[0]) ? argv[0] : "vesk";
    state.argv = {state.programName.data(), nullptr};
    state.argc = 1;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        return false;
    }
    UseWholeScreenScales();
    {
        const PicturesOverConnection transfer;
        state.app = std::make_unique<QApplication>(state.argc, state.argv.data());
    }
    // Windows are hidden and shown all through the run; only End quits.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallEventFilter();
    return true;
}

void ReleasePlatform() {
    RemoveEventFilter();
    ClearEventQueue();
    State().app.reset();
}

bool PlatformReady() { return QApplication::instance() != nullptr; }

void Delay(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void WaitForEvents(int maxMilliseconds) {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        Delay(maxMilliseconds);
        return;
    }
    // The timer bounds the wait; whatever else arrives first ends it sooner.
    // A coarse timer may fire a little early: the caller would wake before what it waits for
    // is due and wait again.
    QTimer bound;
    bound.setSingleShot(true);
    bound.setTimerType(Qt::PreciseTimer);
    bound.start(std::max(maxMilliseconds, 0));
    dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
}

int AnimationDelayMs(int milliseconds) {
    return static_cast<int>(milliseconds * AnimationScale());
}

void AnimationDelay(int milliseconds) { AnimationDelayRest(milliseconds, 0); }

void AnimationDelayRest(int milliseconds, int spentMs) {
    // Windows keep painting (and GIFs keep moving) while an animation waits; the records
    // made meanwhile stay queued for the loop, as input made during a native wait would.
    const int wait = AnimationDelayMs(milliseconds) - spentMs;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < wait) {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        Delay(std::min<int>(kAnimationStepMs, wait - static_cast<int>(timer.elapsed())));
    }
}

std::string ExecutableFolder() {
    const std::string path = ExecutablePath();
    return path.substr(0, path.rfind('/') + 1);
}

std::string ExecutableName() {
    const std::string path = ExecutablePath();
    return path.substr(path.rfind('/') + 1);
}

}  // namespace ui
