/*
 * Joins a line edit and an always visible list into one combo box. The edit keeps the keyboard
 * focus, and an event filter on it turns the arrow keys into moves through the list. Clicks and
 * arrow keys both go through choose(), which keeps the current row and the edit's text in step.
 */
#include "qb/SimpleCombo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace qb {

SimpleCombo::SimpleCombo(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), list_(new QListWidget(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(edit_);
    column->addWidget(list_, 1);
    setFocusProxy(edit_);
    list_->setFocusPolicy(Qt::NoFocus);
    edit_->installEventFilter(this);
    // The row is chosen before the signal goes out, so a receiver that reads text() gets the
    // clicked item.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        choose(list_->row(item));
        emit itemClicked(list_->row(item));
    });
}

// Affects only items added later; rows already in the list aren't reordered.
void SimpleCombo::setSorted(bool sorted) {
    sorted_ = sorted;
}

void SimpleCombo::addItem(const QString& text) {
    if (!sorted_) {
        list_->addItem(text);
        return;
    }
    // Passes over every row that sorts before the text or equals it, ignoring case: "b" added to
    // "A", "B", "C" goes to row 2, behind "B". This needs the earlier rows to be in order already.
    int row = 0;
    while (row < list_->count() &&
           QString::compare(list_->item(row)->text(), text, Qt::CaseInsensitive) <= 0)
        ++row;
    list_->insertItem(row, text);
}

int SimpleCombo::count() const {
    return list_->count();
}

QString SimpleCombo::itemText(int index) const {
    const QListWidgetItem* item = list_->item(index);
    return item ? item->text() : QString();
}

QString SimpleCombo::text() const {
    return edit_->text();
}

void SimpleCombo::setText(const QString& text) {
    edit_->setText(text);
    // The match ignores case: "oak" selects the row "Oak", while the edit keeps "oak". Without a
    // match no row stays current.
    const QList<QListWidgetItem*> same = list_->findItems(text, Qt::MatchFixedString);
    list_->setCurrentItem(same.isEmpty() ? nullptr : same.first());
}

void SimpleCombo::choose(int row) {
    if (row < 0 || row >= list_->count())
        return;
    list_->setCurrentRow(row);
    edit_->setText(list_->item(row)->text());
    edit_->selectAll();
}

bool SimpleCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        // Swallowed, so Delete has no effect in the edit.
        case Qt::Key_Delete:
            return true;
        case Qt::Key_Up:
            // With no current row (-1) both arrows choose row 0. At the ends nothing moves: Up is
            // held at 0, and choose() refuses the row past the last.
            choose(qMax(0, list_->currentRow() - 1));
            return true;
        case Qt::Key_Down:
            choose(list_->currentRow() + 1);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qb
