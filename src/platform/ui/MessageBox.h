// Every modal message box of the player goes through MessageRequester.
// Tests install a seam that records each box and answers it instead of showing it.
#pragma once
#include <functional>
#include <string>

namespace ui {

enum class BoxIcon { None, Error, Question, Information };
enum class BoxButtons { Ok, YesNo };
// Answers use the Windows numbers the player compares with.
enum BoxAnswer : int { AnswerOk = 1, AnswerYes = 6, AnswerNo = 7 };

struct MessageBoxRecord {
    std::string title;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

// Shows the box modally (or asks the seam) and returns the answer.
int MessageRequester(const std::string& title, const std::string& text, BoxIcon icon,
                     BoxButtons buttons);

using MessageBoxSeam = std::function<int(const MessageBoxRecord&)>;
// Installs a seam (an empty function removes it).
void SetMessageBoxSeam(MessageBoxSeam seam);
bool MessageBoxSeamInstalled();

}  // namespace ui
