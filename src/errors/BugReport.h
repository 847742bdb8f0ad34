// Mailing the fault details from the error dialog, with the mail's state and the dialog's view.
// The mail goes out on a thread of its own that writes its result once into MailState; the
// dialog's thread polls it and keeps the progress bar cycling meanwhile.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "errors/MailConst.h"
#include "errors/SmtpClient.h"

namespace errors {

enum MailStateValue : int32_t { MailPending = 0, MailSent = 1, MailFailed = 2 };

// 0 = not sent or sending, 1 = sent, 2 = failed. One writer: MailThread.
extern std::atomic<int32_t> MailState;

// What SendBugReport drives while the mail goes out.
class BugReportView {
public:
    virtual ~BugReportView() = default;
    virtual void DisableWindow() = 0;
    virtual void SetProgress(int percent) = 0;  // 0..100
    // Lets the window repaint during a wait of `milliseconds`.
    virtual void Wait(int milliseconds) = 0;
    virtual void CloseWindow() = 0;
};

constexpr int kProgressSteps = 101;
constexpr int kProgressStepMs = 10;

// Tabs become spaces, then every run of spaces a single space; line breaks stay.
std::string NormaliseReportText(std::string text);

// The mail thread's body: MailState := 1 when the mail was taken, else 2.
// `timeoutMs` bounds the connection and each reply.
void MailThread(const MailConst& mail, const std::string& body, int timeoutMs);

// Normalises the details, mails them on a new thread while cycling the view's progress bar,
// then closes the view and shows the result box ("Done" or "<product>: Application error").
// Returns the final MailState.
int32_t SendBugReport(const std::string& details, BugReportView& view,
                      const std::string& productName, const MailConst& mail,
                      int timeoutMs = kMailTimeoutMs);

}  // namespace errors
