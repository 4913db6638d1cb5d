/*
 * Keeps a one-column table of ids with a check box each, for a Qt view to show. setIds replaces
 * the whole list and fills the lookup that rowOf reads; ids_ and checked_ run in parallel by row.
 * Changes from code go through setChecked and uncheckAll, while a click arrives in setData, which
 * also emits userChecked.
 */
#include "qb/IdChecksModel.h"

namespace qb {

IdChecksModel::IdChecksModel(const QString& title, QObject* parent)
    : QAbstractTableModel(parent), title_(title) {}

void IdChecksModel::setIds(const QStringList& ids) {
    beginResetModel();
    ids_ = ids;
    rows_.clear();
    rows_.reserve(ids.size());
    for (int row = 0; row < ids_.size(); ++row)
        rows_.insert(ids_[row], row); // the first of equal ids
    checked_.assign(ids_.size(), false);
    endResetModel();
}

int IdChecksModel::rowOf(const QString& id) const {
    const auto found = rows_.constFind(id);
    return found == rows_.cend() ? -1 : *found;
}

void IdChecksModel::setChecked(int row, bool checked) {
    // A row out of range, such as the -1 of rowOf for an unknown id, is ignored, and an unchanged
    // state sends no signal.
    if (row < 0 || row >= count() || checked_[row] == checked)
        return;
    checked_[row] = checked;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

void IdChecksModel::uncheckAll() {
    // Without rows the range below would end at row -1, which is no valid index.
    if (ids_.isEmpty())
        return;
    checked_.assign(ids_.size(), false);
    emit dataChanged(index(0, 0), index(count() - 1, 0), {Qt::CheckStateRole});
}

int IdChecksModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int IdChecksModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant IdChecksModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return ids_[index.row()];
    if (role == Qt::CheckStateRole)
        return checked_[index.row()] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool IdChecksModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= count())
        return false;
    // Qt::Checked is 2, so both Unchecked (0) and PartiallyChecked (1) count as not checked.
    const bool checked = value.toInt() == Qt::Checked;
    // The value is accepted, but neither signal goes out because nothing changed.
    if (checked_[index.row()] == checked)
        return true;
    checked_[index.row()] = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit userChecked(index.row());
    return true;
}

QVariant IdChecksModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return title_;
    return {};
}

Qt::ItemFlags IdChecksModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

} // namespace qb
