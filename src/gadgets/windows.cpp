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
#include <array>
#include <memory>

#include "core/GadgetNumbers.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "platform/ui/Windows.h"

namespace gadgets {
namespace {

constexpr int kMainTitleImage = 95;   // drawn over the main window's background at (0, 0)
constexpr int kInfoStripImage = 103;  // drawn over the info window's background at (0, 47)
constexpr int kInfoStripY = 47;
constexpr int kColourBitmapPx = 100;
constexpr unsigned kStyleCaption = 0x00C00000;

void DrawOpaque(QPainter& painter, QPoint at, const QImage& piece) {
    if (!piece.isNull()) painter.drawImage(at, piece);
}

QImage Stretched(const QImage& piece, int width, int height) {
    if (piece.isNull() || width <= 0 || height <= 0) return {};
    return piece.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// --- Background service ---------------------------------------------------------------------

struct BackgroundEntry {
    QPointer<QWidget> window;
    bool hooked = false;  // the painter watches the window
    QImage bitmap;
    QImage shown;  // bitmap repeated by whole pixels for shownScale
    int shownScale = 0;
    int width = 0, height = 0;
};

std::vector<BackgroundEntry>& Entries() {
    static std::vector<BackgroundEntry> entries;
    return entries;
}

BackgroundEntry* EntryOf(const QObject* window) {
    for (BackgroundEntry& entry : Entries()) {
        if (entry.window == window) return &entry;
    }
    return nullptr;
}

const QImage& Shown(BackgroundEntry& entry, int scale) {
    if (scale != entry.shownScale) {
        entry.shown = ScaleWhole(entry.bitmap, scale);
        entry.shownScale = scale;
    }
    return entry.shown;
}

// Paints a window's background under everything else it paints; never takes an event.
class BackgroundPainter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        BackgroundEntry* entry = EntryOf(watched);
        if (!entry || entry->bitmap.isNull()) return false;
        auto* window = static_cast<QWidget*>(watched);
        QPainter painter(window);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage& shown = Shown(*entry, PainterScale(painter));
        for (QPoint tile : BackgroundTiles(entry->bitmap.size(), window->size())) {
            painter.drawImage(tile, shown);
        }
        return false;
    }
};

BackgroundPainter& Painter() {
    static BackgroundPainter painter;
    return painter;
}

// --- Windows ----------------------------------------------------------------------------------

// Windows without an owner; owned windows belong to their owner.
std::array<std::unique_ptr<QWidget>, kTableRows>& OwnerlessWindows() {
    static std::array<std::unique_ptr<QWidget>, kTableRows> windows;
    return windows;
}

Qt::WindowFlags FlagsOf(unsigned openFlags) {
    const unsigned style = openFlags & kOpenStyleMask;
    if (style & kStyleBorderlessPopup) return Qt::Window | Qt::FramelessWindowHint;
    if (style == 0 || (style & kStyleCaption)) {
        return Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
               Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint;
    }
    return Qt::Window;
}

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

PointerFollower& Follower() {
    static PointerFollower follower;
    return follower;
}

// A press handled after its release was dispatched (a quick click, a loaded machine) starts
// nothing: the follower would take the next gesture's moves from this stale press.
bool LeftButtonStillDown() { return QGuiApplication::mouseButtons() & Qt::LeftButton; }

}  // namespace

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

int FrameTitleX(int width, int topRightWidth, int titleWidth, int topLeftWidth) {
    return (width - topRightWidth) / 2 - titleWidth / 2 + topLeftWidth;
}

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

QWidget* OpenSkinWindow(int n) {
    if (n < 0 || n >= kTableRows) return nullptr;
    WindowSkinRecord& row = windows[n];
    QWidget* owner = n == numbers::kMainWindow ? nullptr : ui::WindowByNumber(numbers::kMainWindow);
    QWidget* window = nullptr;
    if (owner) {
        window = new QWidget(owner, FlagsOf(row.OpenFlags));  // the owner destroys it
    } else {
        OwnerlessWindows()[n] = std::make_unique<QWidget>(nullptr, FlagsOf(row.OpenFlags));
        window = OwnerlessWindows()[n].get();
    }
    window->setWindowTitle(QString::fromStdString(row.Title));
    window->resize(row.Width, row.Height);
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    Centre(window, row.OpenFlags);
    ui::RegisterWindow(n, window);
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

void CloseSkinWindows() {
    for (std::unique_ptr<QWidget>& window : OwnerlessWindows()) window.reset();
}

void ResetSkinWindows() {
    CloseSkinWindows();
    Entries().clear();
    Follower().Stop();
}

int SetWindowBackground(QWidget* window, const QImage& bitmap, bool redraw) {
    if (!window || bitmap.isNull()) return 0;
    BackgroundEntry* entry = EntryOf(window);
    if (!entry) {
        Entries().emplace_back();
        entry = &Entries().back();
    }
    entry->bitmap = QImage();
    entry->width = bitmap.width();
    entry->height = bitmap.height();
    entry->window = window;
    if (!entry->hooked) {
        window->installEventFilter(&Painter());
        window->setAttribute(Qt::WA_OpaquePaintEvent);  // nothing but the painter fills it
        entry->hooked = true;
    }
    entry->bitmap = bitmap;
    entry->shownScale = 0;
    if (redraw) window->repaint();
    return static_cast<int>(entry - Entries().data()) + 1;
}

int SetWindowBackgroundColour(QWidget* window, int colourRef) {
    QImage bitmap(kColourBitmapPx, kColourBitmapPx, QImage::Format_RGB32);
    bitmap.fill(ColourFromRef(colourRef));
    return SetWindowBackground(window, bitmap, true);
}

int BackgroundEntryCount() { return static_cast<int>(Entries().size()); }

QImage WindowBackground(const QWidget* window) {
    const BackgroundEntry* entry = EntryOf(window);
    return entry ? entry->bitmap : QImage();
}

int SkinWindowPaint(int n) {
    if (n < 0 || n >= kTableRows) return 0;
    WindowSkinRecord& row = windows[n];
    QWidget* window = row.Handle.data();
    if (!window || window->width() == 0 || window->height() == 0) return 0;
    // The same size composes the same picture. Installing it again would repaint the window,
    // and every repaint asks for a composition again: keep what is there.
    const BackgroundEntry* entry = EntryOf(window);
    if (entry && !row.Composed.isNull() && row.Composed.size() == window->size() &&
        entry->bitmap.cacheKey() == row.Composed.cacheKey()) {
        return static_cast<int>(entry - Entries().data()) + 1;
    }
    row.Composed = ComposeFrame(FramePiecesOfRow(n), window->width(), window->height());
    return SetWindowBackground(window, row.Composed, true);
}

void StartWindowMove(QWidget* window, QPoint pressPoint) {
    if (!window || !LeftButtonStillDown()) return;
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemMove()) return;
    Follower().Start(window, pressPoint, false);
}

void StartWindowResize(QWidget* window, QPoint pressPoint) {
    if (!window || !LeftButtonStillDown()) return;
    QWindow* handle = window->windowHandle();
    if (handle && handle->startSystemResize(Qt::BottomEdge | Qt::RightEdge)) return;
    Follower().Start(window, pressPoint, true);
}

bool WindowGestureActive() { return Follower().Active(); }

}  // namespace gadgets
