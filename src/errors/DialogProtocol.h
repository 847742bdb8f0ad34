#pragma once
// How the fault handler starts the error dialog program:
//   vesk-errordialog <executable file name> <product name> <details text>
// and what the dialog program's exit status tells the crashed process.
namespace errors {

constexpr int kDialogArgExecutable = 1;
constexpr int kDialogArgProduct = 2;
constexpr int kDialogArgDetails = 3;
constexpr int kDialogArgCount = 4;

// The dialog was shown and closed one of its ways: the crashed program ends.
constexpr int kDialogEnded = 0;
// The dialog could not be opened (no display, wrong arguments).
constexpr int kDialogNotOpened = 2;

}  // namespace errors
