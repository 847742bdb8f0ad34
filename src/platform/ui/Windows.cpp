// The window registry and gadget numbers: numbers as widget properties, a table of live windows.
#include "Windows.h"

#include <QCursor>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <map>

#include "Events.h"

namespace ui {
namespace {

constexpr char kWindowProperty[] = "vesk.window";
constexpr char kGadgetProperty[] = "vesk.gadget";

std::map<int, QPointer<QWidget>>& WindowTable() {
    static std::map<int, QPointer<QWidget>> table;
    return table;
}

std::map<int, std::function<void()>>& Builders() {
    static std::map<int, std::function<void()>> builders;
    return builders;
}

int NumberProperty(const QWidget* widget, const char* name) {
    const QVariant value = widget->property(name);
    return value.isValid() ? value.toInt() : -1;
}

QWidget* Lookup(std::map<int, QPointer<QWidget>>& table, int number) {
    const auto found = table.find(number);
    return found == table.end() ? nullptr : found->second.data();
}

}  // namespace

void RegisterWindow(int number, QWidget* window) {
    window->setProperty(kWindowProperty, number);
    WindowTable()[number] = window;
}

void UnregisterWindow(int number) {
    if (QWidget* window = Lookup(WindowTable(), number)) window->setProperty(kWindowProperty, {});
    WindowTable().erase(number);
}

QWidget* WindowByNumber(int number) {
    if (QWidget* window = Lookup(WindowTable(), number)) return window;
    const auto builder = Builders().find(number);
    if (builder == Builders().end()) return nullptr;
    // Taken out first: a lookup made while it builds must not start it again.
    const std::function<void()> build = std::move(builder->second);
    Builders().erase(builder);
    build();
    return Lookup(WindowTable(), number);
}

QWidget* BuiltWindowByNumber(int number) { return Lookup(WindowTable(), number); }

void BuildPendingWindows() {
    while (!Builders().empty()) WindowByNumber(Builders().begin()->first);
}

void SetWindowBuilder(int number, std::function<void()> build) {
    if (build) {
        Builders()[number] = std::move(build);
    } else {
        Builders().erase(number);
    }
}

int WindowNumberOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int number = NumberProperty(w, kWindowProperty);
        if (number >= 0) return number;
        if (w->isWindow()) break;
    }
    return kNoWindow;
}

void SetGadgetNumber(QWidget* control, int gadget) { control->setProperty(kGadgetProperty, gadget); }

int OwnGadgetNumber(const QWidget* widget) {
    const int number = NumberProperty(widget, kGadgetProperty);
    return number >= 0 ? number : kNoGadget;
}

int GadgetNumberOf(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const int number = NumberProperty(w, kGadgetProperty);
        if (number >= 0) return number;
    }
    return kNoGadget;
}

QPoint CursorPosition() { return QCursor::pos(); }

}  // namespace ui
