// The error dialog offscreen: its controls, texts and access keys, every way out, the report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cstdlib>

#include "RunProgram.h"
#include "ScriptedSmtpServer.h"
#include "errors/DialogProtocol.h"
#include "errors/ErrorDialog.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace errors;

// The mail timeout, in milliseconds, given to every dialog these tests open.
constexpr int kTestMailTimeoutMs = 3000;
// A button pressed by its access key shows itself pressed for 100 ms before it acts.
constexpr int kAccessKeySettleMs = 300;

// Alt plus a letter presses the button whose text marks that letter with &; the wait outlasts the
// 100 ms pressed look, so the button has acted before the test checks.
void PressAccessKey(QWidget* window, Qt::Key key) {
    QTest::keyClick(window, key, Qt::AltModifier);
    QTest::qWait(kAccessKeySettleMs);
}

// Lines end in CRLF; the details box shows them split on LF with the CRs gone and an empty last
// line from the final break.
const std::string kDetails =
    "Executable: vesk\r\nError code: 0xC0000094\r\nError description: Attempted division by "
    "zero\r\nLine: 42\r\nModule: <PlaybackSubs>\r\n";

class ErrorDialogTest : public testing::Test {
protected:
    // The platform starts once per suite; argc and argv are static so they stay valid after this
    // function returns.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "errors_dialog_test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(ui::InitPlatform(argc, argv));
    }

    // Each test gets an empty settings store and a seam that records every message box and answers
    // OK.
    void SetUp() override {
        const std::string folder = MakeTempFolder();
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        ui::SetMessageBoxSeam([this](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            // For each box, whether the dialog had already ended when it appeared; window is null
            // before Open, which counts as not ended.
            endedAtBox.push_back(window && window->HasEnded());
            return ui::AnswerOk;
        });
        texts.title = "Error message";
        texts.message = "An error occured while running %file%";
        texts.details = kDetails;
        texts.executableName = "vesk";
        texts.productName = "Vesk";
    }

    // Clearing the seam keeps the lambda that captures this from outliving the fixture.
    void TearDown() override { ui::SetMessageBoxSeam({}); }

    // A new window replaces the previous one, so a test can open several in turn; activating it
    // and processing events lets keystrokes reach it.
    void Open() {
        window = std::make_unique<ErrorDialogWindow>(texts, kTestMailTimeoutMs);
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
    }

    // Points the dialog's mail settings at the loopback server; the sender and recipient stay at
    // their defaults.
    void PointMailAt(const ScriptedSmtpServer& server) {
        using registry::Root;
        ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailServer", "127.0.0.1"));
        ASSERT_TRUE(registry::WriteDword(Root::CurrentUser, "Software\\Vesk", "MailPort",
                                         static_cast<uint32_t>(server.Port())));
    }

    ErrorDialogTexts texts;
    std::unique_ptr<ErrorDialogWindow> window;
    std::vector<ui::MessageBoxRecord> boxes;
    std::vector<bool> endedAtBox;
};

TEST_F(ErrorDialogTest, WindowHasItsSizeCaptionAndFrame) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Error message");
    EXPECT_EQ(window->size(), QSize(400, 190));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    // The centre may differ by one pixel from the screen's, allowing for rounding when the sizes
    // differ by an odd amount.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(window->geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(window->geometry().center().y() - screen.center().y()), 1);
}

TEST_F(ErrorDialogTest, ControlsSitWhereTheyBelongWithTheirTexts) {
    Open();
    struct Placed {
        QWidget* control;
        QRect geometry;
    };
    // Expected geometry in window coordinates; the 6-pixel progress bar lies under the buttons at
    // y 182.
    const Placed placed[] = {
        {window->IconLabel(), QRect(10, 8, 32, 32)},
        {window->MessageLabel(), QRect(60, 17, 320, 32)},
        {window->DetailsBox(), QRect(10, 50, 380, 90)},
        {window->EndButton(), QRect(10, 150, 120, 27)},
        {window->SendButton(), QRect(140, 150, 120, 27)},
        {window->ContinueButton(), QRect(270, 150, 120, 27)},
        {window->ProgressBar(), QRect(10, 182, 380, 6)},
    };
    for (const Placed& p : placed) {
        EXPECT_EQ(p.control->geometry(), p.geometry) << p.control->metaObject()->className();
        EXPECT_TRUE(p.control->isVisible());
    }
    EXPECT_FALSE(window->IconLabel()->pixmap().isNull());
    // The %file% placeholder is replaced by the executable name.
    EXPECT_EQ(window->MessageLabel()->text(), "An error occured while running vesk");
    EXPECT_EQ(window->EndButton()->text(), "&End");
    EXPECT_EQ(window->SendButton()->text(), "&Send bug report");
    EXPECT_EQ(window->ContinueButton()->text(), "&Continue");
    EXPECT_TRUE(window->EndButton()->isEnabled());
    EXPECT_TRUE(window->SendButton()->isEnabled());
    EXPECT_FALSE(window->ContinueButton()->isEnabled());
    EXPECT_EQ(window->ProgressBar()->minimum(), 0);
    EXPECT_EQ(window->ProgressBar()->maximum(), 100);
    EXPECT_EQ(window->ProgressBar()->value(), 0);

    QTextEdit* details = window->DetailsBox();
    EXPECT_TRUE(details->isReadOnly());
    EXPECT_EQ(details->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(details->toPlainText().split('\n'),
              QStringList({"Executable: vesk", "Error code: 0xC0000094",
                           "Error description: Attempted division by zero", "Line: 42",
                           "Module: <PlaybackSubs>", ""}));
    // The read-only details box takes the window's button colour as its background.
    EXPECT_EQ(details->palette().color(QPalette::Base), window->palette().color(QPalette::Button));
}

TEST_F(ErrorDialogTest, MessageNamesTheExecutableWherePlaceholdersStand) {
    // Every occurrence of the exact token %file% is replaced; near misses such as %fil% or %file
    // without its closing percent are left as written.
    const std::pair<std::string, std::string> cases[] = {
        {"An error occured while running %file%", "An error occured while running vesk"},
        {"%file% and %file%", "vesk and vesk"},
        {"no placeholder", "no placeholder"},
        {"%fil% %file", "%fil% %file"},
    };
    for (const auto& [message, expected] : cases) EXPECT_EQ(ExpandFileName(message, "vesk"), expected);
}

TEST_F(ErrorDialogTest, EveryWayOutEndsTheDialog) {
    // Each way out runs on a fresh window and must end the dialog exactly once and hide it, with
    // no message box shown.
    const std::pair<const char*, std::function<void(ErrorDialogWindow&)>> ways[] = {
        {"End button", [](ErrorDialogWindow& w) { w.EndButton()->click(); }},
        {"close box", [](ErrorDialogWindow& w) { w.close(); }},
        {"Alt+E", [](ErrorDialogWindow& w) { PressAccessKey(&w, Qt::Key_E); }},
    };
    for (const auto& [name, leave] : ways) {
        Open();
        QSignalSpy ended(window.get(), &ErrorDialogWindow::Ended);
        ASSERT_FALSE(window->HasEnded()) << name;
        leave(*window);
        QApplication::processEvents();
        EXPECT_TRUE(window->HasEnded()) << name;
        EXPECT_EQ(ended.count(), 1) << name;
        EXPECT_FALSE(window->isVisible()) << name;
    }
    EXPECT_TRUE(boxes.empty());
}

// Neither Alt+C nor a click on the disabled Continue ends the dialog; Alt+E afterwards proves the
// keys were delivered, so the first checks cannot pass merely because keys were lost.
TEST_F(ErrorDialogTest, ContinueCannotBeUsed) {
    Open();
    PressAccessKey(window.get(), Qt::Key_C);
    QTest::mouseClick(window->ContinueButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(window->HasEnded());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(boxes.empty());
    // The same key with the other letter does act: the keys reach the dialog.
    PressAccessKey(window.get(), Qt::Key_E);
    EXPECT_TRUE(window->HasEnded());
}

// The whole send happens inside click(): when it returns, the dialog has ended, is hidden and
// disabled, and the success box has been shown.
TEST_F(ErrorDialogTest, SendingReportsSuccessThenEnds) {
    ScriptedSmtpServer server(SmtpScript{});
    PointMailAt(server);
    Open();
    window->SendButton()->click();
    EXPECT_TRUE(window->HasEnded());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->isEnabled());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Done");
    EXPECT_EQ(boxes[0].text, "Bug report sent successfully.\r\nThank you!");
    EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Information);
    // Only server and port were stored, so the mail goes to the default recipient read from the
    // empty settings.
    EXPECT_THAT(server.Transcript(), testing::HasSubstr("RCPT TO:<developers@example.org>\r\n"));
}

// The greeting comes as three continuation lines and RCPT is refused, while a timer asks to close
// 20 ms into the click; the single error box must appear before the dialog ends, so the close
// waited for the report.
TEST_F(ErrorDialogTest, CloseBoxWaitsWhileTheReportGoesOut) {
    SmtpScript script;
    script.replies["RCPT"] = "550 no such user\r\n";
    script.greeting = {"220-slow\r\n", "220-slower\r\n", "220 ready\r\n"};
    ScriptedSmtpServer server(script);
    PointMailAt(server);
    Open();
    QTimer::singleShot(20, window.get(), [this] { window->close(); });
    window->SendButton()->click();
    EXPECT_TRUE(window->HasEnded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Vesk: Application error");
    EXPECT_EQ(boxes[0].text, "Error sending report");
    EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Error);
    // One box, and the dialog had not ended when it appeared.
    EXPECT_THAT(endedAtBox, testing::ElementsAre(false));
}

// The dialog program must exit with kDialogNotOpened both when DISPLAY, WAYLAND_DISPLAY and
// QT_QPA_PLATFORM are listed to be left out of its environment and when it gets no arguments but
// its own name.
TEST(ErrorDialogProgram, RefusesWithoutADisplayOrArguments) {
    const std::string program = std::string(VESK_BIN_DIR) + "/vesk-errordialog";
    const ProgramResult noDisplay = RunProgram({program, "vesk", "Vesk"}, {},
                                               {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    ASSERT_TRUE(noDisplay.exited);
    EXPECT_EQ(noDisplay.status, kDialogNotOpened);
    const ProgramResult noArguments = RunProgram({program});
    ASSERT_TRUE(noArguments.exited);
    EXPECT_EQ(noArguments.status, kDialogNotOpened);
}

}  // namespace
