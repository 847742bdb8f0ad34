// The selected row of the playlist list control (gadget 38).
// The playlist window shows it through its view's selection model; the playback controller
// moves it when it changes tracks. The row is remembered while no view is registered and
// applied when one is.
//
// Threads: GUI thread only. Errors: none; a row out of range clears the selection.
#pragma once
class QItemSelectionModel;

// The selection model of the view that shows the playlist rows (nullptr: none).
void RegisterPlaylistSelection(QItemSelectionModel* selection);
// Selects that row alone and makes it the current row.
void SelectPlaylistRow(int row);
// The selected row, -1 when none.
int SelectedPlaylistRow();
// As before start-up: no view registered and no row remembered.
void ResetPlaylistSelection();
