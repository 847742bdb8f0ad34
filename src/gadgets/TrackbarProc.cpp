// The pointer event filter of sliders and level bars, and the pointer read for each event.
#include "gadgets/TrackbarProc.h"

#include <QMouseEvent>
#include <optional>

#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

// The screen position of the pointer event being handled. A set-image request sent while a
// pointer event is handled reads the pointer at that same moment.
std::optional<QPoint>& PointerOfCurrentEvent() {
    static std::optional<QPoint> point;
    return point;
}

class CurrentPointerScope {
public:
    explicit CurrentPointerScope(QPoint point) : saved_(PointerOfCurrentEvent()) {
        PointerOfCurrentEvent() = point;
    }
    ~CurrentPointerScope() { PointerOfCurrentEvent() = saved_; }
    CurrentPointerScope(const CurrentPointerScope&) = delete;
    CurrentPointerScope& operator=(const CurrentPointerScope&) = delete;

private:
    std::optional<QPoint> saved_;
};

std::optional<ProcMessage> MessageOf(const QEvent* event) {
    if (event->type() == ImageControl::SetImageEventType()) return ProcMessage::SetImage;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const bool left = static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
            return left ? ProcMessage::LeftDown : ProcMessage::MouseMove;
        }
        case QEvent::MouseButtonRelease: {
            const bool left = static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
            return left ? ProcMessage::LeftUp : ProcMessage::MouseMove;
        }
        case QEvent::MouseButtonDblClick:  // not a press: the procedures only know presses
        case QEvent::MouseMove:
            return ProcMessage::MouseMove;
        default:
            return std::nullopt;
    }
}

}  // namespace

PointerProc::PointerProc(ImageControl* control) : QObject(control) {
    control->SetAnnouncesImage(true);
}

bool PointerProc::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<ProcMessage> message = MessageOf(event);
    if (!message) return false;
    if (*message == ProcMessage::SetImage) {
        const QPoint raw = PointerOfCurrentEvent().value_or(ui::CursorPosition());
        Handle(watched, *message, ConfinedPoint(raw));
        return false;
    }
    const QPoint raw = static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
    CurrentPointerScope scope(raw);
    Handle(watched, *message, ConfinedPoint(raw));
    return false;
}

}  // namespace gadgets
