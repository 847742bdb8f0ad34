// The window records and gadget numbers: numbers as widget properties, one record per number.
#include "Windows.h"

#include <QCursor>
#include <QVariant>
#include <array>
#include <utility>

#include "Events.h"
#include "WindowRecords.h"

namespace ui {
namespace {

constexpr char kWindowProperty[] = "vesk.window";
constexpr char kGadgetProperty[] = "vesk.gadget";

// One record per number, living for the whole process; index it by number only after ValidNumber.
std::array<WindowRecord, kWindowNumbers>& Records() {
    static std::array<WindowRecord, kWindowNumbers> records;
    return records;
}

bool ValidNumber(int number) { return number >= 0 && number < kWindowNumbers; }

int NumberProperty(const QObject* object, const char* name) {
    const QVariant value = object->property(name);
    return value.isValid() ? value.toInt() : -1;
}

// The slot goes before the window. An owned window is deleted last, and its destroyed handler then
// finds the record already empty.
void Empty(WindowRecord& record) {
    record.Slot.reset();
    record.Window = nullptr;
    record.Owned.reset();
}

// Runs while `gone` is destroyed: an owner already letting go has cleared its pointer first.
void ForgetDestroyed(int number, QObject* gone) {
    WindowRecord& record = Records()[number];
    if (!record.Window.isNull() && record.Window.data() != gone) return;  // another took over
    if (record.Owned.get() == gone) (void)record.Owned.release();  // deleted by someone else
    Empty(record);
}

}  // namespace

// Numbers outside 0 .. kWindowNumbers - 1 register nothing.
void RegisterWindow(int number, QWidget* window) {
    if (!ValidNumber(number) || !window) return;
    WindowRecord& record = Records()[number];
    // Registering the same window again keeps its slot and adds no second destroyed handler.
    if (record.Window.data() == window) return;
    // A different window takes the number with an empty slot. The old window keeps its property
    // and handler, but ForgetDestroyed ignores it because the record no longer points at it.
    record.Slot.reset();
    record.Window = window;
    window->setProperty(kWindowProperty, number);
    QObject::connect(window, &QObject::destroyed,
                     [number](QObject* gone) { ForgetDestroyed(number, gone); });
}

QWidget* AdoptWindow(int number, std::unique_ptr<QWidget> window) {
    if (!ValidNumber(number) || !window) return nullptr;
    QWidget* adopted = window.get();
    RegisterWindow(number, adopted);
    // The new window is registered before the move, so when the old one dies here its handler sees
    // the new window and leaves the record alone.
    Records()[number].Owned = std::move(window);  // a window adopted before is destroyed here
    return adopted;
}

void UnregisterWindow(int number) {
    if (!ValidNumber(number)) return;
    WindowRecord& record = Records()[number];
    // Clearing the property stops WindowNumberOf and WindowRecordOf from finding the window; Empty
    // also destroys it if it was adopted.
    if (QWidget* window = record.Window.data()) window->setProperty(kWindowProperty, {});
    Empty(record);
}

QWidget* WindowByNumber(int number) {
    if (!ValidNumber(number)) return nullptr;
    WindowRecord& record = Records()[number];
    // If the builder registers nothing, the result is nullptr and the builder is spent.
    if (record.Window || !record.Builder) return record.Window.data();
    // Taken out first: a lookup made while it builds must not start it again.
    const std::function<void()> build = std::exchange(record.Builder, {});
    build();
    return record.Window.data();
}

QWidget* BuiltWindowByNumber(int number) {
    return ValidNumber(number) ? Records()[number].Window.data() : nullptr;
}

void BuildPendingWindows() {
    for (int number = 0; number < kWindowNumbers; ++number) {
        if (Records()[number].Builder) WindowByNumber(number);
    }
}

void SetWindowBuilder(int number, std::function<void()> build) {
    if (ValidNumber(number)) Records()[number].Builder = std::move(build);
}

// Walks up to the nearest numbered widget but never past a top-level window, so an unnumbered
// child window gives kNoWindow even inside a numbered one.
int WindowNumberOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int number = NumberProperty(w, kWindowProperty);
        if (number >= 0) return number;
        if (w->isWindow()) break;
    }
    return kNoWindow;
}

WindowRecord* WindowRecordOf(const QObject* window) {
    if (!window) return nullptr;
    const int number = NumberProperty(window, kWindowProperty);
    if (!ValidNumber(number)) return nullptr;
    WindowRecord& record = Records()[number];
    // Pointer equality rejects any object whose number now names another window.
    return record.Window.data() == window ? &record : nullptr;
}

WindowRecord* WindowRecordByNumber(int number) {
    if (!ValidNumber(number)) return nullptr;
    WindowRecord& record = Records()[number];
    return record.Window.isNull() ? nullptr : &record;
}

void CloseWindowRecords() {
    for (WindowRecord& record : Records()) {
        // Owned windows go first, and their handlers empty their records. The slot reset then
        // covers windows owned elsewhere, whose pointers stay.
        record.Owned.reset();
        record.Slot.reset();
    }
}

void SetGadgetNumber(QWidget* control, int gadget) { control->setProperty(kGadgetProperty, gadget); }

int OwnGadgetNumber(const QWidget* widget) {
    const int number = NumberProperty(widget, kGadgetProperty);
    return number >= 0 ? number : kNoGadget;
}

int GadgetNumberOf(const QWidget* widget) {
    // Only the widget and its ancestors below the top-level window count; the nearest numbered one
    // wins.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const int number = NumberProperty(w, kGadgetProperty);
        if (number >= 0) return number;
    }
    return kNoGadget;
}

QPoint CursorPosition() { return QCursor::pos(); }

}  // namespace ui
