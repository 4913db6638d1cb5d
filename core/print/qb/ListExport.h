#pragma once
#include <QList>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class QAbstractItemModel;
class QAbstractItemView;
class QHeaderView;

namespace qb {

// The Tag of a list view's column header: the column's width in characters
// for ListViewToText. It is kept as horizontal header data of the list's
// model under this role, a whole number (or its text):
//     model->setHeaderData(column, Qt::Horizontal, 12, qb::ColumnTagRole);
// QStandardItemModel keeps it as it is; a model of one's own answers it from
// headerData(). Every column of a list that is copied needs one.
inline constexpr int ColumnTagRole = Qt::UserRole + 0x7A9;

// The list as fixed-width text: the captions each padded to Tag + 2, a line
// of as many "-", then one line per row: the first cell padded to Tag + 2
// (no blank when it is that long), each further cell followed by
// |Tag - length| + 2 blanks; every line ends with CR LF. Every column is
// written, hidden ones too. A Tag that is missing or not a whole number
// raises Type mismatch (13) for the caller's handler.
QString ListViewToText(const QAbstractItemView* list);
QString ListViewToText(const QAbstractItemModel* model, const QModelIndex& root = {});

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
