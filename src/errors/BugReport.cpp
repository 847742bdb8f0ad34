// Normalising the fault details and mailing them on a thread while the dialog's bar cycles.
#include "errors/BugReport.h"

#include <thread>

#include "platform/ui/MessageBox.h"

namespace errors {

// This flag is shared between the mail thread and the dialog loop. It stays MailPending until the
// thread stores its result.
std::atomic<int32_t> MailState{MailPending};

std::string NormaliseReportText(std::string text) {
    for (char& c : text) {
        if (c == '\t') c = ' ';
    }
    // Tabs are turned into spaces first, so they merge too. Each pass halves every run of spaces:
    // four spaces become two, then one.
    while (text.find("  ") != std::string::npos) {
        std::string halved;
        halved.reserve(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            halved += text[i];
            // The second space of each pair is skipped.
            if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
        }
        text = std::move(halved);
    }
    return text;
}

void MailThread(const MailConst& mail, const std::string& body, int timeoutMs) {
    MailOptions options;
    options.port = mail.port;
    options.timeoutMs = timeoutMs;
    const int sent = SendMail(mail.server, mail.recipient, mail.sender, mail.subject, body, options);
    // Only a return of 1 from SendMail counts as sent; anything else counts as failed.
    MailState.store(sent == 1 ? MailSent : MailFailed);
}

int32_t SendBugReport(const std::string& details, BugReportView& view,
                      const std::string& productName, const MailConst& mail, int timeoutMs) {
    // The flag is reset before the thread starts, so a result left from an earlier report cannot
    // end the loop at once.
    MailState.store(MailPending);
    std::thread sender(MailThread, mail, NormaliseReportText(details), timeoutMs);
    view.DisableWindow();
    int32_t state = MailPending;
    while (state == MailPending) {
        // The bar cycles through steps 0 to kProgressSteps − 1, waiting kProgressStepMs on each.
        // The flag is checked before every step, so the loop ends within one step of the result.
        for (int step = 0; step < kProgressSteps; ++step) {
            state = MailState.load();
            if (state != MailPending) break;
            view.SetProgress(step);
            view.Wait(kProgressStepMs);
        }
    }
    // The join cannot block for long, because the thread has already stored its result.
    sender.join();
    view.CloseWindow();
    if (state == MailSent) {
        ui::MessageRequester("Done", "Bug report sent successfully.\r\nThank you!",
                             ui::BoxIcon::Information, ui::BoxButtons::Ok);
    } else {
        ui::MessageRequester(productName + ": Application error", "Error sending report",
                             ui::BoxIcon::Error, ui::BoxButtons::Ok);
    }
    // The return is MailSent or MailFailed, matching the box that was shown.
    return state;
}

}  // namespace errors
