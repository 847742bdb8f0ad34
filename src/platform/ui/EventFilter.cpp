// Turns Qt events on the player's windows into event records.
// The filter only watches: every event but a window system's close request goes on to Qt and
// the widgets.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

#include "Events.h"
#include "UriList.h"
#include "Windows.h"

namespace ui {
namespace {

// Qt offers one pointer event to the receiver and then to each parent that ignores it; the
// copies share type, time stamp and screen position, so those three identify one user action.
struct PointerStamp {
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF screenPos;

    bool operator==(const PointerStamp&) const = default;
};

// From the list's own bytes: Qt's URLs decode escapes as UTF-8, which loses the bytes of a
// name that is not valid UTF-8.
std::vector<std::string> LocalPaths(const QMimeData* mime) {
    const QByteArray list = mime->data(QStringLiteral("text/uri-list"));
    return LocalPathsOfUriList(std::string_view(list.constData(), static_cast<size_t>(list.size())));
}

class EventRecorder : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // Every event of the process passes here; finding window and gadget numbers is a
        // property search up the parents, so it is left for the few events that can count.
        if (!MayRecord(widget, event->type())) return false;
        const int window = WindowNumberOf(widget);
        if (window == kNoWindow) return false;
        EventRecord record;
        record.window = window;
        record.gadget = GadgetNumberOf(widget);
        record.code = Translate(widget, event, record);
        if (record.code == EventLeftUp && widget->property(kPointerReleasedProperty).toBool()) {
            RetargetToPointer(static_cast<QMouseEvent*>(event), record);
        }
        if (record.code != EventNone) PostEvent(std::move(record));
        // A close request from the window system (Alt+F4, a title-bar button) is the player's
        // to answer: its windows stay until the player hides them. Qt reads the event's
        // acceptance after the filters (it starts accepted), so it is refused as well as kept.
        if (record.code == EventClose && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    static bool MayRecord(const QWidget* widget, QEvent::Type type) {
        switch (type) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Paint:
                return widget->isWindow();
            case QEvent::Close:
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
                return true;
            default:
                return false;
        }
    }

    int Translate(QWidget* widget, QEvent* event, EventRecord& record) {
        switch (event->type()) {
            case QEvent::Move:
                return widget->isWindow() ? EventMoved : EventNone;
            case QEvent::Resize:
                return widget->isWindow() && !widget->isMinimized() ? EventResized : EventNone;
            case QEvent::Paint:
                return widget->isWindow() ? EventRepaint : EventNone;
            case QEvent::Close:
                return EventClose;
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return TranslateMouse(static_cast<QMouseEvent*>(event));
            case QEvent::Wheel:
                return TranslateWheel(static_cast<QWheelEvent*>(event), record);
            case QEvent::DragEnter:
            case QEvent::DragMove:
                AcceptFileDrag(widget, static_cast<QDropEvent*>(event));
                return EventNone;
            case QEvent::Drop:
                return TranslateDrop(widget, static_cast<QDropEvent*>(event), record);
            default:
                return EventNone;
        }
    }

    // The release of a control that let go of the pointer belongs to what is under it.
    static void RetargetToPointer(const QMouseEvent* mouse, EventRecord& record) {
        const QWidget* under = QApplication::widgetAt(mouse->globalPosition().toPoint());
        record.window = under ? WindowNumberOf(under) : kNoWindow;
        record.gadget = under ? GadgetNumberOf(under) : kNoGadget;
        if (record.window == kNoWindow) record.code = EventNone;
    }

    bool FirstDelivery(const QInputEvent* event, QPointF screenPos) {
        const PointerStamp stamp{event->type(), event->timestamp(), screenPos};
        if (stamp == lastPointer_) return false;
        lastPointer_ = stamp;
        return true;
    }

    int TranslateMouse(QMouseEvent* mouse) {
        if (!FirstDelivery(mouse, mouse->globalPosition())) return EventNone;
        const bool left = mouse->button() == Qt::LeftButton;
        switch (mouse->type()) {
            case QEvent::MouseMove:
                return EventMouseMove;
            case QEvent::MouseButtonPress:
                return left ? EventLeftDown : mouse->button() == Qt::RightButton ? EventRightDown
                                                                                 : EventNone;
            case QEvent::MouseButtonRelease:
                return left ? EventLeftUp : EventNone;
            case QEvent::MouseButtonDblClick:
                return left ? EventLeftDoubleClick : EventNone;
            default:
                return EventNone;
        }
    }

    int TranslateWheel(QWheelEvent* wheel, EventRecord& record) {
        if (!FirstDelivery(wheel, wheel->globalPosition())) return EventNone;
        record.wheelDelta = wheel->angleDelta().y();
        return record.wheelDelta != 0 ? EventWheel : EventNone;
    }

    static bool AcceptsFiles(QWidget* widget, const QDropEvent* drop) {
        return widget->acceptDrops() && drop->mimeData() && drop->mimeData()->hasUrls();
    }

    static void AcceptFileDrag(QWidget* widget, QDropEvent* drag) {
        if (AcceptsFiles(widget, drag)) drag->acceptProposedAction();
    }

    static int TranslateDrop(QWidget* widget, QDropEvent* drop, EventRecord& record) {
        if (!AcceptsFiles(widget, drop)) return EventNone;
        drop->acceptProposedAction();
        record.droppedNames = LocalPaths(drop->mimeData());
        return record.droppedNames.empty() ? EventNone : EventDropFiles;
    }

    PointerStamp lastPointer_;
};

std::unique_ptr<EventRecorder>& Recorder() {
    static std::unique_ptr<EventRecorder> recorder;
    return recorder;
}

}  // namespace

void InstallEventFilter() {
    if (Recorder() || !QCoreApplication::instance()) return;
    Recorder() = std::make_unique<EventRecorder>();
    QCoreApplication::instance()->installEventFilter(Recorder().get());
}

void RemoveEventFilter() {
    if (!Recorder()) return;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(Recorder().get());
    Recorder().reset();
}

}  // namespace ui
