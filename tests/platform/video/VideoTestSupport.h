// Shared helpers of the video tests: a Qt application, fixture paths, waiting with events.
#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThread>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace videotest {

// The application lives from before the first test to after the last, and is gone before
// Qt's own statics are torn down at exit.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { app_ = std::make_unique<QApplication>(argc_, argv_); }
    void TearDown() override { app_.reset(); }
    void Release() { app_.reset(); }

private:
    int argc_ = 1;
    char name_[11] = "video-test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

// gtest owns registered environments.
inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline void EnsureApplication() { ASSERT_NE(QApplication::instance(), nullptr); }

// For a test whose process exits by itself (the program's End): Qt must be gone first.
inline void ReleaseApplication() { static_cast<QtEnvironment*>(kQtEnvironment)->Release(); }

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
