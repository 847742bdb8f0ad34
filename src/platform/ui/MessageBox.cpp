// Modal message boxes on QMessageBox, or answered by the seam tests install.
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {
namespace {

// One seam for the whole process, built on first use; while it holds an empty function, every box
// is shown by Qt.
MessageBoxSeam& Seam() {
    static MessageBoxSeam seam;
    return seam;
}

// None and any unlisted value fall out of the switch and get no icon.
QMessageBox::Icon QtIcon(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error: return QMessageBox::Critical;
        case BoxIcon::Question: return QMessageBox::Question;
        case BoxIcon::Information: return QMessageBox::Information;
        case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QString FromBytes(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

int ShowQtBox(const MessageBoxRecord& box) {
    // With no application object nothing can be shown, so the answer is the one a cancel would
    // give: No for a Yes/No box, Ok otherwise.
    if (!QApplication::instance()) return box.buttons == BoxButtons::YesNo ? AnswerNo : AnswerOk;
    const auto buttons = box.buttons == BoxButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                          : QMessageBox::StandardButtons(QMessageBox::Ok);
    QMessageBox dialog(QtIcon(box.icon), FromBytes(box.title), FromBytes(box.text), buttons);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (dialog.exec()) {
        case QMessageBox::Yes: return AnswerYes;
        case QMessageBox::No: return AnswerNo;
        // Any other result, such as a box closed without choosing, counts as No or Ok.
        default: return box.buttons == BoxButtons::YesNo ? AnswerNo : AnswerOk;
    }
}

}  // namespace

int MessageRequester(const std::string& title, const std::string& text, BoxIcon icon,
                     BoxButtons buttons) {
    const MessageBoxRecord box{title, text, icon, buttons};
    // The seam is looked up on each call, so installing or removing it takes effect at the next
    // box.
    return Seam() ? Seam()(box) : ShowQtBox(box);
}

void SetMessageBoxSeam(MessageBoxSeam seam) { Seam() = std::move(seam); }

bool MessageBoxSeamInstalled() { return static_cast<bool>(Seam()); }

}  // namespace ui
