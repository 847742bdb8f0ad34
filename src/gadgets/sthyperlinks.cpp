// The text link's label, posting a gadget event on a left-button release over it.
#include "gadgets/sthyperlinks.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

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
    // The label keeps the pointer from press to release, so a release dragged off the label
    // arrives here too, and the rectangle test drops it. The base handler runs either way.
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

// Drops one character at a time until the text plus " ..." fits. Example: a 300-pixel address in
// 120 pixels keeps the longest start that fits with the ellipsis; if no start fits, only " ..."
// remains.
QString FitLinkText(const QString& text, int widthPx, const TextMeasure& measure) {
    if (measure(text) <= widthPx) return text;
    const QString ellipsis = QStringLiteral(" ...");
    QString shown = text;
    while (!shown.isEmpty() && measure(shown + ellipsis) > widthPx) shown.chop(1);
    return shown + ellipsis;
}

// Never narrower than the row. Example: row 80, text 200 and room 150 give 150; a 60-pixel text
// gives 80.
int TextLinkWidth(int rowWidth, int textWidth, int roomPx) {
    return std::max(rowWidth, std::min(textWidth, roomPx));
}

QWidget* TextLinkCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                        const std::string& text, int textColour, int) {
    auto* link = new TextLink(DisplayText(text), parent);
    link->setTextFormat(Qt::PlainText);
    // The row's width was measured for another font: the whole address is shown as far as the
    // window reaches, and shortened only where even that is too little.
    const QFontMetrics metrics = link->fontMetrics();
    const auto measure = [&metrics](const QString& line) {
        return metrics.horizontalAdvance(line);
    };
    // The room reaches from x to the parent's right edge; without a parent, the row's width is
    // used.
    const int room = parent ? parent->width() - x : width;
    const int shownWidth = TextLinkWidth(width, measure(link->text()), room);
    link->setText(FitLinkText(link->text(), shownWidth, measure));
    link->setGeometry(x, y, shownWidth, height);
    QPalette colours = link->palette();
    // WindowText is the role QLabel draws its text with.
    colours.setColor(QPalette::WindowText,
                     ColourFromRef(textColour));
    link->setPalette(colours);
    link->setCursor(Qt::PointingHandCursor);
    RegisterControl(gadget, link, GadgetKind::TextLink);
    link->show();
    return link;
}

}  // namespace gadgets
