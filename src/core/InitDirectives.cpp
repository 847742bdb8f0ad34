// The start-up steps in their fixed order, and the player's run from start-up to the loop.
#include "InitDirectives.h"

#include <QElapsedTimer>
#include <cstdio>

#include "Bye.h"
#include "Hello.h"
#include "ProgramParameter.h"
#include "RuntimeLoop.h"
#include "RuntimeReset.h"
#include "RuntimeVars.h"
#include "SystemChecks.h"
#include "_main.h"
#include "LateWindows.h"
#include "Menus.h"
#include "MprisService.h"
#include "PlayerReset.h"
#include "__menuWndProc.h"
#include "__sysTrayWndProc.h"
#include "_mainWndProc.h"
#include "core/GadgetNumbers.h"
#include "errors/ErrorHandler.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/GifArea.h"
#include "gadgets/Reset.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayChoice.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windows.h"
#include "playback/BassConst.h"
#include "playback/DshowMedia.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlayerMediaTypes.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistReset.h"
#include "playlist/_pls.h"
#include "playlist/_plsWndProc.h"
#include "saveset.h"

namespace {

// The player could not show itself (no display, or no X server in a Wayland session).
constexpr int kNoDisplayExitStatus = 1;

void RefuseStart(const std::string& title, const std::string& text) {
    ui::MessageRequester(title, text, ui::BoxIcon::Error, ui::BoxButtons::Ok);
    End();
}

void RegisterLayerResets() {
    // End runs them after everything registered later and before the platform goes, the
    // highest layer first. Each copes with a player that stopped half-way through start-up.
    AtEnd(ResetRuntime);
    AtEnd(ResetMediaLayer);
    AtEnd(ResetPlaylistLayer);
    AtEnd(ResetPlayerLayer);
}

}  // namespace

bool InitPlatformLayer(int argc, char** argv) {
    if (!ui::InitPlatform(argc, argv)) return false;
    AtEnd([] { ui::ReleasePlatform(); });
    RegisterLayerResets();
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
    if (!gadgets::GifReaderPresent()) {
        RefuseStart("DirectX 7 fatal error", "DirectX 7 is not avaliable or is too old be used.");
    }
}

void InitVideoConstants() {
    // Nothing to set up: the current video starts as none, and the video engine prepares
    // itself with the first file it opens.
}

void RuntimeVars() {
    FillRuntimeRecord(ui::ExecutableFolder() + ui::ExecutableName());
    Volume = kVolumeAtStart;
    CreatePlaylist();
    CreateMediaTypes();
}

void OpenSettingsKey() { OpenSettings(Runtime.SettingsKey); }

void DeclareSkinTables() {
    // The tables are arrays compiled into the program; the gadget library reports its errors
    // as the player's own.
    gadgets::SetGadgetErrorReporter(ShowAppError);
}

void BindAudioLibrary() {
    // Our audio library is linked into the program: nothing is written or loaded at run time.
}

void LoadSkinFont() { gadgets::LoadSkinFonts(); }

void FillSkinTables() { gadgets::LoadSkinLayout(); }

void BuildMainWindowStep() {
    BuildMainWindow();
    SetWindowHandler(numbers::kMainWindow, MainWindowHandler);
    AtEnd([] {
        ReleaseMainWindow();
        gadgets::Reset();
    });
}

void BuildOtherWindows() {
    // The info, video and Settings Center windows cost memory and time while most runs never
    // show them: each is built the first time anything asks for it.
    BuildLateWindowsOnFirstUse();
    BuildPlaylistWindow();
    SetWindowHandler(numbers::kPlaylistWindow, PlaylistWindowHandler);
}

void RestoreStayOnTop() {
    if (ReadSetting("AOT", "").empty()) {
        StayOnTopOff();
    } else {
        StayOnTopOn();
    }
}

void BuildMenusStep() {
    BuildMenus();
    SetMenuHandler(MenuHandler);
    SetTrayHandler(TrayHandler);
}

void ShowMainWindowStep() { ShowMainWindow(); }

void BuildUnseenParts() {
    BuildOtherWindows();
    // The stored mode was restored before this window existed.
    ApplyStayOnTop(numbers::kPlaylistWindow);
    BuildMenusStep();
}

void PlayGreeting(int pauseSpentMs) { PlayStartAnimation(pauseSpentMs); }

void InitAudioLibraryStep() {
    InitAudioLibrary(ui::WindowByNumber(numbers::kMainWindow));
    AtEnd(FreeAudioLibrary);
}

void ProcessCommandLine(int argc, char** argv) {
    ProcessProgramParameters(ProgramParameters(argc, argv));
}

void RestoreBalance() {
    const std::string stored = ReadSetting("Balance", "");
    if (stored.empty()) return;
    gadgets::HSliderSetValue(numbers::kBalanceSlider, TextToNumber(stored));
    ApplyVolumeBalance();
}

bool StartUp(int argc, char** argv) {
    // First of all: a fault while the toolkit starts (a broken display plug-in, a bad font)
    // must reach the error dialog too.
    InstallErrorHandler();
    if (!ui::ApplyDisplayChoice()) return false;
    if (!InitPlatformLayer(argc, argv)) {
        std::fputs("vesk: no display to show the player on (DISPLAY is not set)\n", stderr);
        return false;
    }
    CheckOperatingSystem();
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
    RestoreStayOnTop();
    ShowMainWindowStep();
    // What no one sees yet is built while the greeting's pause runs, so the first window
    // does not wait for it and the greeting starts when it always did.
    QElapsedTimer greetingPause;
    greetingPause.start();
    BuildUnseenParts();
    PlayGreeting(static_cast<int>(greetingPause.elapsed()));
    InitAudioLibraryStep();
    StartMediaControls();
    if (argc > 1) ProcessCommandLine(argc, argv);
    RestoreBalance();
    return true;
}

int RunPlayer(int argc, char** argv) {
    if (!StartUp(argc, argv)) return kNoDisplayExitStatus;
    RunMainLoop();
    ShutDownAfterLoop();
}
