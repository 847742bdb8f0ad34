// The playlist rows model: filling rows that changed, removing them, and their texts.
#include "playlist/PlaylistRows.h"

#include <algorithm>
#include <iterator>

namespace {

// Counts the decimal digits of a non-negative value: 0 and 9 give 1, and 10 gives 2. Any negative
// value also gives 1.
int DecimalDigits(int value) {
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

// The number is padded with zeros to the width of `count`; number 7 with count 120 gives "007 name
// [len]". A number wider than `count` is never cut.
std::string PlaylistRowText(int number, int count, std::string_view name,
                            std::string_view length) {
    const std::string digits = std::to_string(number);
    const size_t width = static_cast<size_t>(DecimalDigits(count < 0 ? 0 : count));
    std::string row;
    // The 4 extra bytes are the space, " [" and "]".
    row.reserve(width + name.size() + length.size() + 4);
    if (digits.size() < width) row.append(width - digits.size(), '0');
    row += digits;
    row += ' ';
    row += name;
    row += " [";
    row += length;
    row += ']';
    return row;
}

int PlaylistRowsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: any valid parent has no child rows.
    return parent.isValid() ? 0 : RowCount();
}

QVariant PlaylistRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= RowCount()) return {};
    // Display and tooltip both show the full row text.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::string row = RowText(index.row());
    return QString::fromUtf8(row.data(), static_cast<qsizetype>(row.size()));
}

void PlaylistRowsModel::ClearRows() {
    // Set to 0 even when there are no rows. The model reset is signalled only when rows existed.
    synced_ = 0;
    if (rows_.empty()) return;
    beginResetModel();
    rows_.clear();
    endResetModel();
}

void PlaylistRowsModel::BeginFill(int first) {
    // Clamped so that a fill never starts past the rows already known to be current.
    filled_ = std::clamp(first, 0, synced_);
    firstChanged_ = lastChanged_ = -1;
    appended_.clear();
}

void PlaylistRowsModel::SetChangedRow(int row, std::string_view name, std::string_view length) {
    // Only the next row in order is taken, and any other row number is ignored. Rows past the
    // count are queued and inserted at EndFill, while kept rows are overwritten and widen the
    // changed range.
    if (row != filled_) return;
    ++filled_;
    if (row >= RowCount()) {
        appended_.push_back({std::string(name), std::string(length)});
        return;
    }
    Row& kept = rows_[static_cast<size_t>(row)];
    kept.name = name;
    kept.length = length;
    if (firstChanged_ < 0) firstChanged_ = row;
    lastChanged_ = row;
}

void PlaylistRowsModel::EndFill() {
    const int oldCount = RowCount();
    // Trailing rows the fill did not reach are removed first, then the queued rows are appended in
    // one insertion.
    if (filled_ < oldCount) {
        beginRemoveRows(QModelIndex(), filled_, oldCount - 1);
        rows_.resize(static_cast<size_t>(filled_));
        endRemoveRows();
    }
    if (!appended_.empty()) {
        const int first = RowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(appended_.size()) - 1);
        rows_.insert(rows_.end(), std::make_move_iterator(appended_.begin()),
                     std::make_move_iterator(appended_.end()));
        endInsertRows();
        appended_.clear();
    }
    // A count with another number of digits renumbers every row that was kept.
    const int kept = std::min(oldCount, filled_);
    // Going from 9 rows to 10 widens the numbers from "9" to "10", so kept row 1 becomes "01" and
    // must be repainted.
    if (DecimalDigits(filled_) != DecimalDigits(numberCount_) && kept > 0) {
        firstChanged_ = 0;
        lastChanged_ = kept - 1;
    }
    numberCount_ = filled_;
    synced_ = filled_;
    if (firstChanged_ >= 0) emit dataChanged(index(firstChanged_), index(lastChanged_));
}

void PlaylistRowsModel::RemoveRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    // Lowered so that the next fill restarts no later than the removed row.
    synced_ = std::min(synced_, row);
    beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

std::string PlaylistRowsModel::RowText(int row) const {
    if (row < 0 || row >= RowCount()) return {};
    const Row& r = rows_[static_cast<size_t>(row)];
    // Rows are numbered from 1, padded to the width of the count from the last fill.
    return PlaylistRowText(row + 1, numberCount_, r.name, r.length);
}

PlaylistRowsModel& PlaylistRows() {
    // Lives until the process ends, like the list control it stands for.
    static PlaylistRowsModel rows;
    return rows;
}
