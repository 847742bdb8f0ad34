// The vertical level bar (volume) and the horizontal level meters.
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "gadgets/GadgetHome.h"
#include "gadgets/ImageControl.h"
#include "gadgets/TrackbarProc.h"
#include "gadgets/trackbars.h"

namespace gadgets {
namespace {

// Only rows of this kind keep the extra value.
constexpr int kLevelKindWithExtra = 4;

// Source mode replaces the target's pixels with the piece's, alpha included, instead of blending
// them.
void DrawOpaque(QImage& target, QPoint at, const QImage& piece) {
    QPainter painter(&target);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, piece);
}

class LevelProc : public PointerProc {
public:
    using PointerProc::PointerProc;

private:
    // Runs for pointer messages on the level's control. Confinement follows the Dragging flag
    // after LevelHandle, so it starts with a press inside the control and ends on the left-button
    // release.
    void Handle(QObject* control, ProcMessage message, QPoint cursor) override {
        LevelRecord* level = RecordOfControl<LevelRecord>(control);
        if (!level) return;
        auto* image = static_cast<ImageControl*>(control);
        const int gadget = level->Gadget;
        LevelHandle(*level, message, cursor, WindowRectOf(image),
                    [gadget](int, int) { LevelPaint(gadget); });
        image->SetConfining(level->Dragging);
    }
};

}  // namespace

// Fills a vertical bar from the bottom up. Example: height 100 and level 30 copy rows 70 to 99 of
// the full picture onto rows 70 to 99 of the empty one. Other orientations, a zero level or a null
// full picture give the empty picture alone.
QImage ComposeLevel(const QImage& empty, const QImage& full, int level, int orientation) {
    if (empty.isNull()) return {};
    QImage picture = empty.convertToFormat(QImage::Format_RGB32);
    const int height = picture.height();
    if (level > 0 && !full.isNull() && orientation == kLevelVertical) {
        const QImage piece = full.copy(0, height - level, picture.width(), level);
        DrawOpaque(picture, QPoint(0, height - level), piece);
    }
    return picture;
}

// RGB32 makes every scan line a run of QRgb words, which is how ComposeMeterInto copies them.
QImage OpaqueRows(const QImage& picture) { return picture.convertToFormat(QImage::Format_RGB32); }

// The full picture drawn on black and cut or padded to `size`, so its rows line up with the empty
// picture's rows.
QImage PaintedRows(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) return {};
    QImage rows(size, QImage::Format_RGB32);
    rows.fill(Qt::black);
    DrawOpaque(rows, QPoint(0, 0), picture);
    return rows;
}

// Reuses `picture` when it already has the size and format of the empty rows, so a repaint writes
// in place. Otherwise it starts as a copy of them, and the first scanLine write detaches that copy
// from `emptyRows`. fullRows is read at the same row length, which PaintedRows provides.
void ComposeMeterInto(QImage& picture, const QImage& emptyRows, const QImage& fullRows, int level,
                      int direction) {
    if (emptyRows.isNull()) {
        picture = QImage();
        return;
    }
    if (picture.size() != emptyRows.size() || picture.format() != emptyRows.format()) {
        picture = emptyRows;
    }
    const int width = picture.width();
    const bool known = direction == kMeterFromLeft || direction == kMeterFromRight;
    // An unknown direction or a null full picture shows no fill; the level is clamped to the
    // width.
    const int filled = (known && !fullRows.isNull()) ? std::clamp(level, 0, width) : 0;
    // Example: width 100 and level 30 give full columns 70 to 99 from the right, or 0 to 29 from
    // the left. Each row is copied as empty, then full, then empty.
    const int fullFrom = direction == kMeterFromRight ? width - filled : 0;
    const int fullTo = fullFrom + filled;
    const auto bytes = [](int pixels) { return static_cast<size_t>(pixels) * sizeof(QRgb); };
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* empty = reinterpret_cast<const QRgb*>(emptyRows.constScanLine(y));
        std::memcpy(row, empty, bytes(fullFrom));
        if (filled > 0) {
            const auto* full = reinterpret_cast<const QRgb*>(fullRows.constScanLine(y));
            std::memcpy(row + fullFrom, full + fullFrom, bytes(filled));
        }
        std::memcpy(row + fullTo, empty + fullTo, bytes(width - fullTo));
    }
}

QImage ComposeMeter(const QImage& empty, const QImage& full, int level, int direction) {
    QImage picture;
    ComposeMeterInto(picture, OpaqueRows(empty), PaintedRows(full, empty.size()), level,
                     direction);
    return picture;
}

void LevelHandle(LevelRecord& r, ProcMessage message, QPoint cursor, const WindowRect& control,
                 const PaintRequest& paint) {
    // While dragging, every message moves the level except the release, which ends the drag and
    // repaints.
    if (r.Dragging) {
        if (message == ProcMessage::LeftUp) {
            r.Dragging = 0;
            ReleasePointerConfinement();
            // Minus one makes the first move of the next drag count as a change, whatever row it
            // is on.
            r.LastCursorY = -1;
            paint(0, 0);
        } else if (cursor.y() != r.LastCursorY) {
            r.LastCursorY = cursor.y();
            // Example: a bottom of 200 and a cursor y of 170 give a level of 30.
            r.Level = r.DragBottom - cursor.y();  // the confinement keeps it in 1..height
            r.Value = PixelsToValue(r.Level, r.Height, r.Minimum, r.Maximum);
            paint(0, 0);
        }
        return;
    }
    // A drag starts only on a left press strictly inside the control.
    if (message != ProcMessage::LeftDown || !InsideExclusive(control, cursor)) return;
    r.Dragging = 1;
    r.DragTop = control.top;
    r.DragBottom = control.bottom;
    ConfinePointer(control);
    r.Level = r.DragBottom - cursor.y();
    r.Value = PixelsToValue(r.Level, r.Height, r.Minimum, r.Maximum);
    paint(0, 0);
}

int LevelPaint(int gadget) {
    LevelRecord* r = LevelList.Find(gadget);
    if (!r) return 0;
    r->Composed = ComposeLevel(GadgetImage(r->EmptyImage), GadgetImage(r->FullImage), r->Level,
                               r->Orientation);
    // The composed picture is kept in the record even when no control is found, and the result is
    // 1 for any known gadget either way.
    if (ImageControl* control = ImageControlOf(gadget)) control->SetImage(r->Composed);
    return 1;
}

QWidget* LevelCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int empty,
                     int full, int kind, int extra) {
    const QImage& emptyImage = GadgetImage(empty);
    LevelRecord record;
    record.Gadget = gadget;
    record.EmptyImage = empty;
    record.FullImage = full;
    record.Minimum = min;
    record.Maximum = max;
    record.Value = min;
    record.X = x;
    record.Y = y;
    record.Width = emptyImage.width();
    record.Height = emptyImage.height();
    record.Kind = kind;
    if (kind == kLevelKindWithExtra) record.Extra = extra;
    record.Orientation = kLevelVertical;
    // The stored copy lives in the list and the control is bound to it, so LevelProc finds this
    // same record on each event.
    LevelRecord& stored = LevelList.InsertFront(std::move(record));
    ImageControl* control = CreateImageControl(parent, gadget, x, y, emptyImage.width(),
                                               emptyImage.height(), emptyImage);
    AttachRecord(stored, control);
    // Runs after the control is created and bound, so the composed picture reaches it before any
    // event arrives.
    LevelPaint(gadget);
    control->installEventFilter(new LevelProc(control));
    return control;
}

int LevelSetValue(int gadget, int value) {
    LevelRecord* r = LevelList.Find(gadget);
    if (!r) return 0;
    r->Value = ClampToRange(value, r->Minimum, r->Maximum);
    // Value is clamped to the range, but the level is taken from the unclamped value and then
    // clamped to 0..height.
    r->Level = std::clamp(ValueToPixels(value, r->Height, r->Minimum, r->Maximum), 0,
                          std::max(0, r->Height));
    return LevelPaint(gadget);
}

int LevelGetValue(int gadget) {
    LevelRecord* r = LevelList.Find(gadget);
    // Also 0 for an unknown gadget.
    return r ? r->Value : 0;
}

int MeterPaint(int gadget) {
    MeterRecord* r = MeterList.Find(gadget);
    if (!r) return 0;
    // The opaque rows are built on the first paint and kept, so later paints only copy rows.
    if (r->EmptyRows.isNull()) {
        const QImage& empty = GadgetImage(r->EmptyImage);
        r->EmptyRows = OpaqueRows(empty);
        r->FullRows = PaintedRows(GadgetImage(r->FullImage), empty.size());
    }
    if (ImageControl* control = ImageControlOf(gadget)) {
        // Composes straight into the picture the control shows, instead of building a new one.
        control->RedrawImage([r](QImage& shown) {
            ComposeMeterInto(shown, r->EmptyRows, r->FullRows, r->Level, r->Direction);
        });
    }
    // Remembered so that MeterSetValue can skip a repaint when the level has not moved.
    r->PaintedLevel = r->Level;
    return 1;
}

QWidget* MeterCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int empty,
                     int full, int direction) {
    const QImage& emptyImage = GadgetImage(empty);
    MeterRecord record;
    record.Gadget = gadget;
    record.EmptyImage = empty;
    record.FullImage = full;
    record.Minimum = min;
    record.Maximum = max;
    record.X = x;
    record.Y = y;
    record.Width = emptyImage.width();
    record.Height = emptyImage.height();
    record.Direction = direction;
    MeterRecord& stored = MeterList.InsertFront(std::move(record));
    AttachRecord(stored, CreateImageControl(parent, gadget, x, y, emptyImage.width(),
                                                emptyImage.height(), emptyImage));
    MeterPaint(gadget);
    return GadgetWidget(gadget);
}

int MeterSetValue(int gadget, int value) {
    MeterRecord* r = MeterList.Find(gadget);
    if (!r) return 0;
    // Horizontal meters measure the level against the width and cap it there; other directions
    // measure it against the height.
    if (r->Direction == kMeterFromRight || r->Direction == kMeterFromLeft) {
        r->Level = std::min(ValueToPixels(value, r->Width, r->Minimum, r->Maximum), r->Width);
    } else {
        r->Level = ValueToPixels(value, r->Height, r->Minimum, r->Maximum);
    }
    // Negative pixel counts become 0.
    r->Level = std::max(r->Level, 0);
    // The player sets both meters every pass: an unchanged level must not cost a repaint.
    if (r->Level == r->PaintedLevel) return 1;
    return MeterPaint(gadget);
}

}  // namespace gadgets
