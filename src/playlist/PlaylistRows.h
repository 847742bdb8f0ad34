// The rows of the playlist list control: one row per entry, "<number> <name> [<length>]".
// Rows are in list order. The playlist window shows this model; the playlist model fills it
// (PlaylistModel.h).
//
// A fill names every row from the first; rows that already hold the same name and length
// are kept, so views only hear of the rows that changed, were appended or went away, and a
// rebuild after adding one file costs a walk with two comparisons per row. Row texts are
// made when a view asks for them.
//
// Threads: GUI thread only. Errors: none.
#pragma once
#include <QAbstractListModel>
#include <string>
#include <string_view>
#include <vector>

// "07 Song [0:03:45]": `number` padded with "0" to the digits of `count`, the name, the length.
std::string PlaylistRowText(int number, int count, std::string_view name,
                            std::string_view length);

class PlaylistRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Empties the rows ("empty the list control").
    void ClearRows();

    // A fill: BeginFill(first), then SetRow for rows first, first + 1, ... in order, then
    // EndFill. Rows before `first` stay; the rows named follow them and the rows after go.
    // Row numbers are padded to the digits of the row count. `first` is at most
    // SyncedRowCount().
    void BeginFill(int first = 0);
    void SetRow(int row, std::string_view name, std::string_view length) {
        // Inline: a rebuild names every row, and most are unchanged.
        if (row == filled_ && row < RowCount()) {
            const Row& kept = rows_[static_cast<size_t>(row)];
            if (kept.length == length && kept.name == name) {
                ++filled_;
                return;
            }
        }
        SetChangedRow(row, name, length);
    }
    void EndFill();

    // Removes one row; nothing happens for an index out of range.
    void RemoveRow(int row);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    // The leading rows that are as the last fill left them (ClearRows and RemoveRow cut it).
    int SyncedRowCount() const { return synced_; }
    // The bytes of one row ("" out of range).
    std::string RowText(int row) const;

private:
    struct Row {
        std::string name;
        std::string length;
    };

    void SetChangedRow(int row, std::string_view name, std::string_view length);

    std::vector<Row> rows_;
    int numberCount_ = 0;  // the count whose digits the row numbers are padded to
    int synced_ = 0;
    // State of the fill in progress.
    int filled_ = 0;
    int firstChanged_ = -1;
    int lastChanged_ = -1;
    std::vector<Row> appended_;
};

// The player's rows (list control 38), created on first use.
PlaylistRowsModel& PlaylistRows();
