#include "gadgets/hyperlinks.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include "gadgets/ImageControl.h"
#include "gadgets/SkinGadgets.h"

namespace gadgets {
namespace {

LinkOpener& Opener() {
    static LinkOpener opener;
    return opener;
}

LinkRecord* LinkOfControl(const QObject* control) {
    return LinkList.FindIf([control](const LinkRecord& r) {
        return GadgetExists(r.Gadget) && GadgetWidget(r.Gadget) == control;
    });
}

// Watches one link control; every event goes on to the control.
class ImageLinkProc : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonRelease) return false;
        const auto* release = static_cast<QMouseEvent*>(event);
        if (release->button() != Qt::LeftButton) return false;
        // A press on the link reaches its release wherever the pointer went: a user who moved
        // off the link before letting go did not ask for the site.
        const auto* control = static_cast<const QWidget*>(watched);
        if (!control->rect().contains(release->position().toPoint())) return false;
        if (const LinkRecord* link = LinkOfControl(watched)) OpenLinkTarget(link->Target);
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
    stored.ParentWindow = control->window();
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
