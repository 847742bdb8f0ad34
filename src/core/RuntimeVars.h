// The one runtime record and the core globals, read and written directly by every subsystem.
// GUI thread only.
#pragma once
#include <QPoint>
#include <cstdint>
#include <functional>
#include <string>

// Runtime.PlayState values.
enum PlayStateValue : int {
    StatePlaying = 1,
    StatePaused = 2,
    StateStopped = 3,
    StateNothingPlayed = 4,
};

using ChannelHandle = uint32_t;

struct RuntimeRecord {
    int PlayState = StateNothingPlayed;
    int StayOnTop = 0;
    int Muted = 0;
    int PositionDragging = 0;
    int QuitRequested = 0;
    int CurrentIndex = 0;
    ChannelHandle Channel = 0;
    int VideoFullScreen = 0;
    int Shuffle = 0;
    int RepeatAll = 0;
    int RepeatHover = 0;
    int ShuffleHover = 0;
    int MuteHover = 0;
    std::string AppFolder;  // with trailing "/"
    std::string ExeName;
    std::string ExePath;
    std::string ProductName = "Vesk";
    std::string Version = "1.04";
    std::string CompanyName = "Mirefold";
    std::string TempFolder;  // per-user private folder + "Vesk v1.04/"; "" without one
    int LastEvent = 0;
    std::string SettingsKey;  // "HKEY_CURRENT_USER\Software\Vesk"
};

extern RuntimeRecord Runtime;

constexpr int kVolumeAtStart = 100;

extern int Volume;       // 0..100, mirrored by the volume level bar (gadget 25)
extern int Balance;      // -100..100, mirrored by the balance slider (gadget 33)
extern int Event;        // event code of the current loop pass
extern int EventWindow;  // window number of the current loop pass
extern QPoint CursorPos; // screen position of the pointer, read every pass

// Fills the runtime record in its documented order, for a program file at `exePath`.
void FillRuntimeRecord(const std::string& exePath);

// Creates `folder` (one level) and writes the bytes [begin, end) to `fileName` in it,
// replacing the file. Failures are silent, so an older copy stays in use. Always 0.
int WriteEmbeddedFile(const std::string& folder, const std::string& fileName,
                      const unsigned char* begin, const unsigned char* end);

// 1 when `path` names an existing file or folder (symbolic links followed), else 0. "*", "?"
// and brackets are ordinary characters.
int FileExists(const std::string& path);

// Modal error box titled "<ProductName>: Application error".
void ShowAppError(const std::string& text);

// The path of `fileName` in TempFolder, or "" when that folder is not private
// (PrivateFolder.h): nothing is loaded from a folder others could have put files in.
std::string TempFileToLoad(const std::string& fileName);

// Ends the program in order: runs every release registered with AtEnd (last registered
// first), then exits with code 0. Every orderly stop goes through here.
[[noreturn]] void End();
// Registers what End must release; release runs on the GUI thread.
void AtEnd(std::function<void()> release);
// Runs and clears the registered releases without exiting (End's first half; tests use it).
void ReleaseAll();
