// The player fixture: the real start-up with recorded boxes, loop passes, clicks and its end.
#include "PlayerTestSupport.h"

#include <QApplication>
#include <QSettings>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/InitDirectives.h"
#include "core/PlayerReset.h"
#include "core/RuntimeReset.h"
#include "core/RuntimeLoop.h"
#include "gadgets/SkinGadgets.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playback/DshowMedia.h"
#include "playlist/PlaylistReset.h"

namespace {

// The strings live in a function static, so the buffers that argv points into outlive the
// constructor that hands them to StartUp. Each new fixture reuses this vector.
std::vector<std::string>& Arguments() {
    static std::vector<std::string> arguments;
    return arguments;
}

}  // namespace

PlayerFixture::PlayerFixture(const std::vector<std::string>& files, int answer) {
    // Each message box is recorded in boxes and answered with answer, and nothing is shown. The
    // hook captures this, so the destructor must clear it.
    ui::SetMessageBoxSeam([this, answer](const ui::MessageBoxRecord& box) {
        boxes.push_back(box);
        return answer;
    });
    // Qt keeps the file dialogs' state in a settings file of its own, under the config folder
    // it saw first; each fixture's throw-away home gets it, so none lands in a home already gone.
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(config));
    }
    // The layers are reset before StartUp, so each fixture starts from fresh state and not from
    // whatever the last test left.
    ResetPlayerLayer();
    ResetPlaylistLayer();
    ResetMediaLayer();
    ResetRuntime();
    auto& arguments = Arguments();
    arguments = {"vesk-under-test"};
    arguments.insert(arguments.end(), files.begin(), files.end());
    std::vector<char*> argv;
    // argv takes writable pointers into the strings and ends with a null, as C's argv does. argc
    // counts only the real arguments.
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    // started keeps StartUp's result. The pump that follows handles what start-up queued before
    // the test acts.
    started = StartUp(argc, argv.data());
    Pump();
}

PlayerFixture::~PlayerFixture() {
    // The seam is emptied after the release, so a box raised later does not reach a destroyed
    // fixture.
    ReleaseAll();
    ui::SetMessageBoxSeam({});
}

void PlayerFixture::Pump(int limit) {
    // qWait lets Qt deliver its pending events first. Then passes run until one leaves the
    // player's queue empty, or until limit passes have run.
    QTest::qWait(1);
    for (int i = 0; i < limit; ++i) {
        RunLoopPass();
        if (ui::QueuedEventCount() == 0) break;
    }
}

void PlayerFixture::Click(int gadget) {
    QWidget* control = Gadget(gadget);
    // A gadget number with no widget makes the click do nothing.
    if (!control) return;
    const QPoint middle(control->width() / 2, control->height() / 2);
    QTest::mousePress(control, Qt::LeftButton, {}, middle);
    QTest::mouseRelease(control, Qt::LeftButton, {}, middle);
    Pump();
}

QWidget* PlayerFixture::Window(int number) const { return ui::WindowByNumber(number); }
QWidget* PlayerFixture::Gadget(int gadget) const { return gadgets::GadgetWidget(gadget); }
bool PlayerFixture::Shown(int gadget) const { return gadgets::GadgetShown(gadget); }

std::string AudioFixture(const std::string& name) {
    return std::string(VESK_FIXTURES_DIR) + "/audio/" + name;
}

void ActivateWindow(QWidget* window) {
    window->show();
    // There are up to five tries. Each waits for activation, then 50 ms more, and checks that the
    // window is still active. An ASSERT failure returns from this function at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::qWait(50);
        if (QApplication::activeWindow() == window) return;
    }
    FAIL() << "the window does not stay active";
}
