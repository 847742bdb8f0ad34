// Horizontal and vertical sliders: composing, pointer handling and values.
#include "gadgets/trackbars.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "gadgets/GadgetHome.h"
#include "gadgets/ImageControl.h"
#include "gadgets/TrackbarProc.h"

namespace gadgets {

// A non-positive size gives a null image, which ComposeSlider then returns as null.
QImage ColourBox(int width, int height, int colourRef) {
    if (width <= 0 || height <= 0) return {};
    QImage box(width, height, QImage::Format_RGB32);
    box.fill(ColourFromRef(colourRef));
    return box;
}

// The thumb is copied with Source composition, so its pixels replace the track's. Position is x
// when horizontal and y when vertical, and the other coordinate is 0. A null thumb leaves the bare
// track.
QImage ComposeSlider(const QImage& track, const QImage& thumb, int position, bool horizontal) {
    if (track.isNull()) return {};
    QImage picture = track.convertToFormat(QImage::Format_RGB32);
    if (!thumb.isNull()) {
        QPainter painter(&picture);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(horizontal ? QPoint(position, 0) : QPoint(0, position), thumb);
    }
    return picture;
}

// For example, with travel 100 and thumb 20: offset 85 (> 80) gives 100, offset 80 gives 80, and
// offset -3 gives 0.
int HSliderPressPosition(int offset, int travel, int thumbWidth) {
    if (offset < 0) return 0;
    // A press within the last thumb width draws the thumb at the very end of the travel.
    if (offset > travel - thumbWidth) return travel;
    return offset;
}

// For example, with height 100 and thumb 20, offset 95 gives 80. A thumb taller than the control
// pins every press to 0.
int VSliderPressPosition(int offset, int height, int thumbHeight) {
    return std::clamp(offset, 0, std::max(0, height - thumbHeight));
}

// This is a two-state handler. While idle, only a left press inside the control starts a drag.
// While dragging, a release ends it and any other message with a new x moves the thumb. The press
// paints the pressed thumb but sets neither Position nor Value; only moves do.
void HSliderHandle(SliderRecord& s, ProcMessage message, QPoint cursor, const WindowRect& control,
                   const PaintRequest& paint) {
    if (s.Dragging) {
        if (message == ProcMessage::LeftUp) {
            s.Dragging = 0;
            ReleasePointerConfinement();
            // Resetting to -1 makes the first move of the next drag always count.
            s.LastCursorX = -1;
            paint(s.Position, kPaintNormal);
        } else if (cursor.x() != s.LastCursorX) {
            s.LastCursorX = cursor.x();
            s.Position = cursor.x() - s.DragOriginX;
            s.Value = PixelsToValue(s.Position, s.Width, s.Minimum, s.Maximum);
            // The picture handed to the control arrives here as SetImage during a paint. Painting
            // again from it would start a paint inside a paint, so only the state is updated.
            if (message != ProcMessage::SetImage) paint(s.Position, kPaintPressed);
        }
        return;
    }
    if (message != ProcMessage::LeftDown || !InsideExclusive(control, cursor)) return;
    s.Dragging = 1;
    WindowRect shrunk = control;
    // Confinement keeps the pointer half a thumb inside each end, and the drag origin is that
    // inner left edge. Position is therefore the cursor x minus the inner left edge.
    shrunk.left += s.ThumbWidth / 2;
    shrunk.right -= s.ThumbWidth / 2;
    s.DragOriginX = shrunk.left;
    ConfinePointer(shrunk);
    paint(HSliderPressPosition(cursor.x() - s.DragOriginX, s.Width, s.ThumbWidth), kPaintPressed);
}

// Unlike the horizontal handler, a release is acted on even when no drag is under way. Value is
// never stored here; VSliderGetValue derives it from Position.
void VSliderHandle(SliderRecord& s, ProcMessage message, QPoint cursor, const WindowRect& control,
                   const PaintRequest& paint) {
    if (message == ProcMessage::LeftUp) {  // handled whether dragging or not
        s.Dragging = 0;
        ReleasePointerConfinement();
        s.LastCursorY = -1;
        paint(s.Position, kPaintNormal);
        return;
    }
    if (s.Dragging) {
        if (cursor.y() != s.LastCursorY) {
            s.LastCursorY = cursor.y();
            // There is no clamp here: the travel is bounded only by the confinement set at the
            // press.
            s.Position = cursor.y() - s.DragOriginY;
            if (message != ProcMessage::SetImage) paint(s.Position, kPaintPressed);
        }
        return;
    }
    if (message != ProcMessage::LeftDown || !InsideExclusive(control, cursor)) return;
    s.Dragging = 1;
    WindowRect shrunk = control;
    shrunk.top += s.ThumbHeight / 2;
    shrunk.bottom -= s.ThumbHeight / 2;
    s.DragOriginY = shrunk.top;
    ConfinePointer(shrunk);
    paint(VSliderPressPosition(cursor.y() - s.DragOriginY, s.Height, s.ThumbHeight),
          kPaintPressed);
}

namespace {

// SliderProc finds the slider's record from the control and dispatches on the horizontal flag.
// Afterwards it tells the control whether to keep confining the pointer, according to whether a
// drag is still under way.
class SliderProc : public PointerProc {
public:
    using PointerProc::PointerProc;

private:
    void Handle(QObject* control, ProcMessage message, QPoint cursor) override {
        SliderRecord* s = RecordOfControl<SliderRecord>(control);
        if (!s) return;
        auto* image = static_cast<ImageControl*>(control);
        const int gadget = s->Gadget;
        // The callback captures the gadget number, not the record, and SliderPaint looks the
        // record up again.
        const PaintRequest paint = [gadget](int position, int mode) {
            SliderPaint(gadget, position, mode);
        };
        if (s->Flags & kSliderHorizontal) {
            HSliderHandle(*s, message, cursor, WindowRectOf(image), paint);
        } else {
            VSliderHandle(*s, message, cursor, WindowRectOf(image), paint);
        }
        image->SetConfining(s->Dragging);
    }
};

}  // namespace

// A colour-track slider uses its pressed or normal colour. The pressed track image is used only
// when pressed and flagged. Any other case uses the normal track image. The painted position and
// mode are recorded so HSliderSetValue can skip identical repaints. The result is 1 even if the
// picture came out null.
int SliderPaint(int gadget, int position, int mode) {
    SliderRecord* s = SliderList.Find(gadget);
    if (!s) return 0;
    s->Composed = QImage();
    QImage track;
    const bool pressed = mode == kPaintPressed;
    if (s->Flags & kSliderColourTrack) {
        track = ColourBox(s->Width, s->Height, pressed ? s->PressedTrackColour : s->TrackColour);
    } else if (pressed && (s->Flags & kSliderPressedTrack)) {
        track = GadgetImage(s->PressedTrackImage);
    } else {
        track = GadgetImage(s->TrackImage);
    }
    s->Composed = ComposeSlider(track, GadgetImage(s->ThumbImage), position,
                                (s->Flags & kSliderHorizontal) != 0);
    s->PaintedPosition = position;
    s->PaintedMode = mode;
    if (ImageControl* control = ImageControlOf(gadget)) control->SetImage(s->Composed);
    return 1;
}

// The travel is the track width less the thumb width. Value starts at the minimum while the thumb
// is first painted at 0. The event filter is installed only after that first paint.
QWidget* HSliderCreate(QWidget* parent, int gadget, int x, int y, int min, int max, int track,
                       int thumb, int flags, int pressedTrack) {
    const QImage& trackImage = GadgetImage(track);
    const QImage& thumbImage = GadgetImage(thumb);
    SliderRecord record;
    record.Gadget = gadget;
    record.TrackImage = track;
    record.ThumbImage = thumb;
    record.Minimum = min;
    record.Maximum = max;
    record.Value = min;
    record.Width = trackImage.width() - thumbImage.width();
    record.ThumbWidth = thumbImage.width();
    record.Flags = flags | kSliderHorizontal;
    if (flags & kSliderPressedTrack) record.PressedTrackImage = pressedTrack;
    SliderRecord& stored = SliderList.InsertFront(std::move(record));
    ImageControl* control = CreateImageControl(parent, gadget, x, y, trackImage.width(),
                                               trackImage.height(), trackImage);
    AttachRecord(stored, control);
    SliderPaint(gadget, 0, kPaintNormal);
    control->installEventFilter(new SliderProc(control));
    return control;
}

int HSliderSetValue(int gadget, int value) {
    SliderRecord* s = SliderList.Find(gadget);
    if (!s) return 0;
    // Value is clamped to the range. Position is computed from the unclamped value and then held
    // within 0..Width.
    s->Value = ClampToRange(value, s->Minimum, s->Maximum);
    s->Position = std::clamp(ValueToPixels(value, s->Width, s->Minimum, s->Maximum), 0,
                             std::max(0, s->Width));
    // The player sets the position slider every pass; its thumb moves a pixel now and then.
    if (s->Position == s->PaintedPosition && s->PaintedMode == kPaintNormal && !s->Composed.isNull())
        return 1;
    return SliderPaint(gadget, s->Position, kPaintNormal);
}

int HSliderGetValue(int gadget) {
    SliderRecord* s = SliderList.Find(gadget);
    return s ? s->Value : 0;
}

QWidget* VSliderCreate(QWidget* parent, int gadget, int x, int y, int width, int height,
                       int trackColour, int pressedTrackColour, int min, int max, int thumb,
                       int flags) {
    // In this branch only the geometry changes: the colours, range, thumb and picture stay as they
    // were, and nothing is repainted.
    if (SliderRecord* existing = SliderList.Find(gadget)) {
        QWidget* control = GadgetWidget(gadget);
        if (control) control->setGeometry(x, y, width, height);
        existing->X = x;
        existing->Y = y;
        existing->Width = width;
        existing->Height = height;
        return control;
    }
    SliderRecord record;
    record.Gadget = gadget;
    record.ThumbImage = thumb;
    record.TrackColour = trackColour;
    record.PressedTrackColour = pressedTrackColour;
    record.Minimum = min;
    record.Maximum = max;
    record.X = x;
    record.Y = y;
    record.Width = width;
    record.Height = height;
    record.ThumbHeight = GadgetImage(thumb).height();
    // These forced flags make SliderPaint always build the track from the two colours.
    record.Flags = flags | kSliderVertical | kSliderColourTrack;
    SliderRecord& stored = SliderList.InsertFront(std::move(record));
    // The control starts without a picture; its first picture is drawn by the SliderPaint call
    // below.
    ImageControl* control = CreateImageControl(parent, gadget, x, y, width, height);
    AttachRecord(stored, control);
    SliderPaint(gadget, 0, kPaintNormal);
    control->installEventFilter(new SliderProc(control));
    return control;
}

int VSliderSetValue(int gadget, int value) {
    SliderRecord* s = SliderList.Find(gadget);
    if (!s) return 0;
    // No lower clamp: only the end of the travel is guarded.
    s->Position = std::min(ValueToPixels(value, s->Height, s->Minimum, s->Maximum),
                           s->Height - s->ThumbHeight);
    return SliderPaint(gadget, s->Position, kPaintNormal);
}

int VSliderGetValue(int gadget) {
    SliderRecord* s = SliderList.Find(gadget);
    // Because the value is derived from Position, it reflects both drags and set values.
    return s ? PixelsToValue(s->Position, s->Height, s->Minimum, s->Maximum) : 0;
}

int VSliderDragEndValue(int gadget) {
    SliderRecord* s = SliderList.Find(gadget);
    if (!s) return 0;
    // For example, height 100 and thumb 20 give end pixel 79. A thumb at least as tall as the
    // control gives 0.
    const int end = std::max(0, s->Height - s->ThumbHeight - 1);
    return PixelsToValue(end, s->Height, s->Minimum, s->Maximum);
}

}  // namespace gadgets
