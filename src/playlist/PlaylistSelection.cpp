// The playlist's selected row, through the registered view's selection model or remembered.
#include "playlist/PlaylistSelection.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QPointer>

namespace {

QPointer<QItemSelectionModel> registered;
int rememberedRow = -1;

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
    registered = selection;
    if (registered) ApplyRow(*registered, rememberedRow);
}

void SelectPlaylistRow(int row) {
    rememberedRow = row;
    if (registered) ApplyRow(*registered, row);
}

int SelectedPlaylistRow() {
    if (!registered) return rememberedRow;
    const QModelIndexList rows = registered->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ResetPlaylistSelection() {
    registered = nullptr;
    rememberedRow = -1;
}
