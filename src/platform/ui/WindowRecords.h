// One record per window number: the window, its ownership and a slot for the layer above.
// The record holds all the run-time state of a window: the widget, the widget itself when
// nobody else owns it, the builder of a window built when first asked for, and one slot where
// the gadget library keeps the window's background.
// It lives here rather than in the gadget library because number -> window is what the player
// and the event filter ask for, and this layer cannot see gadgets; the slot is opaque so that
// this layer never learns what a background is, and there is no second table to keep in step.
// A window carries its number as a widget property, so a window finds its record in constant
// time, and a number finds it by one array index. A destroyed window empties its record by
// itself (slot and ownership go, nothing dangles); a later window under the same number starts
// with an empty slot.
//
// Threads: GUI thread only.
#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui {

constexpr int kWindowNumbers = 64;  // numbers 0 .. kWindowNumbers - 1 name windows

// What the layer above keeps per window; it goes when the record is emptied.
class WindowSlot {
public:
    virtual ~WindowSlot() = default;
};

struct WindowRecord {
    QPointer<QWidget> Window;
    std::unique_ptr<QWidget> Owned;  // set when the record owns a window without an owner
    std::unique_ptr<WindowSlot> Slot;
    std::function<void()> Builder;  // a window still to build; stays when a window goes
};

// Registers a window without an owner and keeps it until it is closed or replaced.
QWidget* AdoptWindow(int number, std::unique_ptr<QWidget> window);
// The record of a registered window itself (not of a child), or nullptr.
WindowRecord* WindowRecordOf(const QObject* window);
// The record of a number holding a live window, or nullptr.
WindowRecord* WindowRecordByNumber(int number);
// Destroys the adopted windows (their records empty themselves) and drops every slot.
void CloseWindowRecords();

}  // namespace ui
