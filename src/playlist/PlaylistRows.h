#pragma once
// The rows of the playlist list control: one text per entry, in list order. The playlist
// window shows this model; the playlist model rebuilds it (PlaylistModel.h).
//
// Threads: GUI thread only. Errors: none.
#include <QAbstractListModel>
#include <string>
#include <vector>

class PlaylistRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Empties the rows ("empty the list control").
    void ClearRows();
    // Appends rows at the end, announced to views as one insertion.
    void AppendRows(std::vector<std::string> rows);
    // Removes one row; nothing happens for an index out of range.
    void RemoveRow(int row);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The bytes of one row ("" out of range).
    std::string RowText(int row) const;

private:
    std::vector<std::string> rows_;  // the row texts as bytes; converted only for display
};

// The player's rows (list control 38), created on first use.
PlaylistRowsModel& PlaylistRows();
