#pragma once
// One QApplication for a test process (offscreen under CTest), made on first use.
#include <QApplication>
#include <memory>

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "gadgets-test";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}
