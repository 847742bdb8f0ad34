// Tooltips of skinned and standard controls: one tooltip window per gadget, kept in its home.
// Each watches its control for Qt's tooltip request and hides again when the pointer leaves or
// presses.
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

#include "core/GadgetNumbers.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetHome.h"
#include "gadgets/SkinGadgets.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

constexpr int kSkinTipMaxWidthPx = 200;
constexpr int kBalloonMaxWidthPx = 180;
constexpr int kSkinTipFontPt = 9;
constexpr int kBalloonIconPx = 16;
constexpr int kInformationIcon = 1;
constexpr int kTipBelowCursorPx = 18;
constexpr char kSkinTipFace[] = "Arial";
const QColor kSkinTipText(255, 255, 255);
const QColor kSkinTipBackground(55, 126, 150);

// A tooltip window parented to its owner, so it goes with the owner. It holds a wrapped plain-text
// label and, for a non-empty title, a bold title row above it.
class TooltipWindow : public QWidget {
public:
    TooltipWindow(QWidget* owner, const QString& text, const QString& title, int icon,
                  int maxWidth)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
        // Showing it does not activate it, so focus stays where it was.
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 3, 4, 3);
        column->setSpacing(2);
        if (!title.isEmpty()) column->addLayout(MakeTitleRow(title, icon));
        text_ = new QLabel(text, this);
        // Plain text, so markup in the text shows as typed.
        text_->setTextFormat(Qt::PlainText);
        text_->setWordWrap(true);
        column->addWidget(text_);
        // The width cap makes the word-wrapped label break lines instead of growing.
        setMaximumWidth(maxWidth);
    }

    QString Text() const { return text_->text(); }
    // Empty when no title was given, since the title label exists only then.
    QString Title() const { return title_ ? title_->text() : QString(); }

    // Watches the tool control.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            // Consuming the tooltip request keeps Qt from also showing its own tooltip for the
            // control.
            case QEvent::ToolTip:
                ShowNear(static_cast<QHelpEvent*>(event)->globalPos());
                return true;
            case QEvent::Leave:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Hide:
            case QEvent::Wheel:
                hide();
                // These only hide the tip; returning false lets the control still receive them.
                return false;
            default:
                return false;
        }
    }

private:
    QHBoxLayout* MakeTitleRow(const QString& title, int icon) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        // Any other icon value shows the title without a picture.
        if (icon == kInformationIcon) {
            auto* picture = new QLabel(this);
            picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation)
                                   .pixmap(kBalloonIconPx, kBalloonIconPx));
            row->addWidget(picture);
        }
        title_ = new QLabel(title, this);
        title_->setTextFormat(Qt::PlainText);
        QFont bold = title_->font();
        bold.setBold(true);
        title_->setFont(bold);
        // Stretch 1 gives the title the row's remaining width beside the icon.
        row->addWidget(title_, 1);
        return row;
    }

    void ShowNear(QPoint cursor) {
        // Sizing before moving places the tip by its wrapped size, 18 pixels below the cursor
        // point.
        adjustSize();
        move(cursor + QPoint(0, kTipBelowCursorPx));
        show();
        raise();
    }

    QLabel* text_ = nullptr;
    QLabel* title_ = nullptr;
};

// Gadget numbers from 0 up to, but not including, kTableRows; others have no home here.
bool ValidGadget(int gadget) { return gadget >= 0 && gadget < kTableRows; }

TooltipWindow* TipOf(int gadget) {
    const GadgetHome* home = ValidGadget(gadget) ? HomeOf(gadget) : nullptr;
    return home ? static_cast<TooltipWindow*>(home->Tooltip.data()) : nullptr;
}

// Qt shows tooltips of inactive windows only on request; the skin's windows rarely have focus.
void AllowInactiveTooltips(QWidget* control) {
    if (QWidget* window = control->window()) window->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void Attach(int gadget, TooltipWindow* tip) {
    GadgetHome& home = HomeFor(gadget);
    // The old tip, if any, goes first; deleting it also removes it as the control's event filter,
    // so the gadget does not keep two tips reacting.
    delete home.Tooltip.data();
    home.Tooltip = tip;
    // Without a control the tip is only stored in the home and watches nothing.
    if (QWidget* control = GadgetWidget(gadget)) {
        AllowInactiveTooltips(control);
        control->installEventFilter(tip);
    }
}

}  // namespace

void SetSkinTooltip(int gadget, const std::string& text) {
    if (!ValidGadget(gadget)) return;
    QWidget* owner = ui::WindowByNumber(numbers::kMainWindow);
    // Falls back to the gadget's own window when no main window exists; GadgetWidget may run the
    // gadget builder here.
    if (!owner && GadgetWidget(gadget)) owner = GadgetWidget(gadget)->window();
    if (!owner) {  // no window to hold a tooltip: nothing to attach it to either
        if (text.empty()) ReportGadgetError("no tooltip");
        return;
    }
    // Example: the text Volume becomes the tip text with one space on each side.
    auto* tip = new TooltipWindow(owner, QString::fromStdString(" " + text + " "), {}, 0,
                                  kSkinTipMaxWidthPx);
    QPalette colours = tip->palette();
    colours.setColor(QPalette::Window, kSkinTipBackground);
    colours.setColor(QPalette::WindowText, kSkinTipText);
    tip->setPalette(colours);
    // Without auto-fill the Window colour would not be painted behind the labels.
    tip->setAutoFillBackground(true);
    QFont font(ResolveFontFamily(kSkinTipFace));
    font.setPointSize(kSkinTipFontPt);
    tip->setFont(font);
    Attach(gadget, tip);
    // Reported after attaching, so an empty text still leaves a tip of two blanks on the gadget.
    if (text.empty()) ReportGadgetError("no tooltip");
}

void AddToolTip(QWidget* owner, int gadget, const std::string& text, const std::string& title,
                int icon) {
    if (!ValidGadget(gadget)) return;
    // With no owner given, the gadget's own control owns the tip and takes it down with it.
    if (!owner) owner = GadgetWidget(gadget);
    if (!owner) return;
    auto* tip = new TooltipWindow(owner, QString::fromStdString(text),
                                  QString::fromStdString(title), icon, kBalloonMaxWidthPx);
    QPalette colours = tip->palette();
    // Colours come from the application palette as it is at the time of the call.
    colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    tip->setPalette(colours);
    tip->setAutoFillBackground(true);
    Attach(gadget, tip);
}

QWidget* TooltipOf(int gadget) { return TipOf(gadget); }

std::string TooltipText(int gadget) {
    const TooltipWindow* tip = TipOf(gadget);
    // An empty string when the gadget has no tip.
    return tip ? tip->Text().toStdString() : std::string();
}

std::string TooltipTitle(int gadget) {
    const TooltipWindow* tip = TipOf(gadget);
    return tip ? tip->Title().toStdString() : std::string();
}

}  // namespace gadgets
