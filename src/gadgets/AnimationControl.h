// The animation control: plays an AVI clip of the program's resources by number, in a loop.
// The clip is centred in the control. The clip's background colour (its first pixel) lets the
// window behind show through. Opening a number that is not a clip leaves the control empty.
// Policy and threads: SkinGadgets.h.
#pragma once
#include <QImage>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace gadgets {

struct ClipFrames {
    int frameMs = 0;  // time each frame is shown
    std::vector<QImage> frames;
};
// Where clips come from (tests supply their own); an empty function restores the embedded
// clips. Clears the clip cache.
using ClipSource = std::function<std::optional<ClipFrames>(int clip)>;
void SetClipSource(ClipSource source);

// Creates the control registered under `gadget`, empty.
QWidget* AnimationCreate(QWidget* parent, int gadget, int x, int y, int width, int height);
// Opens the clip and plays it in a loop; 1 when the clip exists, else 0 (the control is then
// empty).
int AnimationPlayClip(int gadget, int clip);
// The clip the control shows (0 when empty) and the index of the frame shown.
int AnimationClip(int gadget);
int AnimationFrame(int gadget);
// A pass of a loop that comes again within `nextPassMs`: every playing control shows the
// frame that is due by now, and its own timer stays quiet until after that next pass, so the
// frames land on the loop's passes instead of waking the thread between them. A frame comes
// at most one pass late, in the same order; when no pass comes, the control's timer takes
// over again (shortly after the missed pass).
void AdvanceAnimationFrames(int nextPassMs);
// The frames prepared for showing (background made transparent); an empty list for a missing
// clip. Decoded once per clip.
const std::vector<QImage>& PreparedClipFrames(int clip);

}  // namespace gadgets
