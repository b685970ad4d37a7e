#pragma once

#include <QAbstractListModel>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

#include "core/unmatched_list.h"

namespace cantrel {

// The "Tags Not Matched:" list as the list control reads it: the matching
// pass's unmatched list, less the items the user placed. A song that fits
// its lyrics badly gives up five records a line, hundreds of thousands in a
// large song; an item of a list widget costs some hundred bytes and a
// microsecond to make, where this keeps four bytes an item and makes an
// item's text only when the control shows it.
class UnmatchedModel : public QAbstractListModel {
    Q_OBJECT

  public:
    explicit UnmatchedModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    // Lists `list`'s items but those in `left`. The model keeps its own copy
    // (a few bytes an item): the song's list may change while the control
    // paints, as another song opens.
    void Show(const UnmatchedList& list, const QSet<QString>& left);
    // Takes the rows whose items read as one of `items` off the list.
    void Remove(const QSet<QString>& items);

    QString Text(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  private:
    UnmatchedList list_;
    std::vector<std::uint32_t> rows_;  // the list's item numbers, in order
};

}  // namespace cantrel
