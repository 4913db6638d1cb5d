/*
 * Keeps the last shown check state in a data role beside the live one on column 0, and takes a
 * difference between the two as a click. CheckClicks listens to a list on that basis and holds a
 * quiet guard while the program itself changes rows.
 */
#include "qb/CheckLists.h"

#include <QLabel>
#include <QTreeWidget>

namespace qb {

namespace {
constexpr int kShownCheckRole = Qt::UserRole + 2;
}

bool RowChecked(const QTreeWidgetItem* row) {
    return row->checkState(0) == Qt::Checked;
}

void ShowCheck(QTreeWidgetItem* row, bool checked) {
    row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    row->setData(0, kShownCheckRole, int(row->checkState(0)));
}

bool CheckClicked(QTreeWidgetItem* row) {
    // A row with nothing recorded reads as 0, which is Qt::Unchecked, so its first check counts as
    // a click.
    if (row->data(0, kShownCheckRole).toInt() == int(row->checkState(0)))
        return false;
    row->setData(0, kShownCheckRole, int(row->checkState(0)));
    return true;
}

void CheckClicks::watch(QTreeWidget* list, QObject* context,
                        std::function<void(QTreeWidgetItem*)> clicked) {
    QObject::connect(list, &QTreeWidget::itemChanged, context,
                     [this, clicked = std::move(clicked)](QTreeWidgetItem* row, int column) {
                         if (quiet_ || column != 0)
                             return;
                         // Whatever the handler changes itself is a program change.
                         const auto guard = quiet();
                         if (CheckClicked(row))
                             clicked(row);
                     });
}

void CheckClicks::set(QTreeWidgetItem* row, bool checked) {
    // ShowCheck changes the state before recording it, and itemChanged fires in between; without
    // the guard that would look like a click.
    const auto guard = quiet();
    ShowCheck(row, checked);
}

QLabel* BoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace qb
