/*
 * Presents a filtered list through row numbers and builds each row's text on request. Show fills
 * rows_ with ascending indices into list_; Remove shortens rows_ alone, so the indices that stay
 * still point at the right items.
 */
#include "ui/unmatched_model.h"

#include <numeric>

namespace cantrel {

void UnmatchedModel::Show(const UnmatchedList& list, const QSet<QString>& left) {
    beginResetModel();
    list_ = list;
    rows_.clear();
    rows_.reserve(list.size());
    // With nothing to leave out, row k is item k and no text has to be built for comparison.
    if (left.isEmpty()) {
        rows_.resize(list.size());
        std::iota(rows_.begin(), rows_.end(), 0u);
    } else {
        std::u16string item;
        for (std::size_t k = 0; k < list.size(); ++k) {
            // AppendItem adds to the buffer, so it is emptied for each item while its storage can
            // be reused.
            item.clear();
            list.AppendItem(k, item);
            if (!left.contains(QString::fromStdU16String(item))) {
                rows_.push_back(static_cast<std::uint32_t>(k));
            }
        }
    }
    endResetModel();
}

void UnmatchedModel::Remove(const QSet<QString>& items) {
    // From the end, a run of rows at a time: each removal keeps the rows
    // before it where they are.
    for (int row = rowCount(); row-- > 0;) {
        if (!items.contains(Text(row))) {
            continue;
        }
        int first = row;
        while (first > 0 && items.contains(Text(first - 1))) {
            --first;
        }
        // Qt takes an inclusive range, while erase needs one past the end. If rows 1, 2 and 4
        // match, 4 goes first, then 1 to 2 together.
        beginRemoveRows(QModelIndex(), first, row);
        rows_.erase(rows_.begin() + first, rows_.begin() + row + 1);
        endRemoveRows();
        row = first;
    }
}

QString UnmatchedModel::Text(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows_.size()) {
        return {};
    }
    return QString::fromStdU16String(list_.Item(rows_[static_cast<std::size_t>(row)]));
}

int UnmatchedModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant UnmatchedModel::data(const QModelIndex& index, int role) const {
    // The list is flat: an index with a parent has no data, just as rowCount gives it no children.
    if (role != Qt::DisplayRole || index.parent().isValid()) {
        return {};
    }
    return Text(index.row());
}

}  // namespace cantrel
