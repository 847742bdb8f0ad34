#include "playlist/PlaylistRows.h"

#include <iterator>

int PlaylistRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : RowCount();
}

QVariant PlaylistRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= RowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::string& row = rows_[static_cast<size_t>(index.row())];
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
}

void PlaylistRowsModel::ClearRows() {
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void PlaylistRowsModel::AppendRows(std::vector<std::string> rows) {
    if (rows.empty()) return;
    const int first = RowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
    if (rows_.empty()) {
        rows_ = std::move(rows);
    } else {
        rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                     std::make_move_iterator(rows.end()));
    }
    endInsertRows();
}

void PlaylistRowsModel::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

std::string PlaylistRowsModel::RowText(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    return rows_[static_cast<size_t>(row)];
}

PlaylistRowsModel& PlaylistRows() {
    // Lives until the process ends, like the list control it stands for.
    static PlaylistRowsModel rows;
    return rows;
}
