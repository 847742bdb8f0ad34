// The platform layer's life: the Qt application object and everything hung on it.
#pragma once
#include <memory>
#include <string>

class QApplication;

namespace ui {

// Creates the application object (once) and installs the event filter. Returns false when no
// display can be opened. Safe to call again: later calls do nothing and return true.
// Qt is given the program name only; `argv` is left as it is.
bool InitPlatform(int argc, char** argv);
// Destroys what InitPlatform made (windows still registered are the owners' business).
void ReleasePlatform();
bool PlatformReady();

// Sleeps the calling thread.
void Delay(int milliseconds);
// Blocks until the window system has something for the program (input, a repaint, a timer)
// or `maxMilliseconds` pass, and dispatches it. An idle program sleeps here instead of waking
// every few milliseconds.
void WaitForEvents(int maxMilliseconds);
// Waits that only pace animations: scaled by VESK_ANIMATION_SCALE (a factor, default 1,
// 0 in tests) so that tests do not sit through them.
int AnimationDelayMs(int milliseconds);
void AnimationDelay(int milliseconds);
// The rest of such a wait when `spentMs` of real time has already gone by since it began (work
// done meanwhile); nothing when that is more than the scaled wait.
void AnimationDelayRest(int milliseconds, int spentMs);

// Folder and file name of the running executable ("/usr/bin/", "vesk").
std::string ExecutableFolder();
std::string ExecutableName();

}  // namespace ui
