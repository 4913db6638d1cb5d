/*
 * Tests settings against the report's filters and keeps the report's rows as a table of texts with
 * a check mark on each row. Texts and mark sit in one row record, so a sort carries the mark along
 * with its row. A mark set through setData is announced twice, by dataChanged for the views and by
 * userChecked for whoever acts on it; setAllChecked gives the first signal alone.
 */
#include "qb/ServerReport.h"

#include "qb/ListExport.h"
#include "qb/VbRuntime.h"

#include <algorithm>

namespace qb {

namespace {
struct ReportColumn {
    const char* title;
    int tag; // width in characters when copied
};
const ReportColumn kReportColumns[ServerReportModel::kColumns] = {
    {"Trader ID", 10},  {"Office", 24}, {"Server Type", 16},
    {"IP Address", 16}, {"Port", 5},    {"Firm", 6}};

// An unset choice lets every value pass. A set one must match exactly, letter case included.
bool Equal(const std::optional<QString>& chosen, const QString& value) {
    return !chosen || *chosen == value;
}
} // namespace

// The tests are joined by "and". An unset activeTraders refuses nobody, while a set but empty one
// refuses every setting.
bool ServerReportFilter::passes(const ServerSetting& setting) const {
    return (!activeTraders || activeTraders->contains(setting.traderId)) &&
           Equal(office, setting.office) && Equal(serverType, setting.serverType) &&
           Equal(address, setting.address) && Equal(firm, setting.firm);
}

ServerReportModel::ServerReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ServerReportModel::setRows(std::vector<std::array<QString, kColumns>> rows) {
    beginResetModel();
    rows_.clear();
    rows_.reserve(rows.size());
    // The argument is this method's own copy, so its texts can be moved out. Each new row starts
    // unchecked.
    for (auto& cells : rows)
        rows_.push_back({std::move(cells), false});
    endResetModel();
}

void ServerReportModel::setText(int row, int column, const QString& text) {
    rows_[row].cells[column] = text;
    emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void ServerReportModel::setAllChecked(bool checked) {
    for (Row& row : rows_)
        row.checked = checked;
    // An empty table has no index (0, 0) to report.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(count() - 1, 0), {Qt::CheckStateRole});
}

void ServerReportModel::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumns)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const bool ascending = order == Qt::AscendingOrder;
    // Cells compare as text, so port "11122" comes before "443". The sort is stable and descending
    // order tests "greater" instead of reversing the result, so rows with equal texts keep their
    // former order both ways: sorting by trader and then by office leaves the traders ordered
    // within each office.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) {
        const int c = a.cells[column].compare(b.cells[column], Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ServerReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

int ServerReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant ServerReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return rows_[index.row()].checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ServerReportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0)
        return false;
    const bool checked = value.toInt() == Qt::Checked;
    Row& row = rows_[index.row()];
    // A mark that does not change counts as handled but sends no signal, so userChecked stands for
    // a real change.
    if (row.checked == checked)
        return true;
    row.checked = checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit userChecked(index.row(), checked);
    return true;
}

QVariant ServerReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kReportColumns[section].title);
    if (role == ColumnTagRole)
        return kReportColumns[section].tag;
    return {};
}

Qt::ItemFlags ServerReportModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag the view would draw the check box but ignore clicks on it.
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

} // namespace qb
