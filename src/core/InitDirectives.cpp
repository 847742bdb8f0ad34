#include "InitDirectives.h"

#include <QMovie>

#include "Bye.h"
#include "RuntimeLoop.h"
#include "RuntimeVars.h"
#include "SystemChecks.h"
#include "errors/ErrorHandler.h"
#include "platform/ui/Windows.h"
#include "playback/BassConst.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "saveset.h"

namespace {

void RefuseStart(const std::string& title, const std::string& text) {
    ui::MessageRequester(title, text, ui::BoxIcon::Error, ui::BoxButtons::Ok);
    End();
}

}  // namespace

int StoredVolume() {
    const int stored = TextToNumber(ReadSetting("Volume", ""));
    return stored == 0 ? kVolumeWhenNotStored : stored;
}

bool InitPlatformLayer(int& argc, char** argv) {
    if (!ui::InitPlatform(argc, argv)) return false;
    AtEnd([] { ui::ReleasePlatform(); });
    return true;
}

void CheckOperatingSystem() {
    if (!KernelReleaseSupported(RunningKernelRelease())) {
        RefuseStart("Init error", "Incompatible version of Operational System.");
    }
}

void InstallErrorHandler() {
    errors::ErrorHandlerOptions options;
    options.productName = Runtime.ProductName;
    errors::InstallErrorHandler(options);
}

void GuardSingleInstance() {
    // A second start leaves silently; its command line is dropped.
    if (!AcquireSingleInstanceLock(ui::ExecutableName())) End();
}

void CheckMovieFacility() {
    // The skin PNGs are decoded by libpng linked into the program: nothing to enable. The GIF
    // animations need Qt's GIF reader.
    if (!QMovie::supportedFormats().contains("gif")) {
        RefuseStart("DirectX 7 fatal error", "DirectX 7 is not avaliable or is too old be used.");
    }
}

void InitVideoConstants() {
    // The video engine sets itself up here once it exists.
}

void RuntimeVars() {
    FillRuntimeRecord(ui::ExecutableFolder() + ui::ExecutableName());
    Volume = kVolumeAtStart;
}

void OpenSettingsKey() { OpenSettings(Runtime.SettingsKey); }

void DeclareSkinTables() {
    // The skin layout tables are declared here once the gadget library exists.
}

void BindAudioLibrary() {
    // Our audio library is linked into the program: nothing is written or loaded at run time.
}

void LoadSkinFont() {
    // Skin font 0 is loaded here once the gadget library exists.
}

void FillSkinTables() {
    // The skin layout tables are filled here once the gadget library exists.
}

void BuildMainWindowStep() {
    // The main window is built here once it exists.
}

void BuildOtherWindows() {
    // Info window, video window, playlist window and Settings Center, in that order, once
    // they exist.
}

void RestoreStayOnTop() {
    const bool on = !ReadSetting("AOT", "").empty();
    Runtime.StayOnTop = on ? 1 : 0;
}

void BuildMenusStep() {
    // The menus and the tray are built here once they exist.
}

void ShowMainWindowStep() {
    // The main window's roll-down is requested here once the window exists.
}

void PlayGreeting() {
    // The GIF greeting and the level bar's sweep join this step with the main window.
    Volume = StoredVolume();
}

void InitAudioLibraryStep() {
    InitAudioLibrary(ui::WindowByNumber(WindowMain));
    AtEnd(FreeAudioLibrary);
}

void ProcessCommandLine(int argc, char** argv) {
    // Files named on the command line are added and played here once the playlist exists.
    (void)argc;
    (void)argv;
}

void RestoreBalance() {
    const std::string stored = ReadSetting("Balance", "");
    if (!stored.empty()) Balance = TextToNumber(stored);
}

bool StartUp(int& argc, char** argv) {
    if (!InitPlatformLayer(argc, argv)) return false;
    CheckOperatingSystem();
    InstallErrorHandler();
    GuardSingleInstance();
    CheckMovieFacility();
    InitVideoConstants();
    RuntimeVars();
    OpenSettingsKey();
    DeclareSkinTables();
    BindAudioLibrary();
    LoadSkinFont();
    FillSkinTables();
    BuildMainWindowStep();
    BuildOtherWindows();
    RestoreStayOnTop();
    BuildMenusStep();
    ShowMainWindowStep();
    PlayGreeting();
    InitAudioLibraryStep();
    if (argc > 1) ProcessCommandLine(argc, argv);
    RestoreBalance();
    return true;
}

int RunPlayer(int argc, char** argv) {
    if (!StartUp(argc, argv)) return 1;
    RunMainLoop();
    ShutDown();
}
