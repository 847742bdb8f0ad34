// The playlist window itself: what is built, where it goes, and how its events are handled.
#include <gtest/gtest.h>
#include <QApplication>
#include <QListView>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "PlaylistWindowFixture.h"
#include "core/GadgetNumbers.h"
#include "core/RuntimeVars.h"
#include "gadgets/Fonts.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/SkinGadgets.h"
#include "gadgets/trackbars.h"
#include "gadgets/windows.h"
#include "platform/ui/Events.h"
#include "platform/ui/Windows.h"
#include "playlist/PlaylistRows.h"
#include "playlist/_pls.h"
#include "playlist/_plsWndProc.h"

namespace plswintest {
namespace {

// Shorthand for the gadget widget with that number.
QWidget* Gadget(int number) { return gadgets::GadgetWidget(number); }

// The pointer-following gestures of the window layer are driven by pointer events on the
// application; these are sent with explicit screen positions.
void SendPointer(QWidget* target, QEvent::Type type, QPoint screen, Qt::MouseButtons held) {
    // Moves carry no button, and presses and releases report the left one. `held` is the button
    // state after the event, so a release passes Qt::NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The local position is derived from the screen position, so the two always agree.
    QMouseEvent event(type, target->mapFromGlobal(screen), screen, button, held, Qt::NoModifier);
    // sendEvent delivers synchronously to the target, ahead of anything already queued.
    QApplication::sendEvent(target, &event);
}

// Fills rows "Song 0" to "Song count-1", each with the same duration, between BeginFill and
// EndFill, after clearing the old rows.
void FillRows(int count) {
    PlaylistRowsModel& rows = PlaylistRows();
    rows.ClearRows();
    rows.BeginFill();
    for (int row = 0; row < count; ++row)
        rows.SetRow(row, "Song " + std::to_string(row), "0:01:00");
    rows.EndFill();
}

class PlaylistWindow : public PlaylistWindowTest {
protected:
    // The value the tests pass as the second argument of ScrolledTopRow.
    int DragEndValue() const {
        return gadgets::VSliderDragEndValue(numbers::kPlaylistScrollSlider);
    }

    // The highest first row for `rows` rows: the rest must fit in the list's viewport.
    int LastTopRow(int rows) const {
        // Integer division counts only whole rows. For example, a viewport 79 high with 13-pixel
        // rows fits 6, so 200 rows give 194. The max gives 0 when all rows fit.
        const int fit = list->viewport()->height() / list->sizeHintForRow(0);
        return std::max(0, rows - fit);
    }

    // Where a row is drawn, in the coordinates of the container that clips the list.
    QRect RowInContainer(int row) const {
        // visualRect is in viewport coordinates; only the top-left corner is mapped into the
        // container, and the size is kept.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QWidget* container = Gadget(numbers::kPlaylistFrame);
        return QRect(list->viewport()->mapTo(container, rect.topLeft()), rect.size());
    }

    bool RowInside(int row) const {
        // contains(QRect) holds only when the whole row lies inside, so a row clipped at all
        // counts as outside.
        return Gadget(numbers::kPlaylistFrame)->rect().contains(RowInContainer(row));
    }

    // The first and last rows a user sees whole (-1: none).
    int FirstRowInside() const {
        // Scans from the top; an empty model or no whole row gives -1.
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (RowInside(row)) return row;
        }
        return -1;
    }
    int LastRowInside() const {
        // The same scan from the bottom.
        for (int row = list->model()->rowCount() - 1; row >= 0; --row) {
            if (RowInside(row)) return row;
        }
        return -1;
    }

    // The row's text is on screen: the container as drawn shows text-coloured pixels (lighter
    // than the list's background) within the row's place.
    bool RowDrawnInside(int row) const {
        // Pending repaints are run first, so the grab shows the current scroll position.
        QApplication::processEvents();
        const QImage shown = Gadget(numbers::kPlaylistFrame)->grab().toImage();
        // The intersection keeps reads inside the image. A row wholly outside gives an empty rect,
        // so no pixel is read and the result is false.
        const QRect place = RowInContainer(row).intersected(shown.rect());
        int light = 0;
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                // A single pixel lighter than the threshold is enough to count the text as drawn.
                if (qGray(shown.pixel(x, y)) > kTextGrayAbove) ++light;
            }
        }
        return light > 0;
    }

    // Between the list's background (grey 58) and its text (grey 183).
    static constexpr int kTextGrayAbove = 150;
};

// The window is checked as built and not yet shown.
TEST_F(PlaylistWindow, BuiltHiddenFromItsLayoutRows) {
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 0);
    EXPECT_EQ(window->size(), QSize(140, 100));
    EXPECT_EQ(window->windowTitle().toStdString(), "Vesk Playlist");
    EXPECT_EQ(window->parentWidget(), main) << "owned by the main window";
    EXPECT_EQ(gadgets::WindowBackground(window).size(), QSize(140, 100));

    // The expected geometry and parent of one control.
    struct Place {
        int gadget;
        QRect geometry;
        QWidget* parent;
    };
    QWidget* container = Gadget(numbers::kPlaylistFrame);
    ASSERT_NE(container, nullptr);
    // The rows list (160x83 at -2,-2) is larger than its 119x79 container, which clips it.
    const Place places[] = {
        {numbers::kPlaylistHideButton, {127, 4, 9, 9}, window},
        {numbers::kPlaylistSearchButton, {116, 4, 9, 9}, window},
        {numbers::kPlaylistFrame, {5, 16, 119, 79}, window},
        {numbers::kPlaylistRows, {-2, -2, 160, 83}, container},
        {numbers::kPlaylistScrollSlider, {128, 16, 7, 78}, window},
    };
    // isHidden reports only explicit hiding, so it is false for these controls even while their
    // window is not visible.
    for (const Place& place : places) {
        QWidget* control = Gadget(place.gadget);
        ASSERT_NE(control, nullptr) << place.gadget;
        EXPECT_EQ(control->geometry(), place.geometry) << place.gadget;
        EXPECT_EQ(control->parentWidget(), place.parent) << place.gadget;
        EXPECT_FALSE(control->isHidden()) << place.gadget;
    }
    // Each tooltip has one space before and after its text.
    EXPECT_EQ(gadgets::TooltipText(numbers::kPlaylistHideButton), " Hide playlist window ");
    EXPECT_EQ(gadgets::TooltipText(numbers::kPlaylistSearchButton), " Search ");
    EXPECT_EQ(gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider), 0);

    EXPECT_EQ(Gadget(numbers::kPlaylistRows), list);
    EXPECT_EQ(list->model(), &PlaylistRows());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(list->acceptDrops());
    EXPECT_TRUE(list->viewport()->acceptDrops());
    // The list and its clipping container carry the same text and base colours.
    const QColor text(169, 188, 205), background(19, 70, 91);
    for (QWidget* control : {static_cast<QWidget*>(list), container}) {
        EXPECT_EQ(control->palette().color(QPalette::Text), text);
        EXPECT_EQ(control->palette().color(QPalette::Base), background);
    }
    EXPECT_EQ(list->font(), gadgets::SkinFont(0));
}

// The window is grabbed without being shown; (60,60) lies within the container, which spans x 5 to
// 123 and y 16 to 94.
TEST_F(PlaylistWindow, ListShowsOnlyInsideItsContainer) {
    const QImage background =
        gadgets::WindowBackground(window).convertToFormat(QImage::Format_RGB32);
    const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb listColour = QColor(19, 70, 91).rgb();
    // Inside the container: the empty list's background.
    EXPECT_EQ(shown.pixel(60, 60), listColour);
    // Right of the container and below it, where the larger list reaches: the window's frame.
    for (const QPoint at : {QPoint(126, 60), QPoint(60, 97)}) {
        // The frame must differ from the list colour here, or the equality below could not tell
        // clipping apart from the list showing through.
        ASSERT_NE(background.pixel(at), listColour) << at.x() << "," << at.y();
        EXPECT_EQ(shown.pixel(at), background.pixel(at)) << at.x() << "," << at.y();
    }
}

// More rows than fit, at the start size and enlarged: only the skin is drawn (no light
// toolkit scroll bar along the list's right side), and the wheel still scrolls.
TEST_F(PlaylistWindow, TheListDrawsNoToolkitScrollBar) {
    // The window is shown and exposed, and its start-up events handled, before the rows are
    // filled.
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    HandleQueuedAt({10, 10});
    FillRows(50);
    for (const QSize size : {QSize(140, 100), QSize(220, 160)}) {
        // Each resize is handled before the grab, so the controls are laid out for that size.
        window->resize(size);
        HandleQueuedAt({10, 10});
        QApplication::processEvents();
        const QImage shown = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inside = Gadget(numbers::kPlaylistFrame)->geometry();
        int light = 0;
        // A strip 21 pixels wide along the container's right edge, in window coordinates. Anything
        // greyer than 215 is lighter than the list's text.
        for (int x = inside.right() - 20; x <= inside.right(); ++x) {
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                if (qGray(shown.pixel(x, y)) > 215) ++light;
            }
        }
        EXPECT_EQ(light, 0) << size.width() << "x" << size.height();
    }
    // An angle delta of -240 is two wheel notches downward, sent straight to the viewport; the top
    // row must then be past 0.
    QWheelEvent wheel(QPointF(20, 20), QPointF(list->viewport()->mapToGlobal(QPoint(20, 20))),
                      QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(list->viewport(), &wheel);
    EXPECT_GT(PlaylistTopRow(), 0);
}

TEST_F(PlaylistWindow, ShownBesideTheMainWindowAndHiddenAtItsHeight) {
    ShowMainWindow();
    ShowPlaylistWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 1);
    // The window opens 326 pixels right of the main window, level with its top.
    EXPECT_EQ(window->pos(), QPoint(kMainAt.x() + 326, kMainAt.y()));
    EXPECT_EQ(window->size(), QSize(140, 100));
    EXPECT_FALSE(gadgets::GadgetShown(numbers::kShowPlaylistButton));
    EXPECT_TRUE(gadgets::GadgetShown(numbers::kHidePlaylistButton));

    // The user moves and enlarges it; hiding brings it back beside the main window at the
    // main window's height, its width kept.
    window->move(700, 50);
    window->resize(220, 260);
    // The move and resize are handled first, so the handler knows the enlarged size before it
    // hides the window.
    HandleQueuedAt({10, 10});
    HidePlaylistWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 0);
    // The width of 220 is kept and the height goes back to 100.
    EXPECT_EQ(window->geometry(), QRect(kMainAt.x() + 326, kMainAt.y(), 220, 100));
    EXPECT_TRUE(gadgets::GadgetShown(numbers::kShowPlaylistButton));
    EXPECT_FALSE(gadgets::GadgetShown(numbers::kHidePlaylistButton));
    // Its controls follow the new height at once.
    EXPECT_EQ(Gadget(numbers::kPlaylistFrame)->size(), QSize(220 - 21, 100 - 16 - 5));
    EXPECT_EQ(gadgets::WindowBackground(window).size(), QSize(220, 100));

    // The loop goes on between the two clicks.
    main->move(40, 60);
    HandleQueuedAt({10, 10});
    ShowPlaylistWindow();
    EXPECT_EQ(window->geometry(), QRect(40 + 326, 60, 220, 100));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PlaylistWindow, DockedBelowTheMainWindowItIsStillHidden) {
    ShowMainWindow();
    ShowPlaylistWindow();
    // Placed 100 pixels below the main window's top, not beside it.
    const QRect below(kMainAt.x(), kMainAt.y() + 100, 180, 140);
    window->setGeometry(below);
    HandleQueuedAt({10, 10});
    HidePlaylistWindow();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 0);
    EXPECT_EQ(window->geometry(), below) << "hidden where it lies";
    EXPECT_TRUE(gadgets::GadgetShown(numbers::kShowPlaylistButton));
    EXPECT_FALSE(gadgets::GadgetShown(numbers::kHidePlaylistButton));
}

TEST_F(PlaylistWindow, HideButtonClickHidesTheWindow) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ui::DispatchPendingAndDiscard();
    // The search button does nothing; the hide button hides.
    QTest::mouseClick(Gadget(numbers::kPlaylistSearchButton), Qt::LeftButton, {}, QPoint(4, 4));
    HandleQueuedAt({120, 8});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 1);
    QTest::mouseClick(Gadget(numbers::kPlaylistHideButton), Qt::LeftButton, {}, QPoint(4, 4));
    const std::vector<int> handled = HandleQueuedAt({131, 8});
    // The left-button release is among the handled events, and the window is hidden after it.
    EXPECT_NE(std::find(handled.begin(), handled.end(), ui::EventLeftUp), handled.end());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(PlaylistVisible(), 0);
    EXPECT_TRUE(gadgets::GadgetShown(numbers::kShowPlaylistButton));
}

TEST_F(PlaylistWindow, EnlargedWindowLaysOutItsControls) {
    ShowMainWindow();
    ShowPlaylistWindow();
    HandleQueuedAt({10, 10});
    FillRows(50);
    // The value is read back after setting, since the slider may round it.
    gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 50);
    const int value = gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider);
    window->resize(170, 130);
    const std::vector<int> handled = HandleQueuedAt({10, 10});
    EXPECT_NE(std::find(handled.begin(), handled.end(), ui::EventResized), handled.end());

    // At 170x130 the container is 149x109. The list is 4 wider and 40 taller than the container.
    // The hide, search and slider x positions are 13, 24 and 12 from the right edge, matching 127,
    // 116 and 128 at width 140.
    EXPECT_EQ(Gadget(numbers::kPlaylistFrame)->geometry(), QRect(5, 16, 149, 109));
    EXPECT_EQ(list->geometry(), QRect(-2, -2, 153, 149));
    EXPECT_EQ(Gadget(numbers::kPlaylistHideButton)->pos(), QPoint(157, 4));
    EXPECT_EQ(Gadget(numbers::kPlaylistSearchButton)->pos(), QPoint(146, 4));
    EXPECT_EQ(Gadget(numbers::kPlaylistScrollSlider)->geometry(), QRect(158, 16, 7, 109));
    EXPECT_FALSE(Gadget(numbers::kPlaylistScrollSlider)->isHidden());
    // The slider keeps its value over the new height (as near as its pixels allow).
    const int pixels = gadgets::ValueToPixels(value, 109, 0, 100);
    EXPECT_EQ(gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider),
              gadgets::PixelsToValue(pixels, 109, 0, 100));
    EXPECT_EQ(gadgets::WindowBackground(window).size(), QSize(170, 130));
}

// The resize is dispatched and discarded, so only the posted repaint reaches the handler. The
// background follows the new size while the container keeps its built size.
TEST_F(PlaylistWindow, RepaintRecomposesWithoutLayingOut) {
    ShowMainWindow();
    ShowPlaylistWindow();
    HandleQueuedAt({10, 10});
    window->resize(200, 150);
    ui::DispatchPendingAndDiscard();  // the size change never reaches the handler
    ui::PostEvent({ui::EventRepaint, numbers::kPlaylistWindow, ui::kNoGadget, 0, -1, 0, {}, 0});
    HandleQueuedAt({10, 10});
    EXPECT_EQ(gadgets::WindowBackground(window).size(), QSize(200, 150));
    EXPECT_EQ(Gadget(numbers::kPlaylistFrame)->size(), QSize(119, 79));
}

TEST_F(PlaylistWindow, ScrollSliderSetsTheFirstVisibleRow) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The slider as created (78 pixels high): no size change has laid the window out yet.
    ui::DispatchPendingAndDiscard();
    FillRows(200);
    QWidget* slider = Gadget(numbers::kPlaylistScrollSlider);
    ASSERT_EQ(slider->height(), 78);
    // y grows on every pass, so each mouseMove goes to a new place and produces an event.
    int y = 5;
    for (int value : {50, 0, 25, 70}) {
        gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, value);
        // Any event of the slider applies its value: here the pointer passing over it.
        QTest::mouseMove(slider, QPoint(3, ++y));
        HandleQueued(slider->mapToGlobal(QPoint(3, y)));
        // The expected top row is computed from the read-back value, which may differ from the one
        // set.
        const int readBack = gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider);
        // Value 0 must put the first row at the top exactly, whatever the formula gives.
        if (value == 0) {
            EXPECT_EQ(PlaylistTopRow(), 0);
        }
        EXPECT_EQ(PlaylistTopRow(), ScrolledTopRow(readBack, DragEndValue(), LastTopRow(200)))
            << "value " << value;
    }
    // Events of other controls leave the list where it is.
    gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 10);
    // A move event posted for the search button, not the slider, while the slider holds 10.
    ui::PostEvent({ui::EventMouseMove,
                   numbers::kPlaylistWindow,
                   numbers::kPlaylistSearchButton,
                   0,
                   -1,
                   0,
                   {},
                   0});
    const int before = PlaylistTopRow();
    HandleQueuedAt({120, 8});
    EXPECT_EQ(PlaylistTopRow(), before);
    // The row for 10 must differ from the current one, or the unchanged-row check above would
    // prove nothing.
    EXPECT_NE(before, ScrolledTopRow(10, DragEndValue(), LastTopRow(200)));

    // Laid out for its size, the slider is one pixel taller: the top row follows the value
    // it reads back.
    window->resize(window->width(), window->height() + 1);
    HandleQueuedAt({60, 8});
    ASSERT_EQ(slider->height(), 80);
    for (int value : {50, 33, 90}) {
        gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, value);
        QTest::mouseMove(slider, QPoint(3, ++y));
        HandleQueued(slider->mapToGlobal(QPoint(3, y)));
        EXPECT_EQ(PlaylistTopRow(),
                  ScrolledTopRow(gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider),
                                 DragEndValue(), LastTopRow(200)))
            << "value " << value;
    }
}

TEST_F(PlaylistWindow, DraggingTheSliderScrollsTheList) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    FillRows(200);
    HandleQueuedAt({10, 10});
    QWidget* slider = Gadget(numbers::kPlaylistScrollSlider);
    // A press near the slider's top, a move to y 45, then a release. The queue is handled after
    // both with the pointer at the drag point.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(3, 6));
    const QPoint drag = slider->mapToGlobal(QPoint(3, 45));
    QTest::mouseMove(slider, QPoint(3, 45));
    HandleQueued(drag);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(3, 45));
    HandleQueued(drag);
    const int value = gadgets::VSliderGetValue(numbers::kPlaylistScrollSlider);
    EXPECT_GT(value, 0);
    EXPECT_EQ(PlaylistTopRow(), ScrolledTopRow(value, DragEndValue(), LastTopRow(200)));
}

// A long list, at the start size and enlarged: the slider dragged to its bottom, End and
// Ctrl+End each bring the last row fully into the container, drawn there; the slider at its
// top brings back the first.
TEST_F(PlaylistWindow, TheLastRowComesFullyIntoTheContainer) {
    constexpr int kRows = 100;
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    FillRows(kRows);
    QWidget* slider = Gadget(numbers::kPlaylistScrollSlider);
    int passY = 8;
    // 140x101 comes first, so that resizing back to the built size 140x100 is a real change that
    // gets laid out.
    for (const QSize size : {QSize(140, 101), QSize(140, 100), QSize(230, 320)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window->resize(size);
        HandleQueuedAt({10, 10});
        // Once laid out, the list stays 40 pixels taller than its container.
        ASSERT_EQ(list->height(), Gadget(numbers::kPlaylistFrame)->height() + 40)
            << "the layout's geometry stays";

        gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 0);
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(3, 6));
        // The drag ends 40 pixels past the slider's bottom end.
        const QPoint below(3, slider->height() + 40);
        QTest::mouseMove(slider, below);
        HandleQueued(slider->mapToGlobal(below));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, below);
        HandleQueued(slider->mapToGlobal(below));
        EXPECT_EQ(LastRowInside(), kRows - 1) << "slider at its bottom";
        EXPECT_TRUE(RowDrawnInside(kRows - 1)) << "slider at its bottom";

        gadgets::VSliderSetValue(numbers::kPlaylistScrollSlider, 0);
        // A pointer passing over the slider applies its value (a new place each time: the
        // toolkit reports no move to where the pointer already was).
        QTest::mouseMove(slider, QPoint(3, ++passY));
        HandleQueued(slider->mapToGlobal(QPoint(3, passY)));
        EXPECT_EQ(FirstRowInside(), 0) << "slider at its top";
        EXPECT_TRUE(RowDrawnInside(0));

        // Home and End are pressed with no modifier and with Ctrl. Home must first restore the
        // first row, so each End starts from the top.
        for (const Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
            QTest::keyClick(list, Qt::Key_Home, held);
            ASSERT_EQ(FirstRowInside(), 0);
            QTest::keyClick(list, Qt::Key_End, held);
            // End also makes the last row current.
            EXPECT_EQ(list->currentIndex().row(), kRows - 1);
            EXPECT_EQ(LastRowInside(), kRows - 1) << "End, modifiers " << held.toInt();
            EXPECT_TRUE(RowDrawnInside(kRows - 1)) << "End, modifiers " << held.toInt();
        }
    }
}

TEST_F(PlaylistWindow, PressOnTheSurfaceMovesInTheTitleBarAndResizesBelow) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    HandleQueuedAt({10, 10});
    struct Case {
        QPoint press;  // in the window
        bool resizes;
    };
    const QPoint delta(20, 30);
    // The resize below the container comes first: once the window is taller, the container
    // reaches further down.
    for (const Case& c : {Case{{60, 10}, false}, Case{{60, 15}, false}, Case{{60, 97}, true},
                          Case{{2, 50}, true}}) {
        const QRect before = window->geometry();
        const QPoint pressAt = window->mapToGlobal(c.press);
        QTest::mousePress(window, Qt::LeftButton, {}, c.press);
        HandleQueued(pressAt);
        // The gesture starts once the press has gone through the handler.
        ASSERT_TRUE(gadgets::WindowGestureActive()) << c.press.x() << "," << c.press.y();
        // The move and release drive the gesture with explicit screen positions. The QTest release
        // then gives the loop a release event of its own to handle.
        SendPointer(window, QEvent::MouseMove, pressAt + delta, Qt::LeftButton);
        SendPointer(window, QEvent::MouseButtonRelease, pressAt + delta, Qt::NoButton);
        QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(pressAt + delta));
        HandleQueued(pressAt + delta);
        EXPECT_FALSE(gadgets::WindowGestureActive());
        if (c.resizes) {
            // Resizing keeps the top-left corner and grows the size by the delta; moving shifts
            // the whole rectangle by it.
            EXPECT_EQ(window->geometry(), QRect(before.topLeft(), before.size() + QSize(20, 30)));
        } else {
            EXPECT_EQ(window->geometry(), before.translated(delta));
        }
    }
}

TEST_F(PlaylistWindow, PressesOnTheListAndControlsStartNoGesture) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    HandleQueuedAt({10, 10});
    const QRect before = window->geometry();
    struct Case {
        QWidget* target;
        QPoint at;  // in the target
    };
    // The list viewport, the search button and the slider. Each release is also handled, so the
    // next case starts with nothing pressed.
    for (const Case& c :
         {Case{list->viewport(), {20, 20}}, Case{Gadget(numbers::kPlaylistSearchButton), {4, 4}},
          Case{Gadget(numbers::kPlaylistScrollSlider), {3, 40}}}) {
        QTest::mousePress(c.target, Qt::LeftButton, {}, c.at);
        HandleQueued(c.target->mapToGlobal(c.at));
        EXPECT_FALSE(gadgets::WindowGestureActive());
        QTest::mouseRelease(c.target, Qt::LeftButton, {}, c.at);
        HandleQueued(c.target->mapToGlobal(c.at));
    }
    EXPECT_EQ(window->geometry(), before);
}

TEST_F(PlaylistWindow, PointerShapesAlongTheEdges) {
    ShowMainWindow();
    ShowPlaylistWindow();
    HandleQueuedAt({10, 10});
    struct Case {
        QPoint at;
        Qt::CursorShape shape;
    };
    // In the 140x100 window, x 137 is at the right edge and y 97 at the bottom edge. At (137,10),
    // in the title-bar band, the right edge still gives the plain arrow.
    const Case cases[] = {
        {{137, 50}, Qt::SizeHorCursor},   {{50, 97}, Qt::SizeVerCursor},
        {{137, 97}, Qt::SizeFDiagCursor}, {{137, 10}, Qt::ArrowCursor},
        {{60, 8}, Qt::ArrowCursor},
    };
    // Tracking lets moves with no button pressed reach the window.
    EXPECT_TRUE(window->hasMouseTracking());
    for (const Case& c : cases) {
        QTest::mouseMove(window, c.at);
        HandleQueuedAt(c.at);
        EXPECT_EQ(window->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
    // Moving the window shows the four-way arrow.
    window->move(window->pos() + QPoint(5, 5));
    HandleQueuedAt({60, 8});
    EXPECT_EQ(window->cursor().shape(), Qt::SizeAllCursor);
}

TEST_F(PlaylistWindow, RightClickOnTheListAsksForThePopupMenu) {
    std::vector<QPoint> shownAt;
    // The hook records each place the menu is asked for, in place of showing one.
    SetPlaylistPopupMenuHook([&](QPoint at) { shownAt.push_back(at); });
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    HandleQueuedAt({10, 10});

    // Outside the list: in the title bar.
    QTest::mousePress(window, Qt::RightButton, {}, QPoint(60, 8));
    HandleQueuedAt({60, 8});
    EXPECT_TRUE(shownAt.empty());

    const QPoint onList = list->viewport()->mapToGlobal(QPoint(30, 20));
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, QPoint(30, 20));
    HandleQueued(onList);
    ASSERT_EQ(shownAt.size(), 1u);
    // The menu is asked for at the screen point where the press was handled.
    EXPECT_EQ(shownAt[0], onList);

    // Not while the window counts as hidden.
    gadgets::windows[numbers::kPlaylistWindow].Visible = 0;
    ui::PostEvent(
        {ui::EventRightDown, numbers::kPlaylistWindow, numbers::kPlaylistRows, 0, -1, 0, {}});
    HandleQueued(onList);
    EXPECT_EQ(shownAt.size(), 1u);
}

TEST_F(PlaylistWindow, DeleteAndEnterGiveTheirCommands) {
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The window is made active, so the key clicks reach the list, and pending events are dropped
    // before the keys are sent.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ui::DispatchPendingAndDiscard();
    struct Case {
        Qt::Key key;
        int command;
    };
    // Delete must give command 2, and both Return and keypad Enter command 18.
    for (const Case& c :
         {Case{Qt::Key_Delete, 2}, Case{Qt::Key_Return, 18}, Case{Qt::Key_Enter, 18}}) {
        QTest::keyClick(list, c.key);
        std::vector<ui::EventRecord> menus;
        // The queue is drained without the handler, keeping only menu events; each key must yield
        // exactly one, from the playlist window.
        while (ui::WindowEvent() != ui::EventNone) {
            if (ui::CurrentEvent().code == ui::EventMenu) menus.push_back(ui::CurrentEvent());
        }
        ASSERT_EQ(menus.size(), 1u) << c.key;
        EXPECT_EQ(menus[0].menuId, c.command);
        EXPECT_EQ(menus[0].window, numbers::kPlaylistWindow);
    }
}

}  // namespace
}  // namespace plswintest
