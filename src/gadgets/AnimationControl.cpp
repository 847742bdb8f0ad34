// The animation control's widget, and its clips decoded once with the background see-through.
#include "gadgets/AnimationControl.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "gadgets/GadgetHome.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/WholePixels.h"
#include "skin/AviClip.h"
#include "skin/Resources.h"

namespace gadgets {
namespace {

constexpr int kMinimumFrameMs = 1;

struct PreparedClip {
    int frameMs = 0;
    std::vector<QImage> frames;
};

std::optional<ClipFrames> EmbeddedClip(int clip) {
    std::optional<skin::AviClip> read = skin::ReadAviClip(skin::AviClipData(clip));
    if (!read) return std::nullopt;
    return ClipFrames{static_cast<int>(std::lround(read->frameMs)), std::move(read->frames)};
}

struct ClipCache {
    ClipSource source;
    std::map<int, std::shared_ptr<const PreparedClip>> clips;
};

ClipCache& Clips() {
    static ClipCache cache;
    return cache;
}

// Pixels of the clip's background colour become transparent in every frame.
PreparedClip Prepare(const ClipFrames& clip) {
    PreparedClip prepared;
    prepared.frameMs = std::max(kMinimumFrameMs, clip.frameMs);
    if (clip.frames.empty() || clip.frames.front().isNull()) return prepared;
    const QRgb key = clip.frames.front().pixel(0, 0) | 0xff000000u;
    for (const QImage& frame : clip.frames) {
        QImage keyed = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < keyed.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
            for (int x = 0; x < keyed.width(); ++x) {
                line[x] = (line[x] | 0xff000000u) == key ? 0u : (line[x] | 0xff000000u);
            }
        }
        prepared.frames.push_back(std::move(keyed));
    }
    return prepared;
}

std::shared_ptr<const PreparedClip> PreparedOf(int clip) {
    ClipCache& cache = Clips();
    const auto found = cache.clips.find(clip);
    if (found != cache.clips.end()) return found->second;
    const std::optional<ClipFrames> read = cache.source ? cache.source(clip) : EmbeddedClip(clip);
    return cache.clips[clip] =
               std::make_shared<const PreparedClip>(read ? Prepare(*read) : PreparedClip{});
}

// A control whose frames the loop advances falls back to its own timer this long after the
// pass it expected: a timer that fires at the same moment as the pass is no loss.
constexpr qint64 kPassGraceMs = 5;

qint64 NowMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

class AnimationWidget;

std::vector<AnimationWidget*>& LiveAnimations() {
    static std::vector<AnimationWidget*> live;
    return live;
}

// Frames are due at fixed steps from the start of the clip; each is shown in turn, never
// skipped, whether the control's timer or a pass of the loop finds it due.
class AnimationWidget : public QWidget {
public:
    explicit AnimationWidget(QWidget* parent) : QWidget(parent), timer_(this) {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            armedAt_ = -1;
            ShowNextFrame(NowMs());
            ArmTimer(nextFrameAt_);
        });
        LiveAnimations().push_back(this);
    }
    ~AnimationWidget() override { std::erase(LiveAnimations(), this); }
    AnimationWidget(const AnimationWidget&) = delete;
    AnimationWidget& operator=(const AnimationWidget&) = delete;

    int Play(int clip) {
        timer_.stop();
        armedAt_ = -1;
        clip_ = 0;
        frame_ = 0;
        shown_.reset();
        std::shared_ptr<const PreparedClip> prepared = PreparedOf(clip);
        if (!prepared->frames.empty()) {
            clip_ = clip;
            shown_ = std::move(prepared);
            if (Animated()) {
                nextFrameAt_ = NowMs() + shown_->frameMs;
                ArmTimer(nextFrameAt_);
            }
        }
        update();
        return clip_ != 0 ? 1 : 0;
    }

    // A pass of the loop: shows the frame that is due, and keeps the timer from waking the
    // thread before the next pass, `nextPassMs` from now.
    void Pace(qint64 now, int nextPassMs) {
        if (!Animated()) return;
        if (now >= nextFrameAt_) ShowNextFrame(now);
        ArmTimer(std::max(nextFrameAt_, now + nextPassMs + kPassGraceMs));
    }

    int Clip() const { return clip_; }
    int Frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!shown_) return;
        const QImage& frame = shown_->frames[static_cast<size_t>(frame_)];
        QPainter painter(this);
        DrawWhole(painter, QPoint((width() - frame.width()) / 2, (height() - frame.height()) / 2),
                  frame);
    }

private:
    bool Animated() const { return shown_ && shown_->frames.size() > 1; }

    void ShowNextFrame(qint64 now) {
        if (!Animated()) return;
        frame_ = (frame_ + 1) % static_cast<int>(shown_->frames.size());
        nextFrameAt_ += shown_->frameMs;
        // After a stall the steps start again from now rather than catching up in a burst.
        if (nextFrameAt_ <= now) nextFrameAt_ = now + shown_->frameMs;
        update();
    }

    void ArmTimer(qint64 at) {
        if (at == armedAt_ && timer_.isActive()) return;
        armedAt_ = at;
        timer_.start(static_cast<int>(std::max<qint64>(0, at - NowMs())));
    }

    QTimer timer_;
    std::shared_ptr<const PreparedClip> shown_;  // shared with the clip cache
    int clip_ = 0;
    int frame_ = 0;
    qint64 nextFrameAt_ = 0;  // ms on NowMs()'s clock
    qint64 armedAt_ = -1;     // when the timer fires, -1 when it is not set
};

AnimationWidget* AnimationOf(int gadget) {
    return dynamic_cast<AnimationWidget*>(GadgetWidget(gadget));
}

}  // namespace

void SetClipSource(ClipSource source) {
    Clips().source = std::move(source);
    Clips().clips.clear();
}

const std::vector<QImage>& PreparedClipFrames(int clip) { return PreparedOf(clip)->frames; }

QWidget* AnimationCreate(QWidget* parent, int gadget, int x, int y, int width, int height) {
    auto* control = new AnimationWidget(parent);
    control->setGeometry(x, y, width, height);
    RegisterControl(gadget, control, GadgetKind::Animation);
    control->show();
    return control;
}

int AnimationPlayClip(int gadget, int clip) {
    AnimationWidget* control = AnimationOf(gadget);
    return control ? control->Play(clip) : 0;
}

int AnimationClip(int gadget) {
    const AnimationWidget* control = AnimationOf(gadget);
    return control ? control->Clip() : 0;
}

void AdvanceAnimationFrames(int nextPassMs) {
    const qint64 now = NowMs();
    for (AnimationWidget* animation : LiveAnimations()) animation->Pace(now, nextPassMs);
}

int AnimationFrame(int gadget) {
    const AnimationWidget* control = AnimationOf(gadget);
    return control ? control->Frame() : 0;
}

}  // namespace gadgets
