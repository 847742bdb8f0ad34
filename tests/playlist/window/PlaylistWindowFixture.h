// The main and playlist windows built as at start-up, offscreen, for the playlist window tests.
// The audio library is on its null output, and a loop pass hands queued events to the
// playlist window's handler.
#pragma once
#include <gtest/gtest.h>

#include <QPoint>
#include <string>
#include <vector>

#include "support/TempHome.h"

class QListView;
class QWidget;

namespace plswintest {

// A file of tests/fixtures/playlist.
std::string Fixture(const std::string& name);

class PlaylistWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs every queued event through the loop's steps for window 2, the pointer at `cursor`
    // (screen coordinates). Returns the codes handled for window 2, in order.
    std::vector<int> HandleQueued(QPoint cursor);
    // The same with the pointer at a point of the playlist window.
    std::vector<int> HandleQueuedAt(QPoint windowPoint);

    // Adds the files and rebuilds the rows as the window's callers do.
    void AddFiles(const std::vector<std::string>& paths);
    // Rows as the list shows them.
    std::vector<std::string> Rows() const;
    std::vector<std::string> EntryPaths() const;

    // Shows the main window at kMainAt and waits until it is on screen.
    void ShowMainWindow();

    static constexpr QPoint kMainAt{100, 200};

    testsupport::TempHome home;
    QWidget* main = nullptr;
    QWidget* window = nullptr;
    QListView* list = nullptr;
};

}  // namespace plswintest
