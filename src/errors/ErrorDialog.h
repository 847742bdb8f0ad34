// The "Error message" dialog of a crashed player, shown by the vesk-errordialog program.
// It offers to end the program or to mail the details; every way out ends it ("&Continue"
// is there but never enabled). Qt, GUI thread only; nothing here throws.
#pragma once
#include <QWidget>
#include <string>

#include "errors/BugReport.h"
#include "errors/SmtpClient.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;

namespace errors {

constexpr int kDialogWidthPx = 400;
constexpr int kDialogHeightPx = 190;

struct ErrorDialogTexts {
    std::string title;
    std::string message;  // "%file%" stands for the executable's file name
    std::string details;
    std::string executableName;
    std::string productName;
};

class ErrorDialogWindow : public QWidget, public BugReportView {
    Q_OBJECT
public:
    explicit ErrorDialogWindow(const ErrorDialogTexts& texts, int mailTimeoutMs = kMailTimeoutMs);

    // True once the dialog has been left one of its ways.
    bool HasEnded() const { return ended_; }

    QLabel* IconLabel() const { return icon_; }
    QLabel* MessageLabel() const { return message_; }
    QTextEdit* DetailsBox() const { return details_; }
    QPushButton* EndButton() const { return end_; }
    QPushButton* SendButton() const { return send_; }
    QPushButton* ContinueButton() const { return continue_; }
    QProgressBar* ProgressBar() const { return progress_; }

    void DisableWindow() override;
    void SetProgress(int percent) override;
    void Wait(int milliseconds) override;
    void CloseWindow() override;

signals:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void End();
    void SendReport();

    ErrorDialogTexts texts_;
    int mailTimeoutMs_;
    bool sending_ = false;
    bool ended_ = false;
    QLabel* icon_ = nullptr;
    QLabel* message_ = nullptr;
    QTextEdit* details_ = nullptr;
    QPushButton* end_ = nullptr;
    QPushButton* send_ = nullptr;
    QPushButton* continue_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

// Replaces every "%file%" in `message` by `executableName`.
std::string ExpandFileName(const std::string& message, const std::string& executableName);

// Shows the dialog and returns once it has been left (1); 0 when no window can be opened.
int ShowErrorDialog(const ErrorDialogTexts& texts);

}  // namespace errors
