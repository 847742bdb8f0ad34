// The open, save, question and folder requesters on Qt's dialogs, and their test seams.
#include "FileRequesters.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

#include "MessageBox.h"
#include "Windows.h"

namespace ui {
namespace {

// One instance per process, reached through State(); the QPointer fields turn null once Qt deletes
// a dialog made with WA_DeleteOnClose, so each close below tests them first.
struct RequesterState {
    FileRequesterSeam seam;
    FolderRequesterDriver folderDriver;
    QPointer<QFileDialog> saveDialog;
    QPointer<QMessageBox> question;
    // Answers of closed requesters are dropped by their number.
    unsigned generation = 0;
};

RequesterState& State() {
    static RequesterState state;
    return state;
}

// Paths pass as the file system's bytes through QFile's name encoding, while titles, texts and
// filters are read as UTF-8; FromUtf8 stops at an embedded NUL.
QString FromBytes(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }
std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }
QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.c_str()); }

constexpr int kOwnerWindowNumber = 0;

// Requesters belong to the main window, which lives as long as the program: an owner that
// went away first would take an open requester with it.
QWidget* Owner() { return WindowByNumber(kOwnerWindowNumber); }

// The order is kept, so request.selectedFilter indexes this same list.
QStringList Filters(const FileRequest& request) {
    QStringList filters;
    for (const std::string& filter : request.filters) filters << FromUtf8(filter);
    return filters;
}

// The folder a requester opens in: the one asked for while it exists, else the default.
QString StartFolder(const std::string& folder) {
    const QString asked = FromBytes(folder);
    // An empty folder, or one that is no longer a directory, falls back to the music folder or
    // home.
    if (!folder.empty() && QFileInfo(asked).isDir()) return asked;
    return FromBytes(DefaultRequesterFolder());
}

void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request) {
    dialog.setWindowTitle(FromUtf8(request.title));
    // Before the preset name, which the requester places in the folder it shows.
    dialog.setDirectory(StartFolder(request.folder));
    const QStringList filters = Filters(request);
    dialog.setNameFilters(filters);
    // A negative or too-large index leaves the dialog's own filter choice; with two filters, 2 is
    // ignored.
    if (request.selectedFilter >= 0 && request.selectedFilter < filters.size()) {
        dialog.selectNameFilter(filters[request.selectedFilter]);
    }
    // An empty preset name leaves the name field as the dialog starts it.
    if (!request.fileName.empty()) dialog.selectFile(FromBytes(request.fileName));
}

std::string FirstSelected(const QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    // An empty string stands for no selection, as after a cancel.
    return files.isEmpty() ? std::string() : ToBytes(files.first());
}

// Runs `answer` only while no newer request or close came in between.
template <typename Answer, typename Value>
void AnswerIfCurrent(unsigned generation, const Answer& answer, const Value& value) {
    // The answer is also skipped when it is empty. Example: a save dialog opened at generation 3
    // finishes after CloseNonModalRequesters raised it to 4, so 3 != 4 and nothing runs.
    if (generation == State().generation && answer) answer(value);
}

// The open requester, modal: the files chosen, none when cancelled.
QStringList ChooseToOpen(const FileRequest& request, QFileDialog::FileMode mode) {
    QFileDialog dialog(Owner());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    PrepareFileDialog(dialog, request);
    // exec() runs its own event loop until the dialog ends, so the caller waits here.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

}  // namespace

std::string DefaultRequesterFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && QFileInfo(music).isDir()) return ToBytes(music);
    return ToBytes(QDir::homePath());
}

std::string OpenFileRequester(const FileRequest& request) {
    // With an open seam set, no dialog is built.
    if (State().seam.open) return State().seam.open(request);
    const QStringList files = ChooseToOpen(request, QFileDialog::ExistingFile);
    return files.isEmpty() ? std::string() : ToBytes(files.first());
}

std::vector<std::string> OpenFilesRequester(const FileRequest& request) {
    if (State().seam.openMany) return State().seam.openMany(request);
    std::vector<std::string> paths;
    for (const QString& file : ChooseToOpen(request, QFileDialog::ExistingFiles)) {
        paths.push_back(ToBytes(file));
    }
    return paths;
}

void SaveFileRequester(const FileRequest& request, SaveAnswer answer) {
    // Closing first, with the generation already raised, drops the answers of the dialogs closed
    // here; the generation read next is the one the new answer must match.
    CloseNonModalRequesters();
    const unsigned generation = State().generation;
    if (State().seam.save) {
        State().seam.save(request, [generation, answer](const std::string& file) {
            AnswerIfCurrent(generation, answer, file);
        });
        return;
    }
    // The dialog deletes itself when closed, and saveDialog then turns null; open() returns at
    // once and the answer comes later through finished.
    auto* dialog = new QFileDialog(Owner());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The replace question is the player's own.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    PrepareFileDialog(*dialog, request);
    QObject::connect(dialog, &QDialog::finished, [dialog, generation, answer](int result) {
        // A rejected dialog answers with an empty file name.
        const std::string file = result == QDialog::Accepted ? FirstSelected(*dialog) : std::string();
        AnswerIfCurrent(generation, answer, file);
    });
    State().saveDialog = dialog;
    dialog->open();
}

void QuestionRequester(const std::string& title, const std::string& text, QuestionAnswer answer) {
    // Only an earlier question is closed here, without raising the generation, so an open save
    // dialog stays and that question's finished handler still passes the check.
    if (State().question) State().question->close();
    const unsigned generation = State().generation;
    // With a message-box seam or no application object, the answer runs before this returns.
    if (MessageBoxSeamInstalled() || !QApplication::instance()) {
        const int reply = MessageRequester(title, text, BoxIcon::Question, BoxButtons::YesNo);
        AnswerIfCurrent(generation, answer, reply);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Question, FromUtf8(title), FromUtf8(text),
                                QMessageBox::Yes | QMessageBox::No, Owner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QObject::connect(box, &QDialog::finished, [box, generation, answer](int) {
        // Any end other than the Yes button counts as AnswerNo.
        const int reply = box->clickedButton() == box->button(QMessageBox::Yes) ? AnswerYes : AnswerNo;
        AnswerIfCurrent(generation, answer, reply);
    });
    State().question = box;
    box->open();
}

void CloseNonModalRequesters() {
    // Raised before the closes, so finished handlers of the dialogs closed here find a newer
    // generation.
    ++State().generation;
    if (State().saveDialog) State().saveDialog->close();
    if (State().question) State().question->close();
}

FolderChoice FolderRequester(const FolderRequest& request) {
    // Qt's own dialog: a native one could not carry the check box.
    QFileDialog dialog(Owner());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowTitle(FromUtf8(request.title));
    dialog.setWindowIcon(request.icon);
    dialog.setDirectory(StartFolder(request.initialFolder));
    // The dialog owns the box, which goes with it when the function returns.
    auto* box = new QCheckBox(FromUtf8(request.checkBoxText), &dialog);
    // The box gets a new bottom row spanning every column only when the dialog's layout is a grid;
    // otherwise it is not placed in any layout.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (State().folderDriver) {
        // A zero-delay timer fires once exec's loop runs, letting the driver work the open dialog;
        // the dialog as context drops the call if it is gone first.
        QTimer::singleShot(0, &dialog, [&dialog, box] { State().folderDriver(dialog, *box); });
    }
    FolderChoice choice;
    if (dialog.exec() == QDialog::Accepted) choice.folder = FirstSelected(dialog);
    // The check box is read whether the dialog was accepted or cancelled; a cancel leaves folder
    // empty.
    choice.checked = box->isChecked();
    return choice;
}

// Installing a seam with empty members brings the real dialogs back for those requesters.
void SetFileRequesterSeam(FileRequesterSeam seam) { State().seam = std::move(seam); }

void SetFolderRequesterDriver(FolderRequesterDriver driver) { State().folderDriver = std::move(driver); }

}  // namespace ui
