/*
 * Table model of the traders logged on, loaded in batches and then filtered, sorted, counted and
 * searched in memory. A load calls beginResult once and appendRows for each batch. Accepted rows
 * become entries in entries_, which keeps the load order, while listed_ holds the indexes of the
 * entries shown, in display order. Filtering rebuilds listed_ and sorting reorders it. The offices
 * must be in offices_ before appendRows, since a trader without one is left out.
 */
#include "qb/WhoIsOn.h"

#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <QDateTime>
#include <algorithm>

namespace qb {

namespace {
const char* const kTitles[WhoIsOnModel::kColumns] = {"Trader ID",   "Office",     "Host",
                                                     "Application", "Login Time", "Quote Server",
                                                     "QS Port",     "Executor"};

int FieldOf(const ado::Rows& rows, const char* name) {
    return rows.columnIndex(QString::fromLatin1(name));
}

// None means a missing column or a database null. An empty text remains a value, a difference that
// Matches and the version test in appendRows depend on.
std::optional<QString> TrimmedOrNone(const ado::Rows& rows, long row, int column) {
    if (column < 0 || rows.isNull(row, column))
        return std::nullopt;
    return Trim(rows.text(row, column));
}

// The set answers quickly whether a value is known; the list keeps the values in the order first
// seen.
void Gather(QStringList& values, QSet<QString>& seen, const QString& value) {
    if (!seen.contains(value)) {
        seen.insert(value);
        values.append(value);
    }
}

// No selection lets every entry pass; with one, a missing value fails. Only the selection is
// trimmed here, as version, quote server and executor were trimmed when read.
bool Matches(const std::optional<QString>& selected, const std::optional<QString>& value) {
    return !selected || (value && *value == Trim(*selected));
}
} // namespace

WhoIsOnModel::WhoIsOnModel(QObject* parent) : QAbstractTableModel(parent) {}

WhoIsOnModel::Fields WhoIsOnModel::FieldsOf(const ado::Rows& rows) {
    Fields f{};
    f.traderId = FieldOf(rows, "TraderId");
    f.loggedIn = FieldOf(rows, "LoggedIn");
    f.host = FieldOf(rows, "Host");
    f.version = FieldOf(rows, "TovrentaVersion");
    f.lastAction = FieldOf(rows, "LastActionTime");
    f.quoteServer = FieldOf(rows, "currentqs");
    f.port = FieldOf(rows, "QSPort");
    f.executor = FieldOf(rows, "currentex");
    // Only the trader id and the login flag are required. Any other column may be absent, and its
    // cells then stay empty.
    if (f.traderId < 0 || f.loggedIn < 0)
        throw RuntimeError(3265, QStringLiteral("Item cannot be found in the collection "
                                                "corresponding to the requested name or ordinal."));
    return f;
}

void WhoIsOnModel::beginResult() {
    beginResetModel();
    entries_.clear();
    batches_.clear();
    // Fixed once per load, because login times are formatted later, on demand, and should all look
    // alike.
    timeFormat_ = ShortDateFormat() + QStringLiteral(" HH:mm");
    listed_.clear();
    ports_.fill(0);
    for (QStringList* values :
         {&officeValues_, &frontEndValues_, &quoteServerValues_, &executorValues_})
        values->clear();
    for (QSet<QString>* seen : {&seenOffice_, &seenFrontEnd_, &seenQuoteServer_, &seenExecutor_})
        seen->clear();
    sorted_ = false;
    endResetModel();
}

void WhoIsOnModel::appendRows(const ado::Rows& batch) {
    // Leaves before FieldsOf, so an empty batch need not have the required columns.
    if (batch.rowCount() == 0)
        return;
    const Fields f = FieldsOf(batch);
    // One index serves all batches when cell() reads the login time, so the batches of a load must
    // have the same column layout.
    timeField_ = f.lastAction;
    batches_.push_back(batch);
    const int batchIndex = static_cast<int>(batches_.size()) - 1;
    const size_t needed = entries_.size() + static_cast<size_t>(batch.rowCount());
    // Reserving only what is needed could reallocate on every batch. At least doubling avoids
    // that: with a capacity of 100 and a need of 110, room for 200 is made.
    if (entries_.capacity() < needed)
        entries_.reserve(std::max(needed, 2 * entries_.capacity()));
    // Collected apart from listed_, because Qt wants beginInsertRows with the exact range before
    // the model's rows change.
    std::vector<int> added;
    added.reserve(static_cast<size_t>(batch.rowCount()));
    for (long row = 0; row < batch.rowCount(); ++row) {
        if (batch.isNull(row, f.loggedIn) || batch.value(row, f.loggedIn).toLongLong() <= 0)
            continue;
        // The cell keeps the id as it was read; only the lookup uses the trimmed form.
        const QString id = batch.text(row, f.traderId);
        const auto office = offices_.constFind(Trim(id));
        if (office == offices_.cend())
            continue;
        Entry entry;
        entry.cells[TraderId] = id;
        entry.cells[Office] = *office;
        entry.cells[Host] = TrimmedOrNone(batch, row, f.host).value_or(QString());
        entry.version = TrimmedOrNone(batch, row, f.version);
        entry.cells[Application] = entry.version.value_or(QString());
        entry.batch = batchIndex;
        entry.row = row;
        // Kept apart from the cells because the filters test these values: a remote front end
        // shows no quote server but is still found by a filter on it.
        entry.quoteServer = TrimmedOrNone(batch, row, f.quoteServer);
        entry.executor = TrimmedOrNone(batch, row, f.executor);
        // Remote front ends ("RM_") and unknown versions show no servers.
        if (entry.version && !entry.version->startsWith(QLatin1String("RM_"))) {
            entry.cells[QuoteServer] = entry.quoteServer.value_or(QString());
            entry.cells[QSPort] = TrimmedOrNone(batch, row, f.port).value_or(QString());
            entry.cells[Executor] = entry.executor.value_or(QString());
        }
        // The choices come from the cells shown, so a server that occurs only with remote front
        // ends is not offered.
        Gather(officeValues_, seenOffice_, entry.cells[Office]);
        if (entry.version)
            Gather(frontEndValues_, seenFrontEnd_, entry.cells[Application]);
        if (!entry.cells[QuoteServer].isEmpty())
            Gather(quoteServerValues_, seenQuoteServer_, entry.cells[QuoteServer]);
        if (!entry.cells[Executor].isEmpty())
            Gather(executorValues_, seenExecutor_, entry.cells[Executor]);
        entries_.push_back(std::move(entry));
        list(added, static_cast<int>(entries_.size()) - 1);
    }
    if (added.empty())
        return;
    // New rows go to the end in order of arrival, without regard to filters or sorting, until
    // applyFilters or sortBy is called.
    const int first = static_cast<int>(listed_.size());
    beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
    listed_.insert(listed_.end(), added.begin(), added.end());
    endInsertRows();
}

// Adds an entry to the given list and counts its port. The entry must already be in entries_, and
// ports_ must be zeroed whenever a list is rebuilt, or ports would be counted twice.
void WhoIsOnModel::list(std::vector<int>& rows, int entry) {
    rows.push_back(entry);
    // The port texts are made once, so counting compares strings without converting each cell; a
    // blank port matches none of them.
    static const std::array<QString, kCountedPorts> counted = [] {
        std::array<QString, kCountedPorts> texts;
        for (int i = 0; i < kCountedPorts; ++i)
            texts[i] = QString::number(kFirstCountedPort + i);
        return texts;
    }();
    const QString& port = entries_[entry].cells[QSPort];
    for (int i = 0; i < kCountedPorts; ++i)
        if (port == counted[i])
            ++ports_[i];
}

bool WhoIsOnModel::passes(const Entry& entry, const WhoIsOnFilters& filters) const {
    return Matches(filters.office, entry.cells[Office]) &&
           Matches(filters.frontEnd, entry.version) &&
           Matches(filters.quoteServer, entry.quoteServer) &&
           Matches(filters.executor, entry.executor);
}

void WhoIsOnModel::applyFilters(const WhoIsOnFilters& filters) {
    beginResetModel();
    listed_.clear();
    ports_.fill(0);
    // Starts from all entries and not from the current list, so loosening a filter brings rows
    // back.
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
        if (passes(entries_[i], filters))
            list(listed_, i);
    // The list was refilled in load order, so the last chosen sorting has to be applied again.
    if (sorted_)
        sortListed();
    endResetModel();
}

int WhoIsOnModel::portCount(int port) const {
    // Ports outside the counted range give 0 and never reach the array.
    const int i = port - kFirstCountedPort;
    return i >= 0 && i < kCountedPorts ? ports_[i] : 0;
}

// Counts the changes of trader id from one listed row to the next, so equal ids must stand
// together: A, A, B gives 2, but A, B, A gives 3. The result follows the current filter and order.
int WhoIsOnModel::distinctUsers() const {
    int users = 0;
    const QString* previous = nullptr;
    for (int entry : listed_) {
        const QString& id = entries_[entry].cells[TraderId];
        if (!previous || *previous != id)
            ++users;
        previous = &id;
    }
    return users;
}

void WhoIsOnModel::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumns)
        return;
    // Remembered so that applyFilters can repeat the sorting.
    sortColumn_ = column;
    sortOrder_ = order;
    sorted_ = true;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortListed();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void WhoIsOnModel::sortListed() {
    const int column = sortColumn_;
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    // Equal cells compare as false in both directions, as std::stable_sort requires, and keep
    // their earlier order. Sorting by Host and then by Office therefore leaves the hosts ordered
    // within each office. Login times are compared as the text shown.
    std::stable_sort(listed_.begin(), listed_.end(), [&](int a, int b) {
        const int c =
            cell(entries_[a], column).compare(cell(entries_[b], column), Qt::CaseInsensitive);
        return ascending ? c < 0 : c > 0;
    });
}

const QString& WhoIsOnModel::cell(const Entry& entry, int column) const {
    // The login time is formatted only when a view, a sort or a search first asks for it. The flag
    // is set before the checks, so a null or invalid time is settled as empty and not tried again.
    if (column == LoginTime && !entry.timeMade) {
        entry.timeMade = true;
        const ado::Rows& rows = batches_[entry.batch];
        if (timeField_ >= 0 && !rows.isNull(entry.row, timeField_)) {
            const QDateTime moment = rows.value(entry.row, timeField_).toDateTime();
            if (moment.isValid())
                entry.cells[LoginTime] = QLocale().toString(moment, timeFormat_);
        }
    }
    return entry.cells[column];
}

// The row is a position in listed_, not in entries_, and must be in range; data() checks this
// before calling.
const QString& WhoIsOnModel::text(int row, int column) const {
    return cell(entries_[listed_[row]], column);
}

// Returns the first row in display order with a cell that starts with the text, ignoring case, or
// -1. The search covers either the trader id alone or the columns from Office to Executor.
int WhoIsOnModel::find(const QString& text, bool otherColumns) const {
    for (int row = 0; row < static_cast<int>(listed_.size()); ++row) {
        const Entry& entry = entries_[listed_[row]];
        const int first = otherColumns ? Office : TraderId;
        const int last = otherColumns ? Executor : TraderId;
        for (int column = first; column <= last; ++column)
            if (cell(entry, column).startsWith(text, Qt::CaseInsensitive))
                return row;
    }
    return -1;
}

int WhoIsOnModel::rowCount(const QModelIndex& parent) const {
    // Qt asks for the children of a cell in the same way; a table has none, so a valid parent
    // gives 0.
    return parent.isValid() ? 0 : static_cast<int>(listed_.size());
}

int WhoIsOnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant WhoIsOnModel::data(const QModelIndex& index, int role) const {
    // The row test protects listed_ from an index made before the list became shorter.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return text(index.row(), index.column());
}

QVariant WhoIsOnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kTitles[section]);
}

void WhoIsOnModel::SortEntries(QStringList& values) {
    // Ignores case first and falls back to the exact comparison for ties, so spellings that differ
    // only in case get a fixed order: "AB" comes before "ab".
    std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace qb
