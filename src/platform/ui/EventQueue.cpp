// The event queue: posting with coalescing, and the current record handed out one per pass.
#include <QCoreApplication>
#include <deque>

#include "Events.h"

namespace ui {
namespace {

std::deque<EventRecord>& Queue() {
    static std::deque<EventRecord> queue;
    return queue;
}

EventRecord& Current() {
    static EventRecord current;
    return current;
}

// Like the native queue, repeated moves, sizes, repaints and pointer moves of one window
// collapse into the latest, so a burst of them cannot push input back.
bool Coalesces(int code) {
    return code == EventMoved || code == EventResized || code == EventRepaint ||
           code == EventMouseMove;
}

}  // namespace

int WindowEvent() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    auto& queue = Queue();
    if (queue.empty()) {
        Current() = EventRecord{};
        return EventNone;
    }
    Current() = std::move(queue.front());
    queue.pop_front();
    return Current().code;
}

const EventRecord& CurrentEvent() { return Current(); }
int EventWindowNumber() { return Current().window; }
int EventGadgetNumber() { return Current().gadget; }
int EventMenuId() { return Current().menuId; }
int64_t EventAmount() { return Current().amount; }
int EventTrayType() { return Current().trayType; }
int EventWheelDelta() { return Current().wheelDelta; }
const std::vector<std::string>& EventDroppedFiles() { return Current().droppedNames; }

void PostEvent(EventRecord record) {
    auto& queue = Queue();
    if (!queue.empty() && Coalesces(record.code)) {
        EventRecord& last = queue.back();
        if (last.code == record.code && last.window == record.window &&
            last.gadget == record.gadget) {
            last = std::move(record);
            return;
        }
    }
    queue.push_back(std::move(record));
}

void DispatchPendingAndDiscard() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    Queue().clear();
}

void ClearEventQueue() { Queue().clear(); }

size_t QueuedEventCount() { return Queue().size(); }

}  // namespace ui
