// The window and gadget registries: numbers as widget properties and tables of live widgets.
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

std::map<int, QPointer<QWidget>>& GadgetTable() {
    static std::map<int, QPointer<QWidget>> table;
    return table;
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

QWidget* WindowByNumber(int number) { return Lookup(WindowTable(), number); }

int WindowNumberOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int number = NumberProperty(w, kWindowProperty);
        if (number >= 0) return number;
        if (w->isWindow()) break;
    }
    return kNoWindow;
}

void RegisterGadget(int gadget, QWidget* control) {
    control->setProperty(kGadgetProperty, gadget);
    GadgetTable()[gadget] = control;
}

int GadgetNumberOf(const QWidget* widget) {
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        const int number = NumberProperty(w, kGadgetProperty);
        if (number >= 0) return number;
    }
    return kNoGadget;
}

QWidget* GadgetByNumber(int gadget) { return Lookup(GadgetTable(), gadget); }

void HideGadget(int gadget, bool hidden) {
    if (QWidget* control = GadgetByNumber(gadget)) control->setVisible(!hidden);
}

bool GadgetShown(int gadget) {
    const QWidget* control = GadgetByNumber(gadget);
    return control && !control->isHidden();
}

QPoint CursorPosition() { return QCursor::pos(); }

}  // namespace ui
