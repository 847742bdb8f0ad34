// The playlist window (window 2) and the playlist operations its commands run.
// A frame-built skinned window owned by the main window with the rows list 38 clipped by its
// container 39, the scroll slider 40 and the buttons 41 ("Hide playlist window") and 42
// ("Search"). Built once at start-up, then only shown and hidden. The operations: adding files
// through the open-file dialog, deleting the selected entry, clearing, playing the selected
// entry.
//
// The list shows PlaylistRows() (PlaylistRows.h); its selection is the one of
// PlaylistSelection.h (SelectPlaylistRow, SelectedPlaylistRow), which the window registers.
//
// Threads: GUI thread only. Errors: none reported; operations on a window that was not built
// change only the playlist and the runtime record.
#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "playlist/PlaylistSelection.h"

class QListView;
class QWidget;

constexpr int kPlaylistSlideMs = 100;

// --- Build and placement -------------------------------------------------------------------------
// Opens window 2 hidden with its background, buttons, container, list and slider, lets the
// list take dropped files and registers the Delete and Enter shortcuts. Call after the main
// window is built.
void BuildPlaylistWindow();
// Beside the main window, tops aligned, slid in from left to right; main buttons 19/20
// switched; PlaylistVisible := 1.
void ShowPlaylistWindow();
// Back beside the main window at its height and slid out from right to left; main buttons
// 19/20 switched back; PlaylistVisible := 0. A window docked exactly below the main window is
// hidden where it lies.
void HidePlaylistWindow();
// Places the slider, container, list and buttons for the window's current size.
void LayoutPlaylistWindow();
// Scrolls list 38 so that the row the slider 40 names is the first visible one (ScrolledTopRow).
void ScrollPlaylistToSlider();

// The visible flag of window record 2 (1 while shown).
int PlaylistVisible();

// The list control 38 (nullptr before the window is built).
QListView* PlaylistListView();
// The first visible row of list 38 (-1 without rows or window).
int PlaylistTopRow();

// --- Geometry, free of windows -------------------------------------------------------------------
struct PlaylistLayout {
    int sliderX = 0, sliderHeight = 0;       // slider 40 (its y and width stay)
    int frameWidth = 0, frameHeight = 0;     // container 39
    int listWidth = 0, listHeight = 0;       // list 38
    int hideButtonX = 0, searchButtonX = 0;  // buttons 41 and 42
};
// Places for a window of width x height whose container lies at frameY.
PlaylistLayout PlaylistLayoutFor(int width, int height, int frameY);
// How far list 38's viewport is inset within its frame so that it ends where container 39 does:
// what of the list (`list`, in the container's coordinates) lies outside the container, less
// the list's frame, which lies outside already.
QMargins RowsViewportInsets(QRect list, QSize container, int frameWidth);
// The row the scroll slider puts at the top. The slider's travel spans the list's scroll range:
// 0 shows the first row at the top, `endValue` (the thumb dragged to the bottom) or more shows
// `lastTopRow`, the highest first row, so that the last row is seen; in between in proportion,
// rounded down.
int ScrolledTopRow(int sliderValue, int endValue, int lastTopRow);

// --- Operations ----------------------------------------------------------------------------------
// Command 1 and the main window's "Open": adds the files chosen in the open-file dialog and
// restores the selection (row 0 and the first entry when there was none). Plays nothing.
void AddFilesDialog();
// Command 2: removes the entry of the selected row (stopping it first when it is CurrentIndex)
// and rebuilds the rows.
void DeleteSelectedEntry();
// Command 4: asks, then stops playback and empties the playlist.
void ClearPlaylist();
// Command 18: plays the entry of the selected row (nothing when none is selected).
void PlaySelectedEntry();
// Adds dropped files in their order and rebuilds the rows, keeping the selected row.
void AddDroppedFilesToPlaylist(const std::vector<std::string>& names);

// --- The open-file dialog (ui::OpenFilesRequester; tests answer it through its seam) ----------
// The "|"-separated label/pattern pairs of BuildOpenFilter as file dialog filters: patterns
// separated by blanks, "*.*" as "*" (a name without a dot is a file too).
std::vector<std::string> DialogFiltersOf(const std::string& openFilter);

// --- The popup menu ------------------------------------------------------------------------------
// The menus module sets the hook that shows the playlist popup menu at a screen position;
// until then a right-click on the list shows nothing.
using PlaylistPopupMenuHook = std::function<void(QPoint screenPosition)>;
void SetPlaylistPopupMenuHook(PlaylistPopupMenuHook hook);
void ShowPlaylistPopupMenu(QPoint screenPosition);
bool PlaylistPopupMenuHookSet();
// As before start-up: no list view known and no popup menu hook.
void ResetPlaylistWindow();
