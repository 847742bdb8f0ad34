// The playlist's selected row, through the registered view's selection model or remembered.
#include "playlist/PlaylistSelection.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

struct SelectionState {
    QPointer<QItemSelectionModel> view;  // the registered view's selection; null without one
    int rememberedRow = -1;              // the last row selected; -1: none
};
SelectionState selected;

void ApplyRow(QItemSelectionModel& selection, int row) {
    const QAbstractItemModel* model = selection.model();
    if (model == nullptr || row < 0 || row >= model->rowCount()) {
        selection.clear();
        return;
    }
    selection.setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

}  // namespace

void RegisterPlaylistSelection(QItemSelectionModel* selection) {
    selected.view = selection;
    if (selected.view) ApplyRow(*selected.view, selected.rememberedRow);
}

void SelectPlaylistRow(int row) {
    selected.rememberedRow = row;
    if (selected.view) ApplyRow(*selected.view, row);
}

int SelectedPlaylistRow() {
    if (!selected.view) return selected.rememberedRow;
    const QModelIndexList rows = selected.view->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResetPlaylistSelection() { selected = {}; }
