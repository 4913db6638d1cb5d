#pragma once
// Controls the reference-data windows build alike.
#include <QColor>
#include <QString>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

// A list in report view: the columns' titles, whole rows selected one at a
// time, no editing in place, no tree lines, not sorted.
QTreeWidget* NewReportList(QWidget* parent, const QString& name, const QStringList& titles);
// A button with its own back colour.
QPushButton* NewColouredButton(QWidget* parent, const QString& name, const QString& caption,
                               const QColor& back);
// Inserts a row among rows kept in ascending order of a column's text
// (letter case ignored), after the rows that sort equal to it.
void InsertSorted(QTreeWidget* list, QTreeWidgetItem* row, int column = 0);
// Makes a row the one selected and current, and scrolls it into view.
void SelectRow(QTreeWidget* list, QTreeWidgetItem* row);

} // namespace qb
