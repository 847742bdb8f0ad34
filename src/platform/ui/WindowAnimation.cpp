// Rolling, sliding and fading windows frame by frame through a visible region or opacity.
#include "WindowAnimation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegion>
#include <QWidget>

#include "Application.h"

namespace ui {
namespace {

constexpr int kFrameMs = 10;

bool Shows(WindowEffect effect) {
    return effect == WindowEffect::RollDown || effect == WindowEffect::SlideInLeftward ||
           effect == WindowEffect::SlideInRightward || effect == WindowEffect::FadeIn;
}

// The part of a w x h window in view when `done` (0..1) of the animation has passed.
QRegion VisiblePart(WindowEffect effect, int width, int height, double done) {
    const int rows = static_cast<int>(height * done);
    const int columns = static_cast<int>(width * done);
    switch (effect) {
        case WindowEffect::RollDown: return QRegion(0, 0, width, rows);
        case WindowEffect::RollUp: return QRegion(0, 0, width, height - rows);
        case WindowEffect::SlideInLeftward: return QRegion(width - columns, 0, columns, height);
        case WindowEffect::SlideOutRightward: return QRegion(columns, 0, width - columns, height);
        case WindowEffect::SlideInRightward: return QRegion(0, 0, columns, height);
        case WindowEffect::SlideOutLeftward: return QRegion(0, 0, width - columns, height);
        default: return QRegion(0, 0, width, height);
    }
}

void ShowFrame(QWidget* window, WindowEffect effect, double done) {
    if (effect == WindowEffect::FadeIn) {
        window->setWindowOpacity(done);
    } else if (effect == WindowEffect::FadeOut) {
        window->setWindowOpacity(1.0 - done);
    } else {
        QRegion part = VisiblePart(effect, window->width(), window->height(), done);
        // An empty mask would mean "no mask": keep one pixel row out of view instead.
        window->setMask(part.isEmpty() ? QRegion(0, 0, 1, 1) : part);
    }
    window->repaint();
    QCoreApplication::processEvents();
}

void Finish(QWidget* window, bool show) {
    window->clearMask();
    window->setWindowOpacity(1.0);
    if (!show) window->hide();
}

}  // namespace

void AnimateWindow(QWidget* window, int durationMs, WindowEffect effect) {
    if (!window) return;
    const bool show = Shows(effect);
    if (window->isVisible() == show) return;
    const int duration = AnimationDelayMs(durationMs);
    if (show) {
        ShowFrame(window, effect, 0.0);
        window->show();
        if (effect == WindowEffect::FadeIn) window->activateWindow();
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration) {
        ShowFrame(window, effect, static_cast<double>(clock.elapsed()) / duration);
        Delay(kFrameMs);
    }
    Finish(window, show);
}

}  // namespace ui
