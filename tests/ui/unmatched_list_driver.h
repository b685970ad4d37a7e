#pragma once

#include <QAbstractItemModel>
#include <QListView>
#include <QStringList>
#include <QtTest>

namespace cantrel::testing {

// The "Tags Not Matched:" list as a test reads and drives it.

// Its items, top to bottom.
inline QStringList ListItems(const QListView& list) {
    QStringList items;
    for (int k = 0; k < list.model()->rowCount(); ++k) {
        items << list.model()->index(k, 0).data().toString();
    }
    return items;
}

// The first row that reads `text`; invalid when none does.
inline QModelIndex ListItem(const QListView& list, const QString& text) {
    const QModelIndexList found =
        list.model()->match(list.model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.front();
}

// As the system delivers one: a click, then the second press as a
// double-click.
inline void DoubleClick(QListView& list, const QModelIndex& item) {
    const QPoint at = list.visualRect(item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

}  // namespace cantrel::testing
