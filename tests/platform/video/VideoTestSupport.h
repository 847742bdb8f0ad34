#pragma once
// Shared helpers of the video tests: a Qt application, fixture paths, waiting with events.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <string>

namespace videotest {

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "video-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

inline std::string Fixture(const std::string& name) {
    return std::string(VESK_FIXTURES_DIR) + "/video/" + name;
}

// Lets Qt deliver events until `done` holds or `timeoutMs` passed; returns `done()`.
inline bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return true;
}

inline bool Near(QRgb pixel, QRgb expected, int tolerance = 40) {
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

}  // namespace videotest
