#pragma once
#include <QModelIndex>
#include <QString>

class QAbstractItemModel;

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
QString ListViewToText(const QAbstractItemModel* model, const QModelIndex& root = {});

} // namespace qb
