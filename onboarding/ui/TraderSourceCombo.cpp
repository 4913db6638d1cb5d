/*
 * Joins a text field and a list over the caller's model, so that an entry can be typed or picked.
 * Picking a row selects it and copies its text into the field; typing drops the selection, so
 * listIndex is then -1 until a row is set again. An owner can match typed text on lostFocus by
 * passing findExact's row to setListIndex.
 */
#include "qb/TraderSourceCombo.h"

#include "qb/KeyTyping.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

namespace qb {

TraderSourceCombo::TraderSourceCombo(QAbstractItemModel* traders, QWidget* parent)
    : QWidget(parent), traders_(traders), edit_(new QLineEdit(this)), list_(new QListView(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(edit_);
    column->addWidget(list_, 1);
    list_->setModel(traders_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list takes no focus, so clicking an entry doesn't pull the focus out of the field and
    // raise lostFocus.
    list_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    edit_->installEventFilter(this);
    connect(list_, &QListView::clicked, this,
            [this](const QModelIndex& index) { setListIndex(index.row()); });
    // textEdited fires for the user's typing but not for setText, so setListIndex can fill the
    // field without clearing the selection it just made.
    connect(edit_, &QLineEdit::textEdited, this, [this] { clearSelection(); });
}

int TraderSourceCombo::listIndex() const {
    const QModelIndexList chosen = list_->selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

void TraderSourceCombo::setListIndex(int index) {
    // An index out of range, such as the -1 of a failed findExact, clears the field as well as the
    // selection.
    if (index < 0 || index >= count()) {
        list_->selectionModel()->clear();
        edit_->clear();
        return;
    }
    const QModelIndex entry = traders_->index(index, 0);
    list_->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    list_->scrollTo(entry);
    edit_->setText(entry.data().toString());
}

void TraderSourceCombo::clearSelection() {
    list_->selectionModel()->clear();
}

int TraderSourceCombo::findExact(const QString& text) const {
    for (int row = 0; row < count(); ++row)
        if (itemText(row) == text)
            return row;
    return -1;
}

int TraderSourceCombo::count() const {
    return traders_->rowCount();
}

QString TraderSourceCombo::itemText(int index) const {
    return traders_->index(index, 0).data().toString();
}

QString TraderSourceCombo::text() const {
    return edit_->text();
}

bool TraderSourceCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::FocusOut && IsControlFocusChange(event))
        emit lostFocus();
    return QWidget::eventFilter(watched, event);
}

} // namespace qb
