// Windows and controls known by number, and the pointer's screen position.
// A registered top-level widget is a window of the player: events on it and on its children
// become event records carrying its number; a control given a gadget number adds it to them
// (the gadget library keeps what else belongs to a number).
//
// Threads: GUI thread only. The registry does not own the widgets: a widget that is
// destroyed drops out of it by itself.
#pragma once
#include <QPoint>
#include <functional>

class QWidget;

namespace ui {

void RegisterWindow(int number, QWidget* window);
void UnregisterWindow(int number);
QWidget* WindowByNumber(int number);   // nullptr when none (after its builder, if it has one)
// A window built when first asked for: the first WindowByNumber(number) that finds none runs
// `build` (once), so callers cannot tell it from a window built at start. An empty function
// removes the builder.
void SetWindowBuilder(int number, std::function<void()> build);
// Runs every builder still waiting, in window-number order: for a view of all the windows.
void BuildPendingWindows();
// The window of that number as it is now: never runs a builder. For work that a window not
// yet built needs nothing of (hiding it, changing how it will be shown).
QWidget* BuiltWindowByNumber(int number);
int WindowNumberOf(const QWidget* widget);  // number of the widget's window, kNoWindow if none

// Marks a control with its gadget number; the number travels with the widget.
void SetGadgetNumber(QWidget* control, int gadget);
int OwnGadgetNumber(const QWidget* widget);  // the widget's own number, kNoGadget if none
int GadgetNumberOf(const QWidget* widget);   // the widget's or nearest numbered ancestor's

// Screen position of the mouse pointer.
QPoint CursorPosition();

}  // namespace ui
