// The XWayland choice, the X server probe and the report of a session without one.
#include "platform/ui/DisplayChoice.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/ui/MessageBox.h"

namespace ui {
namespace {

constexpr char kPlatformVariable[] = "QT_QPA_PLATFORM";
constexpr char kX11Platform[] = "xcb";
// A box can be shown only on the Wayland display; the fallback keeps Qt from aborting when the
// Wayland plug-in is missing or the compositor does not answer.
constexpr char kBoxPlatforms[] = "wayland;offscreen";
constexpr char kWaylandPlatformName[] = "wayland";
constexpr char kBoxTitle[] = "Vesk";
constexpr char kProgramPrefix[] = "vesk: ";

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Qt's complaints about the plug-in it could not use would bury the one line that matters.
void DropQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The platform variable is put back as it was (unset) once the box is gone.
void ShowBoxOnWayland(const std::string& text) {
    setenv(kPlatformVariable, kBoxPlatforms, 1);
    const QtMessageHandler previous = qInstallMessageHandler(DropQtMessages);
    static int argc = 1;
    static char name[] = "vesk";
    static char* argv[] = {name, nullptr};
    {
        QApplication app(argc, argv);
        if (QGuiApplication::platformName() == kWaylandPlatformName) {
            MessageRequester(kBoxTitle, text, BoxIcon::Error, BoxButtons::Ok);
        }
    }
    qInstallMessageHandler(previous);
    unsetenv(kPlatformVariable);
}

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& environment) {
    if (environment.platformChosen || !environment.waylandSession) return DisplayChoice::AsIs;
    return environment.xServerReachable ? DisplayChoice::UseXcb : DisplayChoice::NoXServer;
}

DisplayEnvironment ReadDisplayEnvironment() {
    DisplayEnvironment environment;
    environment.waylandSession =
        !Variable("WAYLAND_DISPLAY").empty() || Variable("XDG_SESSION_TYPE") == "wayland";
    environment.platformChosen = !Variable(kPlatformVariable).empty();
    environment.xDisplay = Variable("DISPLAY");
    if (environment.waylandSession && !environment.platformChosen) {
        environment.xServerReachable = XServerReachable(environment.xDisplay);
    }
    return environment;
}

bool XServerReachable(const std::string& display) {
    if (display.empty()) return false;
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.c_str(), nullptr));
    return connection && xcb_connection_has_error(connection.get()) == 0;
}

std::string NoXServerText(const DisplayEnvironment& environment) {
    const std::string why = environment.xDisplay.empty()
                                ? "DISPLAY is not set"
                                : "no X server answers at DISPLAY=" + environment.xDisplay;
    return "the player's windows need an X server (XWayland) in this Wayland session, and " +
           why;
}

bool ApplyDisplayChoice() {
    const DisplayEnvironment environment = ReadDisplayEnvironment();
    switch (ChooseDisplay(environment)) {
        case DisplayChoice::AsIs:
            return true;
        case DisplayChoice::UseXcb:
            setenv(kPlatformVariable, kX11Platform, 1);
            return true;
        case DisplayChoice::NoXServer:
            break;
    }
    const std::string text = NoXServerText(environment);
    std::fprintf(stderr, "%s%s\n", kProgramPrefix, text.c_str());
    ShowBoxOnWayland(text);
    return false;
}

}  // namespace ui
