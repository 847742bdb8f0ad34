// The event filter behind sliders and level bars: pointer events and set-image requests in.
// It turns them into ProcMessages with the pointer position read for each (confinement
// applied) and always lets the event go on to the control.
#pragma once
#include <QEvent>
#include <QObject>
#include <QPoint>

namespace gadgets {

class ImageControl;

// What a slider or level bar procedure sees of one message.
enum class ProcMessage { LeftDown, LeftUp, MouseMove, SetImage };

class PointerProc : public QObject {
public:
    // `control` from then on announces its set-image requests.
    explicit PointerProc(ImageControl* control);
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    virtual void Handle(QObject* control, ProcMessage message, QPoint cursor) = 0;
};

}  // namespace gadgets
