// The arguments, input and exit statuses between the fault handler and the error dialog program.
// The fault handler starts it as
//   vesk-errordialog <executable file name> <product name>
// with the details text on its standard input, a pipe the crashed process has filled and
// closed: a command line can be read by every user through the process list, and the details
// name the user's files and the program's state. The dialog program's exit status tells the
// crashed process how it ended.
#pragma once
#include <cstddef>

namespace errors {

constexpr int kDialogArgExecutable = 1;
constexpr int kDialogArgProduct = 2;
constexpr int kDialogArgCount = 3;
// The dialog reads no more of its standard input than this.
constexpr size_t kDialogDetailsMaxBytes = 64 * 1024;

// The dialog was shown and closed one of its ways: the crashed program ends.
constexpr int kDialogEnded = 0;
// The dialog could not be opened (no display, wrong arguments).
constexpr int kDialogNotOpened = 2;

}  // namespace errors
