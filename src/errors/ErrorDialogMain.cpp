// vesk-errordialog: shows the error dialog for a player that has crashed. Started by the
// player's fault handler only; see errors/DialogProtocol.h for its arguments.
#include "errors/DialogProtocol.h"
#include "errors/ErrorDialog.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
    if (argc != errors::kDialogArgCount) return errors::kDialogNotOpened;
    errors::ErrorDialogTexts texts;
    texts.title = "Error message";
    texts.message = "An error occured while running %file%";
    texts.executableName = argv[errors::kDialogArgExecutable];
    texts.productName = argv[errors::kDialogArgProduct];
    texts.details = argv[errors::kDialogArgDetails];
    if (!ui::InitPlatform(argc, argv)) return errors::kDialogNotOpened;
    const int shown = errors::ShowErrorDialog(texts);
    ui::ReleasePlatform();
    return shown ? errors::kDialogEnded : errors::kDialogNotOpened;
}
