// The player's life: start-up in its fixed order, the main loop, then shut-down through End.
#pragma once

// Runs the whole program; returns only when start-up or the loop is left without End
// (never in the player itself: every orderly stop goes through End).
int RunPlayer(int argc, char** argv);

// The start-up steps, in order (each runs to completion; a failing check ends the program).
void InstallErrorHandler();                        // 1 (before anything else can fault)
bool InitPlatformLayer(int argc, char** argv);    // 2 (after the display platform's choice)
void CheckOperatingSystem();                       // 3
void GuardSingleInstance();                        // 4
void CheckMovieFacility();                         // 5, 6
void InitVideoConstants();                         // 7
void RuntimeVars();                                // 8
void OpenSettingsKey();                            // 9
void DeclareSkinTables();                          // 10
void BindAudioLibrary();                           // 11
void LoadSkinFont();                               // 12
void FillSkinTables();                             // 13
void BuildMainWindowStep();                        // 14
void BuildOtherWindows();                          // 15
void RestoreStayOnTop();                           // 16
void BuildMenusStep();                             // 17
void ShowMainWindowStep();                         // 18
void PlayGreeting();                               // 19
void InitAudioLibraryStep();                       // 20
void ProcessCommandLine(int argc, char** argv);    // 21
void RestoreBalance();                             // 22

// The whole sequence up to (not including) the main loop.
bool StartUp(int argc, char** argv);
