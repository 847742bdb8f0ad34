// The text link's label, posting a gadget event on a left-button release over it.
#include "gadgets/sthyperlinks.h"

#include <QLabel>
#include <QMouseEvent>

#include "gadgets/GadgetHome.h"
#include "gadgets/textstrips.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

class TextLink : public QLabel {
public:
    TextLink(const QString& text, QWidget* parent) : QLabel(text, parent) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            ui::EventRecord record;
            record.code = ui::EventGadget;
            record.window = ui::WindowNumberOf(this);
            record.gadget = ui::GadgetNumberOf(this);
            if (record.window != ui::kNoWindow) ui::PostEvent(std::move(record));
        }
        QLabel::mouseReleaseEvent(event);
    }
};

}  // namespace

QWidget* TextLinkCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                        const std::string& text, int textColour, int) {
    auto* link = new TextLink(DisplayText(text), parent);
    link->setTextFormat(Qt::PlainText);
    link->setGeometry(x, y, width, height);
    QPalette colours = link->palette();
    colours.setColor(QPalette::WindowText,
                     ColourFromRef(textColour));
    link->setPalette(colours);
    link->setCursor(Qt::PointingHandCursor);
    RegisterControl(gadget, link, GadgetKind::TextLink);
    link->show();
    return link;
}

}  // namespace gadgets
