// The playlist operations of the window: adding, deleting, clearing, playing the selected row.
// Adding goes through the dialog and by dropping; the selected row plays on Enter and
// double-click.
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "PlaylistWindowFixture.h"
#include "core/GadgetNumbers.h"
#include "core/MainDisplays.h"
#include "core/RuntimeVars.h"
#include "gadgets/GadgetProps.h"
#include "gadgets/ledlabels.h"
#include "gadgets/windows.h"
#include "gadgets/textstrips.h"
#include "platform/ui/Events.h"
#include "platform/ui/FileRequesters.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Windows.h"
#include "playback/PlaybackSubs.h"
#include "playlist/PlaylistModel.h"
#include "playlist/PlaylistRows.h"
#include "playlist/_pls.h"

namespace plswintest {
namespace {

class PlaylistOperations : public PlaylistWindowTest {
protected:
    // Three playable files: rows "1 tone.wav [0:00:02]", "2 Artist - Song ...", "3 tone.ogg ...".
    std::vector<std::string> Three() {
        // Fixture paths, so the three rows carry the real tags and lengths that the row strings in
        // the tests depend on.
        return {Fixture("tone.wav"), Fixture("tagged.mp3"), Fixture("tone.ogg")};
    }

    // Answers the open-file dialog with `paths`, recording each request.
    void AnswerDialog(std::vector<std::string> paths) {
        ui::FileRequesterSeam seam;
        // `paths` is captured by copy, so the seam keeps its answer after AnswerDialog returns,
        // and each request is kept for the test to inspect.
        seam.openMany = [this, paths](const ui::FileRequest& request) {
            requests.push_back(request);
            return paths;
        };
        ui::SetFileRequesterSeam(std::move(seam));
    }

    // Answers message boxes with `answer`, recording each box.
    void AnswerBoxes(int answer) {
        ui::SetMessageBoxSeam([this, answer](const ui::MessageBoxRecord& box) {
            boxes.push_back(box);
            return answer;
        });
    }

    void PlayFirstEntry() {
        Playlist.First();
        // The playlist cursor and Runtime.CurrentIndex are both set to the first entry before
        // playing, and the assertion makes each test using this stop at once if playback did not
        // start.
        Runtime.CurrentIndex = 0;
        PlayCurrentEntry();
        ASSERT_EQ(Runtime.PlayState, StatePlaying);
    }

    // Drops local paths on the list as the desktop does.
    void DropOnList(const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            // decodeName turns the path's local bytes into a QString, and fromLocalFile makes the
            // file URL a desktop drop carries.
            urls << QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
        }
        mime.setUrls(urls);
        QWidget* target = list->viewport();
        const QPoint at(20, 20);
        // The enter event must be accepted before the drop is sent, as in a real drag; the queued
        // handling then runs with the drop point in screen coordinates.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted()) << "the list takes files";
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        HandleQueued(target->mapToGlobal(at));
    }

    // The main window's length display shows nothing: where it lies, the window as drawn is
    // its own background, as before the first track.
    bool LengthDisplayEmpty() const {
        // A missing display window counts as not empty, so an expectation of emptiness fails
        // instead of passing by default.
        QWidget* led = gadgets::LedLabelWindow(LedLabelId(numbers::kTrackLengthLed));
        if (led == nullptr) return false;
        const QRect place = led->geometry();
        // The grabbed window area is compared pixel by pixel with the background cut to the same
        // rectangle. Both are converted to RGB32 so that a difference in image format alone cannot
        // make them unequal.
        const QImage shown = main->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage background =
            gadgets::WindowBackground(main).copy(place).convertToFormat(QImage::Format_RGB32);
        return shown == background;
    }

    std::vector<ui::FileRequest> requests;
    std::vector<ui::MessageBoxRecord> boxes;
};

TEST_F(PlaylistOperations, DialogAddsChosenFilesAndSelectsTheFirstRow) {
    // The dialog answers with four paths, but only the two playable files are expected to become
    // entries; notaudio.mp3 and notes.txt are left out.
    AnswerDialog({Fixture("tone.wav"), Fixture("notaudio.mp3"), home.Path("notes.txt"),
                  Fixture("tagged.mp3")});
    AddFilesDialog();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, "Open file(s)");
    EXPECT_EQ(requests[0].selectedFilter, 0);
    ASSERT_FALSE(requests[0].filters.empty());
    EXPECT_EQ(requests[0].filters[0].rfind("Vesk-layable (", 0), 0u);

    EXPECT_EQ(EntryPaths(), (std::vector<std::string>{Fixture("tone.wav"), Fixture("tagged.mp3")}));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"1 tone.wav [0:00:02]", "2 Artist - Song [0:00:01]"}));
    EXPECT_EQ(SelectedPlaylistRow(), 0);
    EXPECT_EQ(Playlist.Index(), 0);
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed) << "adding plays nothing";
}

TEST_F(PlaylistOperations, CancelledDialogOnAnEmptyPlaylistLeavesNothingCurrent) {
    AnswerDialog({});
    // The index is set to 3 beforehand, so the expected -1 shows that an empty result resets it.
    Runtime.CurrentIndex = 3;
    AddFilesDialog();
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(SelectedPlaylistRow(), -1);
    EXPECT_EQ(Runtime.CurrentIndex, -1);
}

TEST_F(PlaylistOperations, DialogKeepsASelectedRowAndTheCurrentIndex) {
    AddFiles(Three());
    SelectPlaylistRow(1);
    Runtime.CurrentIndex = 2;
    // Only tune.mod is new, so four rows are expected and the selection and current index stay as
    // they were.
    AnswerDialog({Fixture("tune.mod"), Fixture("tone.wav")});  // the second is there already
    AddFilesDialog();
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Rows().back(), "4 Vesk test tune [0:00:07]");
    EXPECT_EQ(SelectedPlaylistRow(), 1);
    EXPECT_EQ(Runtime.CurrentIndex, 2);
}

TEST_F(PlaylistOperations, DroppedMediaFilesAreAddedInOrderOthersIgnored) {
    const std::string folder = home.Path("album");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string text = home.Path("notes.txt");
    {
        QFile file(QString::fromStdString(text));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not media\n");
    }
    AddFiles({Fixture("tone.ogg")});
    SelectPlaylistRow(0);
    Runtime.CurrentIndex = 0;
    const std::vector<std::string> before = Rows();

    // Only a folder and a text file: nothing changes.
    DropOnList({folder, text});
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(EntryPaths().size(), 1u);

    // Media files are appended in the order they were dropped, after the existing tone.ogg. The
    // folder and the text file between them are skipped.
    DropOnList({Fixture("tagged.mp3"), folder, text, Fixture("tone.wav")});
    EXPECT_EQ(EntryPaths(), (std::vector<std::string>{Fixture("tone.ogg"), Fixture("tagged.mp3"),
                                                      Fixture("tone.wav")}));
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2], "3 tone.wav [0:00:02]");
    EXPECT_EQ(SelectedPlaylistRow(), 0) << "the selection stays";
    EXPECT_EQ(Runtime.CurrentIndex, 0);
}

TEST_F(PlaylistOperations, DeleteRemovesTheSelectedEntryOnly) {
    AddFiles(Three());
    Runtime.CurrentIndex = 0;
    SelectPlaylistRow(1);
    DeleteSelectedEntry();
    EXPECT_EQ(EntryPaths(), (std::vector<std::string>{Fixture("tone.wav"), Fixture("tone.ogg")}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 tone.wav [0:00:02]", "2 tone.ogg [0:00:02]"}));
    EXPECT_EQ(Runtime.CurrentIndex, 0);

    // Nothing selected: the rows are only rebuilt.
    SelectPlaylistRow(-1);
    DeleteSelectedEntry();
    EXPECT_EQ(EntryPaths().size(), 2u);
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(PlaylistOperations, DeletingTheCurrentEntryStopsItFirst) {
    AddFiles(Three());
    PlayFirstEntry();
    // Another row: playback goes on.
    SelectPlaylistRow(2);
    DeleteSelectedEntry();
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    SelectPlaylistRow(0);
    DeleteSelectedEntry();
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(EntryPaths(), std::vector<std::string>{Fixture("tagged.mp3")});
    // The index stays 0, which now names tagged.mp3, the entry left.
    EXPECT_EQ(Runtime.CurrentIndex, 0);
}

TEST_F(PlaylistOperations, ClearAsksAndEmptiesOnlyOnYes) {
    AddFiles(Three());
    ASSERT_TRUE(LengthDisplayEmpty()) << "before the first track";
    PlayFirstEntry();
    ASSERT_FALSE(LengthDisplayEmpty()) << "the track's length";
    Runtime.CurrentIndex = 1;

    // A "no" must leave the rows, the entries, playback and the length display all as they were.
    AnswerBoxes(ui::AnswerNo);
    ClearPlaylist();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Vesk");
    EXPECT_EQ(boxes[0].text, "Do you really want to clear playlist?");
    EXPECT_EQ(boxes[0].icon, ui::BoxIcon::Question);
    EXPECT_EQ(boxes[0].buttons, ui::BoxButtons::YesNo);
    EXPECT_EQ(Rows().size(), 3u);
    EXPECT_EQ(EntryPaths().size(), 3u);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    EXPECT_FALSE(LengthDisplayEmpty());

    AnswerBoxes(ui::AnswerYes);
    ClearPlaylist();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(EntryPaths().empty());
    EXPECT_EQ(Runtime.PlayState, StateStopped);
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    // After the clear, the title strip shows the no-track text.
    EXPECT_EQ(gadgets::TextStripShownText(numbers::kTitleStrip).toStdString(), "No track loaded");
    EXPECT_TRUE(LengthDisplayEmpty()) << "the last track's length is gone";
    // The next track shows its own length again.
    AddFiles(Three());
    PlayFirstEntry();
    EXPECT_FALSE(LengthDisplayEmpty());
}

TEST_F(PlaylistOperations, EnterPlaysTheSelectedRow) {
    AddFiles(Three());
    // The drag flag is set beforehand, so the expected 0 afterwards shows that playing the row
    // resets it.
    Runtime.PositionDragging = 1;
    SelectPlaylistRow(1);
    PlaySelectedEntry();
    EXPECT_EQ(Runtime.CurrentIndex, 1);
    EXPECT_EQ(Playlist.Index(), 1);
    EXPECT_EQ(Runtime.PositionDragging, 0);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
    // A non-zero channel is expected as a sign that playback really started.
    EXPECT_NE(Runtime.Channel, 0u);
}

TEST_F(PlaylistOperations, EnterWithoutASelectionPlaysNothing) {
    AddFiles(Three());
    // With no selected row, nothing plays and both indexes are expected to stay at -1.
    SelectPlaylistRow(-1);
    PlaySelectedEntry();
    EXPECT_EQ(Runtime.CurrentIndex, -1);
    EXPECT_EQ(Playlist.Index(), -1);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
}

TEST_F(PlaylistOperations, DoubleClickPlaysTheRowUnderThePointer) {
    AddFiles(Three());
    ShowMainWindow();
    ShowPlaylistWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Events queued by showing the windows are handled before the click so they cannot act on it.
    HandleQueued(window->mapToGlobal(QPoint(10, 10)));
    Runtime.PositionDragging = 1;
    // The pointer is placed at the centre of the third row as drawn, so the click lands on that
    // entry.
    const QPoint row = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    HandleQueued(list->viewport()->mapToGlobal(row));
    EXPECT_EQ(SelectedPlaylistRow(), 2);
    EXPECT_EQ(Runtime.CurrentIndex, 2);
    EXPECT_EQ(Playlist.Index(), 2);
    EXPECT_EQ(Runtime.PositionDragging, 0);
    EXPECT_EQ(Runtime.PlayState, StatePlaying);
}

TEST_F(PlaylistOperations, DoubleClickCountsOnlyOnTheShownList) {
    AddFiles(Three());
    ShowMainWindow();
    window->show();  // on screen, but not through ShowPlaylistWindow: counted as hidden
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    HandleQueued(window->mapToGlobal(QPoint(10, 10)));
    Runtime.CurrentIndex = 0;
    const QPoint row = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    HandleQueued(list->viewport()->mapToGlobal(row));
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);

    // Shown, but the pointer has left the list by the time the event is handled.
    gadgets::windows[numbers::kPlaylistWindow].Visible = 1;
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
    // y 8 lies within the top 16 rows of the window, the band GeometryTest treats as the title
    // bar.
    HandleQueued(window->mapToGlobal(QPoint(60, 8)));
    EXPECT_EQ(Runtime.CurrentIndex, 0);
    EXPECT_EQ(Runtime.PlayState, StateNothingPlayed);
}

}  // namespace
}  // namespace plswintest
