// Image links: the control that opens its target on a release over it, and the opener.
#include "gadgets/hyperlinks.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include "gadgets/GadgetHome.h"
#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"

namespace gadgets {
namespace {

LinkOpener& Opener() {
    static LinkOpener opener;
    return opener;
}

// Watches one link control; every event goes on to the control.
class ImageLinkProc : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The control keeps the pointer from press to release: a release dragged off the
        // picture arrives here too and takes the press back.
        const auto* control = static_cast<QWidget*>(watched);
        const bool overLink = control->rect().contains(mouse->position().toPoint());
        if (mouse->button() != Qt::LeftButton || !overLink) return false;
        if (const LinkRecord* link = RecordOfControl<LinkRecord>(watched)) {
            OpenLinkTarget(link->Target);
        }
        return false;
    }
};

}  // namespace

QWidget* ImageLinkCreate(QWidget* parent, int gadget, int x, int y, const std::string& target,
                         int image, int kind, int extra) {
    const QImage& picture = GadgetImage(image);
    LinkRecord record;
    record.Gadget = gadget;
    record.X = x;
    record.Y = y;
    record.Image = image;
    record.Width = picture.width();
    record.Height = picture.height();
    record.Target = target;
    record.Kind = kind;
    if (kind == kLinkKindWithExtra) record.Extra = extra;
    LinkRecord& stored = LinkList.InsertFront(std::move(record));
    ImageControl* control = CreateImageControl(parent, gadget, x, y, picture.width(),
                                               picture.height(), picture);
    AttachRecord(stored, control);
    // Qt shows the shape whenever the pointer is over the control.
    control->setCursor(Qt::PointingHandCursor);
    control->installEventFilter(new ImageLinkProc(control));
    return control;
}

void SetLinkOpener(LinkOpener opener) { Opener() = std::move(opener); }

void OpenLinkTarget(const std::string& address) {
    if (Opener()) {
        Opener()(address);
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

}  // namespace gadgets
