// vesk-errordialog: shows the error dialog for a player that has crashed.
// Started by the player's fault handler only; see errors/DialogProtocol.h for its arguments.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "errors/DialogProtocol.h"
#include "errors/ErrorDialog.h"
#include "platform/ui/Application.h"

namespace {

std::string ReadDetails() {
    std::string details;
    char chunk[4096];
    // Reading stops at end of input, on a read error or once the cap is reached; reads interrupted
    // by a signal are retried.
    while (details.size() < errors::kDialogDetailsMaxBytes) {
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        details.append(chunk, static_cast<size_t>(n));
    }
    // The last chunk can overshoot the cap. For example, 64512 bytes plus a 4096-byte read gives
    // 68608 bytes, which are cut back to 65536.
    details.resize(std::min(details.size(), errors::kDialogDetailsMaxBytes));
    return details;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments are checked before any platform set-up, so a wrong call fails without touching
    // the display.
    if (argc != errors::kDialogArgCount) return errors::kDialogNotOpened;
    errors::ErrorDialogTexts texts;
    texts.title = "Error message";
    texts.message = "An error occured while running %file%";
    texts.executableName = argv[errors::kDialogArgExecutable];
    texts.productName = argv[errors::kDialogArgProduct];
    // Standard input is read only after platform start-up succeeds; on failure it is never read.
    if (!ui::InitPlatform(argc, argv)) return errors::kDialogNotOpened;
    texts.details = ReadDetails();
    const int shown = errors::ShowErrorDialog(texts);
    ui::ReleasePlatform();
    // A shown dialog maps to kDialogEnded; no QApplication maps to kDialogNotOpened.
    return shown ? errors::kDialogEnded : errors::kDialogNotOpened;
}
