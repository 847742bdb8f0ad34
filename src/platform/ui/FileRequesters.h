// File and folder requesters, and the seams tests answer them through.
// The open and folder requesters are modal; the save requester and its question do not block:
// they answer later through a callback on the GUI thread, so the player keeps playing and
// painting while they are open.
//
// Tests replace what they cannot have: a seam answers the open and save requesters, and a
// driver works the real folder requester (its check box, its choice) while it is open.
// Threads: GUI thread only. Errors: none; a cancelled requester answers "".
#pragma once
#include <QIcon>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QFileDialog;

namespace ui {

// Where a requester opens: `folder` when it names a folder that exists, else
// DefaultRequesterFolder(). Never the folder the program was started from by chance.
struct FileRequest {
    std::string title;
    std::string folder;                // bytes; "" for the default
    std::string fileName;              // preset in the name field
    std::vector<std::string> filters;  // "Label (*.a *.b)", in the requester's order
    int selectedFilter = 0;
};

// The chosen file as bytes; "" when cancelled.
std::string OpenFileRequester(const FileRequest& request);
// The chosen files as bytes, in the requester's order; none when cancelled.
std::vector<std::string> OpenFilesRequester(const FileRequest& request);

using SaveAnswer = std::function<void(const std::string& file)>;
// Opens the save requester and returns at once; `answer` runs with the chosen file ("" when
// cancelled) unless the requester is closed first. The name is used as entered.
void SaveFileRequester(const FileRequest& request, SaveAnswer answer);

using QuestionAnswer = std::function<void(int answer)>;
// A Yes/No question with the question icon that returns at once; `answer` runs with
// AnswerYes or AnswerNo unless the question is closed first. With a message box seam
// installed, the seam answers before this returns.
void QuestionRequester(const std::string& title, const std::string& text, QuestionAnswer answer);

// Closes the open save requester and question: their answers never run.
void CloseNonModalRequesters();

// The user's music folder when it exists, else the home folder (bytes).
std::string DefaultRequesterFolder();

struct FolderRequest {
    std::string title;
    std::string initialFolder;  // as FileRequest::folder
    std::string checkBoxText;
    QIcon icon;
};
struct FolderChoice {
    std::string folder;  // "" when cancelled
    bool checked = false;  // the check box as it was when the requester closed
};
FolderChoice FolderRequester(const FolderRequest& request);

struct FileRequesterSeam {
    std::function<std::string(const FileRequest&)> open;
    std::function<void(const FileRequest&, SaveAnswer)> save;
    std::function<std::vector<std::string>(const FileRequest&)> openMany;
};
// Installs a seam (an empty one restores the real requesters).
void SetFileRequesterSeam(FileRequesterSeam seam);

using FolderRequesterDriver = std::function<void(QFileDialog& dialog, QCheckBox& box)>;
// Runs once the folder requester is open, in place of a user; empty: a user answers.
void SetFolderRequesterDriver(FolderRequesterDriver driver);

}  // namespace ui
