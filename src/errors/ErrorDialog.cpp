// The error dialog's window: its controls, its ways out and the mailing of the report.
#include "errors/ErrorDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <chrono>
#include <thread>

#include "errors/MailConst.h"

namespace errors {
namespace {

constexpr int kIconSizePx = 32;
// Wait sleeps this long between event-loop passes, so a 10 ms wait handles events about five times
// instead of spinning.
constexpr int kPumpStepMs = 2;

// Arguments and standard input arrive as bytes and are read as UTF-8, using the explicit length.
QString FromBytes(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The details keep their CR LF line ends in the mail; the box shows plain lines.
QString DisplayedDetails(const std::string& details) {
    QString text = FromBytes(details);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QPushButton* MakeButton(QWidget* parent, const char* text, int x) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    // Row 150 lies below the details box, which ends at 50 + 90 = 140. The x values 10, 140 and
    // 270 with a width of 120 leave 10 px gaps.
    button->setGeometry(x, 150, 120, 27);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// With "running %file%" and "player", the loop copies "running " and then "player", and the tail
// append adds nothing. With no placeholder the loop never runs and the whole message is copied.
// Searching resumes in `message`, so a name that itself contains "%file%" is not expanded again.
std::string ExpandFileName(const std::string& message, const std::string& executableName) {
    static const std::string kPlaceholder = "%file%";
    std::string text;
    size_t from = 0;
    for (size_t at = message.find(kPlaceholder); at != std::string::npos;
         at = message.find(kPlaceholder, from)) {
        text.append(message, from, at - from);
        text += executableName;
        from = at + kPlaceholder.size();
    }
    text.append(message, from, std::string::npos);
    return text;
}

ErrorDialogWindow::ErrorDialogWindow(const ErrorDialogTexts& texts, int mailTimeoutMs)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      texts_(texts),
      mailTimeoutMs_(mailTimeoutMs) {
    setWindowTitle(FromBytes(texts_.title));
    // The size is fixed because every child below is placed with hard-coded pixel geometry inside
    // 400 by 190.
    setFixedSize(kDialogWidthPx, kDialogHeightPx);

    icon_ = new QLabel(this);
    icon_->setGeometry(10, 8, kIconSizePx, kIconSizePx);
    icon_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(kIconSizePx, kIconSizePx));

    message_ = new QLabel(FromBytes(ExpandFileName(texts_.message, texts_.executableName)), this);
    message_->setGeometry(60, 17, 320, 32);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text format shows a file name containing markup literally.
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);

    details_ = new QTextEdit(this);
    details_->setGeometry(10, 50, 380, 90);
    details_->setReadOnly(true);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setLineWrapMode(QTextEdit::WidgetWidth);
    QPalette palette = details_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    details_->setPalette(palette);
    details_->setPlainText(DisplayedDetails(texts_.details));

    end_ = MakeButton(this, "&End", 10);
    send_ = MakeButton(this, "&Send bug report", 140);
    continue_ = MakeButton(this, "&Continue", 270);
    // Nothing is connected to this button, and it is never enabled.
    continue_->setEnabled(false);

    progress_ = new QProgressBar(this);
    progress_->setGeometry(10, 182, 380, 6);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);

    connect(end_, &QPushButton::clicked, this, &ErrorDialogWindow::End);
    connect(send_, &QPushButton::clicked, this, &ErrorDialogWindow::SendReport);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // The dialog is centred on the primary screen; on a 1920 by 1080 screen at the origin its
        // top-left lands at about (759, 444).
        move(area.center() - QPoint(kDialogWidthPx / 2, kDialogHeightPx / 2));
    }
}

void ErrorDialogWindow::End() {
    // The guard makes End run once, so Ended is emitted only once even when the close box and a
    // button both lead here.
    if (ended_) return;
    ended_ = true;
    hide();
    emit Ended();
}

void ErrorDialogWindow::SendReport() {
    // SendBugReport runs on this thread and pumps events through Wait, so a second click can
    // arrive during the send. `sending_` is never reset, which blocks any second send and keeps
    // close events ignored afterwards.
    if (sending_ || ended_) return;
    sending_ = true;
    // The returned mail state is not used; End runs whether or not the mail was sent.
    SendBugReport(texts_.details, *this, texts_.productName, ReadMailConst(), mailTimeoutMs_);
    End();
}

void ErrorDialogWindow::DisableWindow() { setEnabled(false); }

void ErrorDialogWindow::SetProgress(int percent) { progress_->setValue(percent); }

// The do-while makes at least one event pass even for 0 ms, so progress updates repaint while
// SendBugReport waits on the mail thread.
void ErrorDialogWindow::Wait(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPumpStepMs));
    } while (timer.elapsed() < milliseconds);
}

// This only hides the window and does not emit Ended; SendReport's End call after SendBugReport
// returns does that.
void ErrorDialogWindow::CloseWindow() { hide(); }

void ErrorDialogWindow::closeEvent(QCloseEvent* event) {
    // While the report goes out the window is disabled, its close box included.
    if (sending_) {
        event->ignore();
        return;
    }
    event->accept();
    // An accepted close leaves the dialog the same way as the End button.
    End();
}

int ShowErrorDialog(const ErrorDialogTexts& texts) {
    // Without a QApplication no window can be made; main turns this 0 into kDialogNotOpened.
    if (!QApplication::instance()) return 0;
    ErrorDialogWindow window(texts);
    QEventLoop loop;
    QObject::connect(&window, &ErrorDialogWindow::Ended, &loop, &QEventLoop::quit);
    window.show();
    window.raise();
    // This blocks until Ended quits the loop, whichever way the dialog was left, and 1 is then
    // returned.
    loop.exec();
    return 1;
}

}  // namespace errors
