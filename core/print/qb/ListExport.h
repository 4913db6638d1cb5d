#pragma once
#include "qb/ListText.h"

#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;

namespace qb {

// The list as fixed-width text (ListText.h) from the view's model and root.
QString ListViewToText(const QAbstractItemView* list);

// The column header of a table or tree view; raises error 438 for another view.
const QHeaderView* ListHeader(const QAbstractItemView* list);

// A list as the administrator sees it: the columns shown, in their order on
// the screen, with their captions and alignments, and the rows in the order
// the view shows them (sorted as it is), each cell the text it shows.
struct ShownList {
    QStringList captions;
    QList<Qt::Alignment> alignments;
    QList<QStringList> rows;
};
ShownList ShownListOf(const QAbstractItemView* list);

} // namespace qb
