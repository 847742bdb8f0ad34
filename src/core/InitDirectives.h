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
void RestoreStayOnTop();                           // 16
void ShowMainWindowStep();                         // 18 (the first window the user sees)
// 15 and 17, which nothing shown needs: the playlist window (hidden, given the stay-on-top
// mode) and the menus. The info, video and Settings Center windows are built on first use
// (LateWindows.h).
void BuildUnseenParts();
void BuildOtherWindows();                          // 15
void BuildMenusStep();                             // 17
void PlayGreeting(int pauseSpentMs);               // 19 (its pause counts from the roll-down's end)
void InitAudioLibraryStep();                       // 20
void ProcessCommandLine(int argc, char** argv);    // 21
void RestoreBalance();                             // 22

// The whole sequence up to (not including) the main loop.
bool StartUp(int argc, char** argv);
