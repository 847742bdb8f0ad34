// Skinned windows: opening from rows, the background service, frame composition and gestures.
#include "gadgets/windows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "core/GadgetNumbers.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "platform/ui/WindowRecords.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

constexpr int kMainTitleImage = 95;   // drawn over the main window's background at (0, 0)
constexpr int kInfoStripImage = 103;  // drawn over the info window's background at (0, 47)
constexpr int kInfoStripY = 47;
// SetWindowBackgroundColour fills a square of this size. The background painter then tiles it
// across the window.
constexpr int kColourBitmapPx = 100;
// FlagsOf gives a captioned window when the style has this bit or has no style bits at all.
constexpr unsigned kStyleCaption = 0x00C00000;

// A null piece is skipped, so whatever is already beneath it shows through.
void DrawOpaque(QPainter& painter, QPoint at, const QImage& piece) {
    if (!piece.isNull()) painter.drawImage(at, piece);
}

// A null piece or a non-positive size gives a null image, which DrawOpaque skips.
QImage Stretched(const QImage& piece, int width, int height) {
    if (piece.isNull() || width <= 0 || height <= 0) return {};
    return piece.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// --- Background service ---------------------------------------------------------------------

// A window's background, kept in its window record. A frame-built window paints from its row's
// composed image, so the picture has one holder.
struct Background : ui::WindowSlot {
    // This is an index into the `windows` table; -1 means `bitmap` is used instead.
    int composedRow = -1;  // paints windows[composedRow].Composed when set
    QImage bitmap;         // the installed picture otherwise
    // InstallBackground clears this cache every time the picture changes, including when
    // SkinWindowPaint installs a new composition.
    QImage scaled;         // the picture repeated by whole pixels for scaledFor (above 1)
    // 0 means nothing is cached.
    int scaledFor = 0;

    const QImage& Picture() const {
        return composedRow >= 0 ? windows[composedRow].Composed : bitmap;
    }
    // At scale 1 or below the picture is used directly. Above that, the repeated copy is rebuilt
    // only when the scale differs from the cached one.
    const QImage& Shown(int scale) {
        if (scale <= 1) return Picture();
        if (scale != scaledFor) {
            scaled = ScaleWhole(Picture(), scale);
            scaledFor = scale;
        }
        return scaled;
    }
};

Background* BackgroundOf(const ui::WindowRecord* record) {
    // A record whose slot is empty or holds another kind of slot counts as having no background.
    return record ? dynamic_cast<Background*>(record->Slot.get()) : nullptr;
}

Background* BackgroundOf(const QObject* window) { return BackgroundOf(ui::WindowRecordOf(window)); }

// Paints a window's background under everything else it paints; never takes an event.
class BackgroundPainter : public QObject {
public:
    // Event filters run before the window's own paint handler. The background is therefore painted
    // first, and returning false lets the window paint over it. Tile positions come from the
    // unscaled picture size and the window size.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        Background* background = BackgroundOf(watched);
        if (!background || background->Picture().isNull()) return false;
        auto* window = static_cast<QWidget*>(watched);
        QPainter painter(window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage& shown = background->Shown(PainterScale(painter));
        for (QPoint tile : BackgroundTiles(background->Picture().size(), window->size())) {
            painter.drawImage(tile, shown);
        }
        return false;
    }
};

BackgroundPainter& Painter() {
    // One filter object serves every window. It keeps no per-window state and finds each
    // background through the window record.
    static BackgroundPainter painter;
    return painter;
}

// --- Windows ----------------------------------------------------------------------------------

Qt::WindowFlags FlagsOf(unsigned openFlags) {
    // The borderless-popup bit wins over the caption bit. No style bits or the caption bit give a
    // title bar with system menu, close and minimise buttons. Any other style gives a bare window.
    const unsigned style = openFlags & kOpenStyleMask;
    if (style & kStyleBorderlessPopup) return Qt::Window | Qt::FramelessWindowHint;
    if (style == 0 || (style & kStyleCaption)) {
        return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    }
    return Qt::Window;
}

// The owner is used only when the centre-on-parent flag is set and an owner exists; otherwise the
// screen flag is tried. With neither, the window keeps its position. For example, a 1920x1080
// screen and a 400x300 window give (760, 390).
void Centre(QWidget* window, unsigned openFlags) {
    QWidget* owner = window->parentWidget();
    QRect area;
    if ((openFlags & kOpenCentreOnParent) && owner) {
        area = owner->frameGeometry();
    } else if (openFlags & kOpenCentreOnScreen) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
    }
    if (area.isValid()) {
        window->move(area.x() + (area.width() - window->width()) / 2,
                     area.y() + (area.height() - window->height()) / 2);
    }
}

// The background is drawn only through the composed picture, so it is not kept beside it.
QImage ImageWithStrip(int background, int strip, int stripY) {
    // A missing background gives a null image. SetWindowBackground then returns 0 and the window
    // keeps no background.
    QImage picture = GadgetImageUncached(background);
    if (picture.isNull()) return {};
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    DrawOpaque(painter, QPoint(0, stripY), GadgetImage(strip));
    return picture;
}

// --- Gestures ------------------------------------------------------------------------------------

class PointerFollower : public QObject {
public:
    // The application-wide filter is installed once and reused. Calling Start again replaces any
    // gesture in progress.
    void Start(QWidget* window, QPoint press, bool resize) {
        window_ = window;
        resize_ = resize;
        press_ = press;
        startPosition_ = window->pos();
        startSize_ = window->size();
        if (!installed_) QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
    bool Active() const { return !window_.isNull(); }
    void Stop() { window_ = nullptr; }

    // This filter sees every mouse event in the application but acts only while a window is held.
    // The QPointer drops a window destroyed mid-gesture, which ends the gesture. Events are never
    // consumed.
    bool eventFilter(QObject*, QEvent* event) override {
        if (!window_) return false;
        if (event->type() == QEvent::MouseMove) {
            Follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            Follow(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            window_ = nullptr;
        }
        return false;
    }

private:
    // For example, a press at (100,100) and a pointer at (130,90) resize a 400x300 window to
    // 430x290, or move it by (30,-10). Neither side of the size goes below 1.
    void Follow(QPoint pointer) {
        const QPoint delta = pointer - press_;
        if (resize_) {
            window_->resize(std::max(1, startSize_.width() + delta.x()),
                            std::max(1, startSize_.height() + delta.y()));
        } else {
            window_->move(startPosition_ + delta);
        }
    }

    QPointer<QWidget> window_;
    bool resize_ = false;
    bool installed_ = false;
    QPoint press_, startPosition_;
    QSize startSize_;
};

// A single follower means at most one fallback move or resize runs at a time.
PointerFollower& Follower() {
    static PointerFollower follower;
    return follower;
}

// A press handled after its release was dispatched (a quick click, a loaded machine) starts
// nothing: the follower would take the next gesture's moves from this stale press.
bool LeftButtonStillDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

}  // namespace

// Later pieces overwrite earlier ones. The centre is stretched over everything, then the sides and
// bottom, then the top across the full width over the sides' ends, then the corners, then the
// title. The black fill shows wherever no piece covers.
QImage ComposeFrame(const FramePieces& p, int w, int h) {
    if (w <= 0 || h <= 0) return {};
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    DrawOpaque(painter, QPoint(0, 0), Stretched(p.centre, w, h));
    DrawOpaque(painter, QPoint(0, 0), Stretched(p.left, p.left.width(), h));
    DrawOpaque(painter, QPoint(w - p.right.width(), 0), Stretched(p.right, p.right.width(), h));
    DrawOpaque(painter, QPoint(0, h - p.bottom.height()),
               Stretched(p.bottom, w, p.bottom.height()));
    DrawOpaque(painter, QPoint(0, 0), Stretched(p.top, w, p.top.height()));
    DrawOpaque(painter, QPoint(0, 0), p.topLeft);
    DrawOpaque(painter, QPoint(w - p.topRight.width(), 0), p.topRight);
    DrawOpaque(painter, QPoint(0, h - p.bottomLeft.height()), p.bottomLeft);
    DrawOpaque(painter, QPoint(w - p.bottomRight.width(), h - p.bottomRight.height()),
               p.bottomRight);
    DrawOpaque(painter,
               QPoint(FrameTitleX(w, p.topRight.width(), p.title.width(), p.topLeft.width()), 0),
               p.title);
    return picture;
}

// For example, width 400, top-right 20, title 100 and top-left 30 give 190 - 50 + 30 = 170.
int FrameTitleX(int width, int topRightWidth, int titleWidth, int topLeftWidth) {
    return (width - topRightWidth) / 2 - titleWidth / 2 + topLeftWidth;
}

// For example, a 100x100 bitmap in a 250x120 client gives x 0, 100, 200 times y 0, 100: six tiles,
// column by column. An empty bitmap gives no tiles, because its zero step would never advance.
std::vector<QPoint> BackgroundTiles(QSize bitmap, QSize client) {
    std::vector<QPoint> tiles;
    if (bitmap.isEmpty()) return tiles;
    for (int x = 0; x < client.width(); x += bitmap.width()) {
        for (int y = 0; y < client.height(); y += bitmap.height()) tiles.emplace_back(x, y);
    }
    return tiles;
}

FramePieces FramePiecesOfRow(int n) {
    const WindowSkinRecord& r = windows[n];
    return {GadgetImage(r.TopLeft),    GadgetImage(r.TopEdge),     GadgetImage(r.TopRight),
            GadgetImage(r.LeftEdge),   GadgetImage(r.RightEdge),   GadgetImage(r.BottomLeft),
            GadgetImage(r.BottomEdge), GadgetImage(r.BottomRight), GadgetImage(r.Centre),
            GadgetImage(r.TitleImage)};
}

// Every window except the main one is owned by the main window when that is open; otherwise its
// window record owns it. The window is resized before centring, so centring uses the final size.
// It is registered before the background is set, because installing a background needs the window
// record. It is shown unless the hidden flag is set.
QWidget* OpenSkinWindow(int n) {
    if (n < 0 || n >= kTableRows) return nullptr;
    WindowSkinRecord& row = windows[n];
    QWidget* owner = n == numbers::kMainWindow ? nullptr : ui::WindowByNumber(numbers::kMainWindow);
    // The unique_ptr holds an ownerless window until its record takes it over.
    std::unique_ptr<QWidget> ownerless;
    QWidget* window = nullptr;
    if (owner) {
        window = new QWidget(owner, FlagsOf(row.OpenFlags));  // the owner destroys it
    } else {
        ownerless = std::make_unique<QWidget>(nullptr, FlagsOf(row.OpenFlags));
        window = ownerless.get();
    }
    window->setWindowTitle(QString::fromStdString(row.Title));
    window->resize(row.Width, row.Height);
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    Centre(window, row.OpenFlags);
    if (ownerless) {
        ui::AdoptWindow(n, std::move(ownerless));  // its record owns it
    } else {
        ui::RegisterWindow(n, window);
    }
    // Handle is set before SkinWindowPaint, which finds the window through it.
    row.Handle = window;
    if (n == numbers::kMainWindow) {
        SetWindowBackground(window, ImageWithStrip(row.BackgroundImage, kMainTitleImage, 0), true);
    } else if (n == numbers::kInfoWindow) {
        SetWindowBackground(
            window, ImageWithStrip(row.BackgroundImage, kInfoStripImage, kInfoStripY), true);
    } else if (row.BackgroundImage) {
        SetWindowBackground(window, GadgetImage(row.BackgroundImage), true);
    } else if (row.Centre) {
        SkinWindowPaint(n);
    }
    if (!(row.OpenFlags & kOpenHidden)) window->show();
    return window;
}

void CloseSkinWindows() { ui::CloseWindowRecords(); }

void ResetSkinWindows() {
    CloseSkinWindows();
    // Stopping the follower drops any fallback gesture still holding a window.
    Follower().Stop();
}

namespace {

// Installs `bitmap`, or the composed image of row `composedRow` when that is set, as the
// background of a numbered window: the window number + 1, or 0 when the window has no number.
int InstallBackground(QWidget* window, const QImage& bitmap, int composedRow, bool redraw) {
    // The first install creates the slot, hooks the shared painter and marks the window opaque;
    // later installs reuse them. The bitmap is dropped when a row is used, so the picture has one
    // holder. repaint() redraws at once rather than queuing the redraw.
    ui::WindowRecord* record = ui::WindowRecordOf(window);
    if (!record) return 0;
    Background* background = BackgroundOf(record);
    if (!background) {
        auto made = std::make_unique<Background>();
        background = made.get();
        record->Slot = std::move(made);
        window->installEventFilter(&Painter());
        window->setAttribute(Qt::WA_OpaquePaintEvent);  // nothing but the painter fills it
    }
    background->composedRow = composedRow;
    background->bitmap = composedRow >= 0 ? QImage() : bitmap;
    background->scaled = QImage();
    background->scaledFor = 0;
    if (redraw) window->repaint();
    return ui::WindowNumberOf(window) + 1;
}

}  // namespace

int SetWindowBackground(QWidget* window, const QImage& bitmap, bool redraw) {
    // A null window or a null picture changes nothing.
    if (!window || bitmap.isNull()) return 0;
    return InstallBackground(window, bitmap, -1, redraw);
}

int SetWindowBackgroundColour(QWidget* window, int colourRef) {
    QImage bitmap(kColourBitmapPx, kColourBitmapPx, QImage::Format_RGB32);
    bitmap.fill(ColourFromRef(colourRef));
    return SetWindowBackground(window, bitmap, true);
}

int BackgroundEntryCount() {
    int count = 0;
    // This counts the window numbers whose record holds a background.
    for (int n = 0; n < ui::kWindowNumbers; ++n) {
        if (BackgroundOf(ui::WindowRecordByNumber(n))) ++count;
    }
    return count;
}

QImage WindowBackground(const QWidget* window) {
    const Background* background = BackgroundOf(window);
    // The unscaled picture is returned: the row's composition for frame-built windows.
    return background ? background->Picture() : QImage();
}

int SkinWindowPaint(int n) {
    if (n < 0 || n >= kTableRows) return 0;
    WindowSkinRecord& row = windows[n];
    QWidget* window = row.Handle.data();
    // A row without an open window, or a window of zero size, gives 0.
    if (!window || window->width() == 0 || window->height() == 0) return 0;
    // The same size composes the same picture. Installing it again would repaint the window,
    // and every repaint asks for a composition again: keep what is there.
    const Background* background = BackgroundOf(window);
    if (background && background->composedRow == n && !row.Composed.isNull() &&
        row.Composed.size() == window->size()) {
        return ui::WindowNumberOf(window) + 1;
    }
    QImage composed = ComposeFrame(FramePiecesOfRow(n), window->width(), window->height());
    // ComposeFrame fails only for a non-positive size, which is checked above, so a null result
    // leaves the old background in place.
    if (composed.isNull()) return 0;
    row.Composed = std::move(composed);
    return InstallBackground(window, {}, n, true);
}

void StartWindowMove(QWidget* window, QPoint pressPoint) {
    // The system move is tried first, and the follower is used only when it is refused. The
    // follower compares global pointer positions with `pressPoint`, so that point must be in
    // global coordinates.
    if (!window || !LeftButtonStillDown()) return;
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove()) return;
    Follower().Start(window, pressPoint, false);
}

void StartWindowResize(QWidget* window, QPoint pressPoint) {
    if (!window || !LeftButtonStillDown()) return;
    QWindow* handle = window->windowHandle();
    // A resize always drags the bottom-right corner.
    if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
    Follower().Start(window, pressPoint, true);
}

// Only follower gestures count as active; system moves and resizes are not tracked.
bool WindowGestureActive() { return Follower().Active(); }

}  // namespace gadgets
