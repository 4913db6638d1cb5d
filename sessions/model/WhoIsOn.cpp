/*
 * Supplies the who-is-on table: it gathers logged-on sessions of the administrator's traders and
 * filters, sorts, searches and counts them. The offices are set first, then beginResult clears the
 * old result and appendRows takes the rows batch by batch. The batches are kept, and an Entry only
 * points into them and holds numbers for its trader, office, version and servers, so filters
 * compare integers. listed_ holds the entries that pass, in display order, and shown_ says how
 * many of them the views have been told of. Cell texts are made on demand.
 */
#include "qb/WhoIsOn.h"

#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <numeric>

namespace qb {

namespace {
// headerData indexes this by section, so the titles must stand in the order of the column numbers.
const char* const kTitles[WhoIsOnModel::kColumns] = {"Trader ID",   "Office",     "Host",
                                                     "Application", "Login Time", "Quote Server",
                                                     "QS Port",     "Executor"};

// Must differ from -1, which stands for no filter, and from the numbers of texts, which start at
// 0.
constexpr int kMatchesNothing = -2; // a filter entry that no row holds

int FieldOf(const ado::Rows& rows, const char* name) {
    return rows.columnIndex(QString::fromLatin1(name));
}

// Whether the data layer's text of a column's cell is the bytes the server sent.
bool BytesAreText(const ado::Rows& rows, int column) {
    // For other types the bytes may not be the shown text, so ColumnText asks the data layer for
    // the text instead.
    switch (rows.columnType(column)) {
    case ado::adVarChar:
    case ado::adChar:
    case ado::adLongVarChar:
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adBigInt:
        return true;
    default:
        return false;
    }
}

std::string_view ViewOf(QByteArrayView bytes) {
    return {bytes.data(), static_cast<size_t>(bytes.size())};
}

// Removes only spaces, not tabs or other white space. The result points into the same bytes, so it
// lives no longer than they do.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The cells of one column as UTF-8 text, read from the bytes where they are
// the text; std::nullopt for NULL. A view holds until the next read.
class ColumnText {
public:
    // A missing column has a negative index. It is tested before the type is asked for, and at()
    // then gives std::nullopt for every row, so optional columns need no test by the caller.
    ColumnText(const ado::Rows& rows, int column)
        : rows_(rows), column_(column), direct_(column >= 0 && BytesAreText(rows, column)) {}
    std::optional<std::string_view> at(long row) {
        if (direct_) {
            const QByteArrayView cell = rows_.bytes(row, column_);
            if (cell.isNull())
                return std::nullopt;
            return ViewOf(cell);
        }
        if (column_ < 0 || rows_.isNull(row, column_))
            return std::nullopt;
        // Kept in a member because the returned view points into it; the next converted cell
        // replaces it.
        made_ = rows_.text(row, column_).toUtf8();
        return ViewOf(made_);
    }

private:
    const ado::Rows& rows_;
    int column_;
    bool direct_;
    QByteArray made_;
};

// LoggedIn > 0, read from the bytes of an integer column.
class LoggedInColumn {
public:
    // Needs a column that exists, which FieldsOf makes sure of before this is built.
    LoggedInColumn(const ado::Rows& rows, int column)
        : rows_(rows), column_(column), integer_(rows.columnType(column) == ado::adInteger ||
                                                 rows.columnType(column) == ado::adSmallInt) {}
    bool at(long row) const {
        if (integer_) {
            const QByteArrayView cell = rows_.bytes(row, column_);
            if (cell.isNull())
                return false;
            int value = 0;
            // The number must fill the whole cell, otherwise the row falls through to the
            // converted value below. "1" gives true, "0" gives false.
            const auto [end, error] = std::from_chars(cell.begin(), cell.end(), value);
            if (error == std::errc() && end == cell.end())
                return value > 0;
        }
        return !rows_.isNull(row, column_) && rows_.value(row, column_).toLongLong() > 0;
    }

private:
    const ado::Rows& rows_;
    int column_;
    bool integer_;
};

// The counter of a shown port text: "11122" to "11126"; -1 for any other.
int8_t CountedPort(std::string_view port) {
    // "11124" gives 2; "011124", "11127" and "11124x" give -1. Empty text already fails in
    // from_chars, so front() is never called on it; the error test must therefore stay first.
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    const int counter = value - kFirstCountedPort;
    // Only the number's own text: no leading zero.
    if (error != std::errc() || end != port.data() + port.size() || port.front() == '0' ||
        counter < 0 || counter >= kCountedPorts)
        return -1;
    return static_cast<int8_t>(counter);
}

// Orders as QString::compare with Qt::CaseInsensitive: ASCII texts by
// their lower-case bytes, others as texts.
int CompareFolded(std::string_view a, std::string_view b) {
    // Works on the bytes to avoid making strings for each comparison. "abC" and "ABd" differ at
    // the third byte, 'c' against 'd', which gives -1. If one text begins the other, the shorter
    // comes first. The first byte of 0x80 or more hands the whole pair to QString.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const uchar x = uchar(a[i]), y = uchar(b[i]);
        if (x >= 0x80 || y >= 0x80)
            return QString::fromUtf8(a.data(), qsizetype(a.size()))
                .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive);
        const int lx = x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x;
        const int ly = y >= 'A' && y <= 'Z' ? y - 'A' + 'a' : y;
        if (lx != ly)
            return lx - ly;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
} // namespace

// ------------------------------------------------------------ distinct texts

int WhoIsOnModel::DistinctTexts::idOf(std::string_view utf8) {
    // add() returns the number a text already has, or the next free one. An id equal to the size
    // of texts_ is therefore new, and texts_ and isGathered_ grow by one to stay in step with the
    // numbers.
    const int id = numbers_.add(utf8);
    if (id == static_cast<int>(texts_.size())) {
        texts_.push_back(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
        isGathered_.push_back(false);
    }
    return id;
}

// Having a number does not yet put a text among the gathered ones; that happens here, once per
// text and in the order first gathered.
void WhoIsOnModel::DistinctTexts::gather(int id) {
    if (isGathered_[static_cast<size_t>(id)])
        return;
    isGathered_[static_cast<size_t>(id)] = true;
    gathered_.append(text(id));
}

// All four are emptied together, since the numbers index the other lists.
void WhoIsOnModel::DistinctTexts::clear() {
    numbers_.clear();
    texts_.clear();
    isGathered_.clear();
    gathered_.clear();
}

// ------------------------------------------------------------ the list

WhoIsOnModel::WhoIsOnModel(QObject* parent) : QAbstractTableModel(parent) {}

// Numbers the office names and maps each trader to such a number, so rows find their office
// without string work. Entries and known traders from before still hold the old numbers, so this
// belongs before beginResult.
void WhoIsOnModel::setOffices(QHash<QString, QString> offices) {
    offices_ = std::move(offices);
    officeNames_.clear();
    officeTraders_.clear();
    officeOf_.clear();
    QHash<QString, int> officeIds;
    // Traders A and B in office X and C in Y give two names and three entries in officeOf_. The
    // keys are stored as UTF-8 so that traderOf can look up the bytes of a cell directly.
    for (auto at = offices_.cbegin(); at != offices_.cend(); ++at) {
        auto id = officeIds.constFind(at.value());
        if (id == officeIds.cend()) {
            id = officeIds.insert(at.value(), static_cast<int>(officeNames_.size()));
            officeNames_.push_back(at.value());
        }
        if (officeTraders_.add(at.key().toStdString()) == static_cast<int>(officeOf_.size()))
            officeOf_.push_back(*id);
    }
    officeGathered_.assign(officeNames_.size(), false);
}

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
    // Only the trader and the logged-on flag are required. The other columns may be missing; their
    // negative index makes their cells empty.
    if (f.traderId < 0 || f.loggedIn < 0)
        throw RuntimeError(3265, QStringLiteral("Item cannot be found in the collection "
                                                "corresponding to the requested name or ordinal."));
    return f;
}

// Forgets the rows and everything numbered from them but keeps the offices, which outlast a
// result. The date format is fetched once here, so all login times of one result look alike. Rows
// stay in arrival order until sortBy is called.
void WhoIsOnModel::beginResult() {
    beginResetModel();
    entries_.clear();
    batches_.clear();
    dateFormat_ = ShortDateFormat();
    listed_.clear();
    shown_ = 0;
    ports_.fill(0);
    officeGathered_.assign(officeNames_.size(), false);
    officeValues_.clear();
    traders_.clear();
    officeOfTrader_.clear();
    for (DistinctTexts* texts : {&versions_, &quoteServers_, &executors_})
        texts->clear();
    sorted_ = false;
    endResetModel();
}

void WhoIsOnModel::appendRows(const ado::Rows& batch) {
    // Leaves before the columns are looked up, so an empty batch cannot raise the missing-column
    // error.
    if (batch.rowCount() == 0)
        return;
    const Fields f = FieldsOf(batch);
    // One set of column positions serves all batches when cells are read later, so the batches of
    // one result must have the same columns in the same places.
    fields_ = f;
    batches_.push_back(batch);
    const int batchIndex = static_cast<int>(batches_.size()) - 1;
    const size_t needed = entries_.size() + static_cast<size_t>(batch.rowCount());
    // At least doubles the capacity, so many small batches do not move the entries each time: with
    // room for 1000 and a need of 1100, it reserves 2000.
    if (entries_.capacity() < needed)
        entries_.reserve(std::max(needed, 2 * entries_.capacity()));
    const LoggedInColumn loggedIn(batch, f.loggedIn);
    // Each column has its own reader, and so its own buffer: reading the version does not disturb
    // the view of the trader's id.
    ColumnText trader(batch, f.traderId), version(batch, f.version),
        quoteServer(batch, f.quoteServer), executor(batch, f.executor), port(batch, f.port);
    // The rows come by trader: a run of one trader is looked up once.
    int previous = -1;
    for (long row = 0; row < batch.rowCount(); ++row) {
        if (!loggedIn.at(row))
            continue;
        const std::string_view id = trader.at(row).value_or(std::string_view());
        // The id is compared as sent, blanks included, because traderOf numbers it in that form.
        if (previous < 0 || id != traders_.text(previous))
            previous = traderOf(id);
        // A negative office marks a trader who is not the administrator's; the row gets no entry.
        const int office = officeOfTrader_[static_cast<size_t>(previous)];
        if (office < 0)
            continue;
        Entry entry;
        entry.batch = batchIndex;
        entry.row = static_cast<int>(row);
        entry.trader = previous;
        entry.office = office;
        if (const auto text = version.at(row))
            entry.version = versions_.idOf(TrimBlanks(*text));
        if (const auto text = quoteServer.at(row))
            entry.quoteServer = quoteServers_.idOf(TrimBlanks(*text));
        if (const auto text = executor.at(row))
            entry.executor = executors_.idOf(TrimBlanks(*text));
        // Remote front ends ("RM_") and unknown versions show no servers.
        entry.servers =
            entry.version >= 0 && !versions_.text(entry.version).startsWith(QLatin1String("RM_"));
        if (entry.servers)
            if (const auto text = port.at(row))
                entry.countedPort = CountedPort(TrimBlanks(*text));

        // Offices, versions and servers are gathered only from rows that got an entry, so each
        // gathered value occurs in the result.
        if (!officeGathered_[static_cast<size_t>(entry.office)]) {
            officeGathered_[static_cast<size_t>(entry.office)] = true;
            officeValues_.append(officeNames_[static_cast<size_t>(entry.office)]);
        }
        if (entry.version >= 0)
            versions_.gather(entry.version);
        // The same conditions under which cell() shows the server, so a name hidden in its row is
        // not gathered from it; empty names are left out.
        if (entry.servers && entry.quoteServer >= 0 &&
            !quoteServers_.text(entry.quoteServer).isEmpty())
            quoteServers_.gather(entry.quoteServer);
        if (entry.servers && entry.executor >= 0 && !executors_.text(entry.executor).isEmpty())
            executors_.gather(entry.executor);
        entries_.push_back(entry);
        list(listed_, static_cast<int>(entries_.size()) - 1);
    }
    // Only the first rows are announced at once. Later ones wait in listed_ until a view fetches
    // them: after batches that list 100 and 50, shown_ is 100 and listed_ holds 150.
    if (shown_ == 0)
        showListed();
}

void WhoIsOnModel::showListed() {
    // With nothing pending, the range given to beginInsertRows would end before it starts.
    if (shown_ >= listed_.size())
        return;
    // With 100 shown and 150 listed this announces rows 100 to 149. shown_ feeds rowCount(), so it
    // must change between the begin and end calls.
    beginInsertRows({}, static_cast<int>(shown_), static_cast<int>(listed_.size()) - 1);
    shown_ = listed_.size();
    endInsertRows();
}

// Numbers the id as sent and looks up its office by the trimmed id, once per new id. "AB1" and
// "AB1 " get two numbers but the same office.
int WhoIsOnModel::traderOf(std::string_view id) {
    const int known = traders_.count();
    const int trader = traders_.add(id);
    if (trader == known) {
        const int key = officeTraders_.find(TrimBlanks(id));
        officeOfTrader_.push_back(key < 0 ? -1 : officeOf_[static_cast<size_t>(key)]);
    }
    return trader;
}

// The one place that adds to the list, so the port counts stay in step with it. They cover listed
// rows that no view has fetched yet.
void WhoIsOnModel::list(std::vector<int>& rows, int entry) {
    rows.push_back(entry);
    const int8_t port = entries_[static_cast<size_t>(entry)].countedPort;
    if (port >= 0)
        ++ports_[static_cast<size_t>(port)];
}

void WhoIsOnModel::applyFilters(const WhoIsOnFilters& filters) {
    // Each selected entry as the number of the text it names.
    auto officeOf = [this](const std::optional<QString>& selected) {
        if (!selected)
            return -1;
        const QString wanted = Trim(*selected);
        const auto found = std::find(officeNames_.cbegin(), officeNames_.cend(), wanted);
        return found == officeNames_.cend() ? kMatchesNothing
                                            : static_cast<int>(found - officeNames_.cbegin());
    };
    auto idOf = [](const DistinctTexts& texts, const std::optional<QString>& selected) {
        if (!selected)
            return -1;
        // A selected text that this result does not hold must empty the list. Returning -1 would
        // switch the filter off and show everything.
        const int id = texts.find(Trim(*selected));
        return id < 0 ? kMatchesNothing : id;
    };
    const int office = officeOf(filters.office);
    const int version = idOf(versions_, filters.frontEnd);
    const int quoteServer = idOf(quoteServers_, filters.quoteServer);
    const int executor = idOf(executors_, filters.executor);
    auto passes = [&](const Entry& entry) {
        return (office == -1 || entry.office == office) &&
               (version == -1 || entry.version == version) &&
               (quoteServer == -1 || entry.quoteServer == quoteServer) &&
               (executor == -1 || entry.executor == executor);
    };

    // Starts again from all entries and not from the present list, so a wider filter brings rows
    // back. The port counts are zeroed because list() adds them up anew.
    beginResetModel();
    listed_.clear();
    ports_.fill(0);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (passes(entries_[i]))
            list(listed_, static_cast<int>(i));
    // After a reset the views ask for the row count again, so the whole list is shown without
    // fetching. A sort chosen earlier is applied before the reset ends.
    shown_ = listed_.size();
    if (sorted_)
        sortListed();
    endResetModel();
}

// Takes the port number itself: 11124 reads the counter at index 2. Ports outside the counted
// range give 0.
int WhoIsOnModel::portCount(int port) const {
    const int i = port - kFirstCountedPort;
    return i >= 0 && i < kCountedPorts ? ports_[static_cast<size_t>(i)] : 0;
}

int WhoIsOnModel::distinctUsers() const {
    int users = 0;
    const Entry* previous = nullptr;
    for (int entry : listed_) {
        const Entry& current = entries_[static_cast<size_t>(entry)];
        if (!previous || previous->trader != current.trader)
            ++users;
        previous = &current;
    }
    return users;
}

void WhoIsOnModel::sortBy(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumns)
        return;
    sortColumn_ = column;
    sortOrder_ = order;
    sorted_ = true;
    // A layout change may reorder rows but not add any, so pending rows are announced as an
    // insertion first.
    showListed();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortListed();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sorts positions in listed_, then rebuilds the list from them. It emits no signals, so the caller
// must surround it with a reset or a layout change.
void WhoIsOnModel::sortListed() {
    if (listed_.size() < 2)
        return;
    const bool ascending = sortOrder_ == Qt::AscendingOrder;
    std::vector<int> order(listed_.size());
    std::iota(order.begin(), order.end(), 0);
    auto sortOrder = [&](auto compare) {
        auto before = [&](int a, int b) {
            const int c = compare(listed_[static_cast<size_t>(a)], listed_[static_cast<size_t>(b)]);
            // Descending order turns the comparison round instead of reversing the result, so with
            // the stable sort equal rows keep their order in both directions.
            return ascending ? c < 0 : c > 0;
        };
        // The database sends the rows by trader: often nothing is to be moved.
        if (std::is_sorted(order.begin(), order.end(), before))
            return false;
        std::stable_sort(order.begin(), order.end(), before);
        return true;
    };
    bool moved;
    if (sortColumn_ == TraderId) {
        moved = sortOrder([this](int a, int b) {
            // Equal trader numbers mean equal ids, so the texts are compared only for different
            // traders.
            const int x = entries_[static_cast<size_t>(a)].trader;
            const int y = entries_[static_cast<size_t>(b)].trader;
            return x == y ? 0 : CompareFolded(traders_.text(x), traders_.text(y));
        });
    } else {
        // Each text is made once before the sort, not at every comparison. The vector is indexed
        // by entry number, so it has the size of entries_ and places for unlisted entries stay
        // empty.
        std::vector<QString> texts(entries_.size());
        for (int entry : listed_)
            texts[static_cast<size_t>(entry)] =
                cell(entries_[static_cast<size_t>(entry)], sortColumn_);
        moved = sortOrder([&texts](int a, int b) {
            return texts[static_cast<size_t>(a)].compare(texts[static_cast<size_t>(b)],
                                                         Qt::CaseInsensitive);
        });
    }
    if (!moved)
        return;
    std::vector<int> sorted(listed_.size());
    // With listed_ holding 7, 3, 9 and order holding 2, 0, 1, the new list is 9, 7, 3.
    for (size_t i = 0; i < order.size(); ++i)
        sorted[i] = listed_[static_cast<size_t>(order[i])];
    listed_ = std::move(sorted);
}

QString WhoIsOnModel::loginTime(const Entry& entry) const {
    const ado::Rows& rows = rowsOf(entry);
    const int column = fields_.lastAction;
    if (column < 0 || rows.isNull(entry.row, column))
        return {};
    QDate date;
    QTime time;
    // When the direct reading is not possible, the value is converted through QDateTime, and one
    // that is not a valid moment gives an empty cell.
    if (!rows.localDateTime(entry.row, column, &date, &time)) {
        const QDateTime moment = rows.value(entry.row, column).toDateTime();
        if (!moment.isValid())
            return {};
        date = moment.date();
        time = moment.time();
    }
    const QLocale locale;
    return locale.toString(date, dateFormat_) + u' ' + locale.toString(time, u"HH:mm");
}

// Trader, host, port and login time are read from the kept batch; office, version and server names
// come from the numbered texts. The two servers and the port are empty when the entry's `servers`
// is false.
QString WhoIsOnModel::cell(const Entry& entry, int column) const {
    const ado::Rows& rows = rowsOf(entry);
    auto trimmed = [&](int field) {
        return field < 0 ? QString() : Trim(rows.text(entry.row, field));
    };
    switch (column) {
    case TraderId:
        // The id is returned as sent, untrimmed, unlike the host and the port.
        return rows.text(entry.row, fields_.traderId);
    case Office:
        return officeNames_[static_cast<size_t>(entry.office)];
    case Host:
        return trimmed(fields_.host);
    case Application:
        return entry.version < 0 ? QString() : versions_.text(entry.version);
    case LoginTime:
        return loginTime(entry);
    case QuoteServer:
        return entry.servers && entry.quoteServer >= 0 ? quoteServers_.text(entry.quoteServer)
                                                       : QString();
    case QSPort:
        return entry.servers ? trimmed(fields_.port) : QString();
    case Executor:
        return entry.servers && entry.executor >= 0 ? executors_.text(entry.executor) : QString();
    default:
        return {};
    }
}

QString WhoIsOnModel::text(int row, int column) const {
    // rowCount() covers only the shown rows, so a row that is listed but not yet fetched gives
    // empty text.
    if (row < 0 || row >= rowCount())
        return {};
    return cell(entries_[static_cast<size_t>(listed_[static_cast<size_t>(row)])], column);
}

// Returns the first shown row from the top whose cell begins with the text, ignoring case, or -1.
// Row order comes before column order: a match in a late column of row 2 wins over one in an early
// column of row 5. Every string starts with an empty one, so empty text finds row 0.
int WhoIsOnModel::find(const QString& text, bool otherColumns) const {
    // The login time, the costliest text, is made only when no other column matches.
    static constexpr int kOthers[] = {Office, Host,     Application, QuoteServer,
                                      QSPort, Executor, LoginTime};
    for (size_t row = 0; row < shown_; ++row) {
        const Entry& entry = entries_[static_cast<size_t>(listed_[row])];
        if (!otherColumns) {
            if (cell(entry, TraderId).startsWith(text, Qt::CaseInsensitive))
                return static_cast<int>(row);
            continue;
        }
        for (int column : kOthers)
            if (cell(entry, column).startsWith(text, Qt::CaseInsensitive))
                return static_cast<int>(row);
    }
    return -1;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int WhoIsOnModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_);
}

int WhoIsOnModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant WhoIsOnModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return text(index.row(), index.column());
}

// Views ask this when they near the end of their rows; true means that appendRows has listed more
// than was announced.
bool WhoIsOnModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && shown_ < listed_.size();
}

void WhoIsOnModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid())
        showListed();
}

QVariant WhoIsOnModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The section was checked against kColumns above, so the index is in range. Vertical headers
    // and other roles go to the base class.
    return QString::fromLatin1(kTitles[section]);
}

// Texts that differ only in case are put in a fixed order by the second comparison: "abc" and
// "ABC" end as "ABC", "abc", whatever order they came in.
void WhoIsOnModel::SortEntries(QStringList& values) {
    std::stable_sort(values.begin(), values.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
}

} // namespace qb
