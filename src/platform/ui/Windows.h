// Windows and controls known by number, and the pointer's screen position.
// A registered top-level widget is a window of the player: events on it and on its children
// become event records carrying its number; a registered control adds its gadget number to
// them.
//
// Threads: GUI thread only. The registry does not own the widgets: a widget that is
// destroyed drops out of it by itself.
#pragma once
#include <QPoint>

class QWidget;

namespace ui {

void RegisterWindow(int number, QWidget* window);
void UnregisterWindow(int number);
QWidget* WindowByNumber(int number);   // nullptr when none
int WindowNumberOf(const QWidget* widget);  // number of the widget's window, kNoWindow if none

void RegisterGadget(int gadget, QWidget* control);
int GadgetNumberOf(const QWidget* widget);  // the widget's or nearest registered ancestor's
QWidget* GadgetByNumber(int gadget);        // nullptr when none
// Hides or shows a registered control; nothing for an unknown number.
void HideGadget(int gadget, bool hidden);
bool GadgetShown(int gadget);

// Screen position of the mouse pointer.
QPoint CursorPosition();

}  // namespace ui
