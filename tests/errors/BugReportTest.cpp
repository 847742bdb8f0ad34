// Normalising and mailing the report: settings read, progress cycle driven, outcome told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "RunProgram.h"
#include "ScriptedSmtpServer.h"
#include "errors/BugReport.h"
#include "errors/MailConst.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace errors;

// The cases show that runs of tabs and spaces collapse to one space even at the start and end,
// while CR and LF stay, so a tab after a line break becomes one leading space.
TEST(NormaliseReportText, TabsAndRunsOfSpacesBecomeOneSpace) {
    const std::pair<std::string, std::string> cases[] = {
        {"two\t\ttabs", "two tabs"},
        {"three   spaces", "three spaces"},
        {"mixed \t \t run", "mixed run"},
        {"eight        spaces", "eight spaces"},
        {"Line: 12\r\n\tModule: <x>\r\n", "Line: 12\r\n Module: <x>\r\n"},
        {"  lead and trail  ", " lead and trail "},
        {"line\r\n\r\nbreaks stay", "line\r\n\r\nbreaks stay"},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(NormaliseReportText(input), expected) << input;
}

// XDG_CONFIG_HOME points at a new temporary folder for each test, so the settings store starts
// empty and nothing written by one test reaches the next.
class WithSettingsStore : public testing::Test {
protected:
    void SetUp() override {
        folder_ = MakeTempFolder();
        ASSERT_FALSE(folder_.empty());
        // The last argument 1 overwrites a value already set in the environment.
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    std::string folder_;
};

using ReadMailConstTest = WithSettingsStore;

// Every field read from an empty store falls back to a default; port 25 is SMTP's standard port.
TEST_F(ReadMailConstTest, HarmlessDefaultsWithoutSettings) {
    const MailConst mail = ReadMailConst();
    EXPECT_EQ(mail.server, "localhost");
    EXPECT_EQ(mail.port, 25);
    EXPECT_EQ(mail.sender, "vesk-bugs@example.org");
    EXPECT_EQ(mail.recipient, "developers@example.org");
    EXPECT_EQ(mail.subject, "Vesk bug report");
}

TEST_F(ReadMailConstTest, StoredValuesWin) {
    using registry::Root;
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailServer", "smtp.example.net"));
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailFrom", "me@example.net"));
    ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailTo", "you@example.net"));
    // Each pair is a stored MailPort value and the port it must read as: a DWORD or a string of
    // digits is used as it is, while non-numeric text, trailing characters, 70000 (above 65535)
    // and zero all fall back to 25.
    const std::pair<registry::Value, uint16_t> ports[] = {
        {{registry::ValueType::Dword, "", 2525}, 2525},
        {{registry::ValueType::String, "587", 0}, 587},
        {{registry::ValueType::String, "abc", 0}, 25},
        {{registry::ValueType::String, "25x", 0}, 25},
        {{registry::ValueType::Dword, "", 70000}, 25},
        {{registry::ValueType::Dword, "", 0}, 25},
    };
    // Each case overwrites the same MailPort value; the other three stored values must read
    // unchanged every time.
    for (const auto& [value, port] : ports) {
        if (value.type == registry::ValueType::Dword) {
            ASSERT_TRUE(registry::WriteDword(Root::CurrentUser, "Software\\Vesk", "MailPort", value.number));
        } else {
            ASSERT_TRUE(registry::WriteString(Root::CurrentUser, "Software\\Vesk", "MailPort", value.text));
        }
        const MailConst mail = ReadMailConst();
        EXPECT_EQ(mail.server, "smtp.example.net");
        EXPECT_EQ(mail.sender, "me@example.net");
        EXPECT_EQ(mail.recipient, "you@example.net");
        // Both text and number are printed, since each case fills only one of them.
        EXPECT_EQ(mail.port, port) << value.text << value.number;
    }
}

// Records what the report does to its window, in order.
class RecordingView : public BugReportView {
public:
    void DisableWindow() override { steps.push_back("disable"); }
    // Every percentage is kept, but consecutive progress calls add only one "progress" step, so
    // steps shows the order of phases, not the number of updates.
    void SetProgress(int percent) override {
        progress.push_back(percent);
        if (steps.empty() || steps.back() != "progress") steps.push_back("progress");
    }
    // Unlike the other overrides, this one really sleeps, so the report's waiting takes real time.
    void Wait(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    void CloseWindow() override { steps.push_back("close"); }

    std::vector<std::string> steps;
    std::vector<int> progress;
};

// For its lifetime every message box is recorded and answered OK; the destructor installs an empty
// seam so no later test records into a destroyed object.
struct BoxRecorder {
    BoxRecorder() {
        ui::SetMessageBoxSeam([this](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            return ui::AnswerOk;
        });
    }
    ~BoxRecorder() { ui::SetMessageBoxSeam({}); }
    std::vector<ui::MessageBoxRecord> boxes;
};

// The mail goes to the scripted server on the loopback address, at the port that server reports.
MailConst LoopbackMail(const ScriptedSmtpServer& server) {
    MailConst mail;
    mail.server = "127.0.0.1";
    mail.port = static_cast<uint16_t>(server.Port());
    mail.sender = "crash@example.org";
    mail.recipient = "devs@example.org";
    mail.subject = kMailSubject;
    return mail;
}

TEST(SendBugReport, SentReportShowsDoneAndMailsTheNormalisedText) {
    BoxRecorder boxes;
    RecordingView view;
    ScriptedSmtpServer server(SmtpScript{});
    const MailConst mail = LoopbackMail(server);
    // The report holds tabs and space runs; the transcript check below shows they were collapsed
    // before sending.
    EXPECT_EQ(SendBugReport("Line:\t\t12\r\nModule:   <x>\r\n", view, "Vesk", mail, 2000),
              MailSent);
    // MailState is set by SendBugReport too and must agree with its return value.
    EXPECT_EQ(MailState.load(), MailSent);
    EXPECT_THAT(view.steps, testing::ElementsAre("disable", "progress", "close"));
    ASSERT_FALSE(view.progress.empty());
    EXPECT_EQ(view.progress.front(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Done");
    EXPECT_EQ(boxes.boxes[0].text, "Bug report sent successfully.\r\nThank you!");
    EXPECT_EQ(boxes.boxes[0].icon, ui::BoxIcon::Information);
    // Three line breaks come before the normalised report, and the message ends with CRLF "."
    // CRLF, SMTP's end-of-data mark.
    EXPECT_THAT(server.Transcript(), testing::HasSubstr("\r\n\r\n\r\nLine: 12\r\nModule: <x>\r\n\r\n.\r\n"));
}

// One failing server setup; name becomes the suffix of the generated test's name.
struct FailedReport {
    const char* name;
    SmtpScript script;
};

class SendBugReportFails : public testing::TestWithParam<FailedReport> {};

// Either failure goes through the same window steps as success, then shows one error box titled
// after the product.
TEST_P(SendBugReportFails, ShowsTheApplicationErrorBox) {
    BoxRecorder boxes;
    RecordingView view;
    ScriptedSmtpServer server(GetParam().script);
    const MailConst mail = LoopbackMail(server);
    EXPECT_EQ(SendBugReport("details\r\n", view, "Vesk", mail, 1500), MailFailed);
    EXPECT_EQ(MailState.load(), MailFailed);
    EXPECT_THAT(view.steps, testing::ElementsAre("disable", "progress", "close"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, "Vesk: Application error");
    EXPECT_EQ(boxes.boxes[0].text, "Error sending report");
    EXPECT_EQ(boxes.boxes[0].icon, ui::BoxIcon::Error);
}

// The server refuses the recipient with a 550 reply to RCPT.
SmtpScript Rejecting() {
    SmtpScript script;
    script.replies["RCPT"] = "550 no such user\r\n";
    return script;
}

// A silent server sends no reply at all.
SmtpScript Silent() {
    SmtpScript script;
    script.silent = true;
    return script;
}

// The generator gives names such as Servers/SendBugReportFails.ShowsTheApplicationErrorBox/Silent.
INSTANTIATE_TEST_SUITE_P(Servers, SendBugReportFails,
                         testing::Values(FailedReport{"RecipientRejected", Rejecting()},
                                         FailedReport{"Silent", Silent()}),
                         [](const testing::TestParamInfo<FailedReport>& info) {
                             return std::string(info.param.name);
                         });

// With no reply from the server, the send waits long enough for the progress cycle to run more
// than once.
TEST(SendBugReport, ProgressCyclesFromZeroToHundredWhileWaiting) {
    BoxRecorder boxes;
    RecordingView view;
    ScriptedSmtpServer server(Silent());
    const MailConst mail = LoopbackMail(server);
    SendBugReport("details\r\n", view, "Vesk", mail, 1600);
    // The cycle runs 0..100 in steps of one, then starts again at 0.
    ASSERT_GT(view.progress.size(), 102u);
    // Each value must equal its index modulo kProgressSteps; for the 0..100 cycle that is 101
    // steps, so index 101 reads 0 again.
    for (size_t i = 0; i < view.progress.size(); ++i) {
        EXPECT_EQ(view.progress[i], static_cast<int>(i % kProgressSteps)) << i;
    }
}

}  // namespace
