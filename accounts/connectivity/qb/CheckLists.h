#pragma once
// Check lists of the connectivity sections: a row remembers the check it
// showed last, so a change of anything else on it (its mark) is told apart
// from a click on its check box.
#include <QString>

class QLabel;
class QTreeWidgetItem;
class QWidget;

namespace qb {

bool RowChecked(const QTreeWidgetItem* row);
// Sets the row's check as the program does and records it.
void ShowCheck(QTreeWidgetItem* row, bool checked);
// The row's check differs from the one recorded (it was clicked); records it.
bool CheckClicked(QTreeWidgetItem* row);

// A caption over a list.
QLabel* BoldLabel(const QString& text, QWidget* parent);

} // namespace qb
