// The platform layer (Qt application and event filter) for a test process, made on first use.
#pragma once
#include <QApplication>
#include <cstdlib>

#include "platform/ui/Application.h"

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "gadgets-test";
    static char* argv[] = {name, nullptr};
    if (!ui::PlatformReady()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ui::InitPlatform(argc, argv);
    }
    return *qApp;
}
