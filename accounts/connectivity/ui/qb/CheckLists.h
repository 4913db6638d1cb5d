#pragma once
// Check lists of the connectivity sections: a row remembers the check it
// showed last, so a change of anything else on it (its mark) is told apart
// from a click on its check box.
#include <QScopedValueRollback>
#include <QString>
#include <functional>

class QLabel;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace qb {

bool RowChecked(const QTreeWidgetItem* row);
// Sets the row's check as the program does and records it.
void ShowCheck(QTreeWidgetItem* row, bool checked);
// The row's check differs from the one recorded (it was clicked); records it.
bool CheckClicked(QTreeWidgetItem* row);

// The clicks on the check boxes of lists, told apart from the program's own
// changes: what the program sets (through set, while quiet lives, or within
// the click's handler) runs no handler.
class CheckClicks {
public:
    // `clicked` runs for a click on the check box of a row of `list`.
    void watch(QTreeWidget* list, QObject* context, std::function<void(QTreeWidgetItem*)> clicked);
    // Sets the row's check as the program does.
    void set(QTreeWidgetItem* row, bool checked);
    [[nodiscard]] QScopedValueRollback<bool> quiet() {
        return QScopedValueRollback<bool>(quiet_, true);
    }

private:
    bool quiet_ = false;
};

// A caption over a list.
QLabel* BoldLabel(const QString& text, QWidget* parent);

} // namespace qb
