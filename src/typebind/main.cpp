// typebind: registers the media file types with the player that lies in the same folder.
#include "platform/ui/Application.h"
#include "typebind/Typebind.h"

int main(int argc, char** argv) {
    // Without a display the question cannot be asked; the box then answers No.
    ui::InitPlatform(argc, argv);
    const int exitCode = typebind::RunTypebind(ui::ExecutableFolder());
    ui::ReleasePlatform();
    return exitCode;
}
