// The table of gadget homes, keyed by gadget number.
#include "gadgets/GadgetHome.h"

#include <unordered_map>

#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

// A function-local static builds the table on first use, whatever order static objects start in.
// An unordered_map keeps each element's address when others are inserted, so a pointer from HomeOf
// or HomeFor stays valid until ResetHomes clears the table.
std::unordered_map<int, GadgetHome>& Homes() {
    static std::unordered_map<int, GadgetHome> homes;
    return homes;
}

}  // namespace

// The home's Control is overwritten here. An earlier control keeps its number property, but
// HomeOfControl stops matching it because that check compares the control with Control.
void RegisterControl(int gadget, QWidget* control, GadgetKind kind) {
    ui::SetGadgetNumber(control, gadget);
    GadgetHome& home = HomeFor(gadget);
    home.Control = control;
    home.Kind = kind;
}

GadgetHome* HomeOf(int gadget) {
    const auto found = Homes().find(gadget);
    return found == Homes().end() ? nullptr : &found->second;
}

// operator[] default-constructs an empty home (Kind None, no record) for a number seen for the
// first time.
GadgetHome& HomeFor(int gadget) { return Homes()[gadget]; }

GadgetHome* HomeOfControl(const QObject* control) {
    const auto* widget = qobject_cast<const QWidget*>(control);
    if (!widget) return nullptr;
    const int gadget = ui::OwnGadgetNumber(widget);
    if (gadget == ui::kNoGadget) return nullptr;
    GadgetHome* home = HomeOf(gadget);
    return home && home->Control == widget ? home : nullptr;
}

void ResetHomes() {
    // The homes do not own the tooltip windows, so they are deleted before the table is cleared.
    // data() is null for a tooltip already destroyed, and deleting null does nothing.
    for (auto& [gadget, home] : Homes()) delete home.Tooltip.data();
    Homes().clear();
}

}  // namespace gadgets
