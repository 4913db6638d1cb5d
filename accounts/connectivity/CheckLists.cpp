/*
 * Keeps beside each row's check state the state last shown, so that a click that toggled the box
 * can be told from one that did not.
 */
#include "qb/CheckLists.h"

#include <QLabel>
#include <QTreeWidgetItem>

namespace qb {

namespace {
constexpr int kShownCheckRole = Qt::UserRole + 2;
}

bool RowChecked(const QTreeWidgetItem* row) {
    return row->checkState(0) == Qt::Checked;
}

void ShowCheck(QTreeWidgetItem* row, bool checked) {
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    // Storing the state with the check keeps CheckClicked from taking a change made by code for a
    // click.
    row->setData(0, kShownCheckRole, int(row->checkState(0)));
}

bool CheckClicked(QTreeWidgetItem* row) {
    if (row->data(0, kShownCheckRole).toInt() == int(row->checkState(0)))
        return false;
    // Remembered at once, so asking again without another toggle returns false.
    row->setData(0, kShownCheckRole, int(row->checkState(0)));
    return true;
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace qb
