#pragma once
// Controls the reference-data windows build alike.
#include <QColor>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

// A window of fixed size with a title and a close box only.
inline constexpr Qt::WindowFlags kFixedWindow = Qt::Window | Qt::MSWindowsFixedSizeDialogHint |
                                                Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                Qt::WindowCloseButtonHint;
// A window that holds a list: it can be resized, and its list grows with it.
inline constexpr Qt::WindowFlags kListWindow = Qt::Window | Qt::CustomizeWindowHint |
                                               Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                                               Qt::WindowCloseButtonHint;

// A label named as the window names it.
QLabel* NewLabel(QWidget* parent, const char* name, const char* caption);
// A caption whose access key moves the focus to its buddy.
QLabel* NewCaption(QWidget* parent, const char* text, QWidget* buddy);
// A button named as its control; Enter in a box does not press it.
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption);
// A text box named as its control, at most maxLength characters (0: no limit).
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength = 0);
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
