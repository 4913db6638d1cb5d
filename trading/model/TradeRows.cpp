/*
 * Turns database rows of trades and tickets into the texts of a list and into tab-separated copy
 * lines, and holds those rows in a table model. A source keeps the rows together with the position
 * of each wanted field, found once by name. Two compile-time tables say which field a list column
 * reads and how it is shown, and columnText applies them to one cell. The model must get its
 * sources first through addSource and appendBatch; addRows then makes their rows visible as
 * entries, which are pairs of row number and source index.
 */
#include "qb/TradeRows.h"

#include "qb/Heap.h"
#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

#include <QDateTime>
#include <QLocale>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace qb {

namespace {

const QString kNA = QStringLiteral("N/A");
const QString kTab = QStringLiteral("\t");

// The order must match the tradefields enumerators, because a name's position here is the index
// used for ListSource::field. The assertion below compares only the counts, so two swapped names
// would compile and show the wrong data. User and broker must stay first, since ListRowUser and
// ListRowOther read positions 0 and 1.
const char* const kTradeFields[] = {"execUser",
                                    "Broker",
                                    "execLiquidityFlag",
                                    "execLastMarket",
                                    "execExtLiquidityInfo",
                                    "execSymbol",
                                    "execAction",
                                    "execQuantity",
                                    "execTime",
                                    "ExecMarket",
                                    "execLiquidity",
                                    "tkID",
                                    "acctype",
                                    "issolicited",
                                    "newrep",
                                    "classcode",
                                    "commission",
                                    "capacity",
                                    "ExecPrice",
                                    "execMMID",
                                    "execID",
                                    "firm",
                                    "LegID",
                                    "ExecutorTimeStamp",
                                    "ExecBroker",
                                    "Route"};
static_assert(std::size(kTradeFields) == tradefields::Count);

// Paired with the ticketfields enumerators by position, under the same rule as the trade names:
// the first two entries are read as positions 0 and 1.
const char* const kTicketFields[] = {"tkUser",
                                     "OnBehalfOf",
                                     "tkLinkId",
                                     "tkCancelLinkId",
                                     "tkSymbol",
                                     "tkAction",
                                     "tkQuantity",
                                     "tkEnteredDate",
                                     "tkMarket",
                                     "acctype",
                                     "issolicited",
                                     "newrep",
                                     "classcode",
                                     "commission",
                                     "capacity",
                                     "tkPref",
                                     "Firm",
                                     "tkTIF",
                                     "tkCancelTime",
                                     "tkPrice",
                                     "tkID",
                                     "tkQuantityExecuted",
                                     "tkQuantityCancelled",
                                     "tkQuantityKilled",
                                     "tkExchReference",
                                     "LegID",
                                     "tkOrderType",
                                     "tkPriceType",
                                     "ExecutorTimeStamp",
                                     "ExecBroker",
                                     "Route"};
static_assert(std::size(kTicketFields) == ticketfields::Count);

// Columns that may be NULL (they have a default).
bool tradeNullable(int f) {
    using namespace tradefields;
    // Each of these has a reading in tradeReads that copes with NULL (OrNA, TrimmedOrNA or
    // OrEmpty). A field added here needs one as well, because CheckListRow will then let its NULLs
    // through to the display.
    return f == execLiquidityFlag || f == execLastMarket || f == execExtLiquidityInfo ||
           f == firm || f == ExecutorTimeStamp || f == ExecBroker || f == Route;
}

// The firm is nullable for trades but not for tickets, where its column is read as plain trimmed
// text.
bool ticketNullable(int f) {
    using namespace ticketfields;
    return f == tkCancelTime || f == ExecutorTimeStamp || f == ExecBroker || f == Route;
}

// The separators come from the default locale, so 12500 reads "12,500" under US English and may
// look different elsewhere.
QString grouped(long long value) {
    return QLocale().toString(value);
}

// Text that already fills the width is returned whole, never cut, so a long value pushes past its
// column instead of losing digits.
QString padLeft(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// One row of a source, read by field.
struct Cell {
    // Held by reference, so a cell must not outlive its source or be kept while the model's
    // sources change. The functions here build one on the stack for a single call.
    const ListSource& s;
    long row;
    // Maps a field index to the column position in the rows. It is negative when the query lacked
    // that column, which is what CheckListRow rejects.
    int col(int f) const { return s.field[f]; }
    bool isNull(int f) const { return s.rows.isNull(row, col(f)); }
    QString raw(int f) const { return s.rows.text(row, col(f)); }
    QString trimmed(int f) const { return Trim(raw(f)); }
    QString orNA(int f) const { return isNull(f) ? kNA : raw(f); }
    QString trimmedOrNA(int f) const { return isNull(f) ? kNA : trimmed(f); }
    // A value that QVariant cannot convert gives 0 here, not an error.
    long long whole(int f) const { return s.rows.value(row, col(f)).toLongLong(); }
    Currency amount(int f) const { return isNull(f) ? Currency() : s.rows.currency(row, col(f)); }
};

// The locale is fixed to US English so that the AM/PM marker parses whatever the user's settings
// are. simplified() reduces runs of blanks to one, so "3/5/2024  9:07:03 AM" with two blanks still
// fits the pattern.
QDateTime readBack(const QString& text) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toDateTime(text.simplified(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

bool hasHalfDay(const QString& text) {
    return text.contains(QLatin1String("AM"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("PM"), Qt::CaseInsensitive);
}

enum class TimeForm { Iso, Short };

// Works for 0 to 99 only and writes no terminator; callers pass the length when they build the
// string.
void twoDigits(char* at, int n) {
    at[0] = char('0' + n / 10);
    at[1] = char('0' + n % 10);
}

// Written digit by digit: a list sorts and sizes by these texts, so they are
// made often.
QString timeText(QDate d, QTime t, TimeForm form) {
    // Two pairs of digits hold only the years 0 to 9999, so other years go through snprintf, which
    // lets the text grow: year 12024 takes five digits.
    if (form == TimeForm::Iso && (d.year() < 0 || d.year() > 9999)) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                      d.day(), t.hour(), t.minute(), t.second());
        return QString::fromLatin1(text);
    }
    char text[20];
    if (form == TimeForm::Iso) { // YYYY-MM-DD HH:MM:SS
        // The year is written as two pairs: 2024 gives 20 and then 24.
        twoDigits(text, d.year() / 100);
        twoDigits(text + 2, d.year() % 100);
        text[4] = text[7] = '-';
        twoDigits(text + 5, d.month());
        twoDigits(text + 8, d.day());
        text[10] = ' ';
        twoDigits(text + 11, t.hour());
        text[13] = text[16] = ':';
        twoDigits(text + 14, t.minute());
        twoDigits(text + 17, t.second());
        // The buffer is not terminated, so the length of 19 has to match the positions filled
        // above.
        return QString::fromLatin1(text, 19);
    }
    // MM/DD/YY HH:MM:SS
    twoDigits(text, d.month());
    text[2] = text[5] = '/';
    twoDigits(text + 3, d.day());
    // The remainder of a negative year is negative in C++. Adding 100 and reducing again keeps it
    // in the range twoDigits accepts: -5 becomes 95, while 2024 stays 24.
    twoDigits(text + 6, ((d.year() % 100) + 100) % 100);
    text[8] = ' ';
    twoDigits(text + 9, t.hour());
    text[11] = text[14] = ':';
    twoDigits(text + 12, t.minute());
    twoDigits(text + 15, t.second());
    return QString::fromLatin1(text, 17);
}

// Tries the sources of a time in turn: the date and time read directly from the rows, then a
// QDateTime variant, then a text with an AM or PM marker. A text that fits none of these is
// returned as it came, so callers can't count on a fixed length or layout.
QString timeIn(const ado::Rows& rows, long row, int column, TimeForm form) {
    QDate date;
    QTime time;
    if (rows.localDateTime(row, column, &date, &time))
        return timeText(date, time, form);
    const QVariant value = rows.value(row, column);
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        return timeText(when.date(), when.time(), form);
    }
    const QString text = rows.text(row, column);
    if (hasHalfDay(text)) {
        const QDateTime back = readBack(text);
        if (back.isValid())
            return timeText(back.date(), back.time(), form);
    }
    return text;
}

// How a column's text is made from the row.
enum class Shown {
    // The default of ColumnRead, so a column that the tables leave out shows as empty text.
    Nothing,
    Raw, // the field as it came
    Trimmed,
    FirstFour, // trimmed, at most four characters
    OrNA,      // as it came; "N/A" for NULL
    TrimmedOrNA,
    OrEmpty,    // as it came; empty for NULL
    Whole,      // a whole number
    WholeIn9,   // a whole number right-aligned in nine characters
    Quantity,   // grouped digits right-aligned in eight characters
    Sum,        // the whole numbers of the field and of `other`
    Price,      // FormatPrice, `other` the symbol
    Commission, // two decimals
    Behalf,     // trimmed; "-" when blank
    RangeTime,  // the list's form from a single range, the short form from a half
    ListTime,
    ShortTimeOrNA,
    RangeCapacity, // trimmed from the historic half, else as it came
};

// Both numbers index ListSource::field, not the columns of the rows. They stay -1 where they are
// not used, and columnText doesn't touch them for Nothing.
struct ColumnRead {
    Shown shown = Shown::Nothing;
    int field = -1;
    int other = -1;
};

using TradeReads = std::array<ColumnRead, tradecolumns::Count>;
using TicketReads = std::array<ColumnRead, ticketcolumns::Count>;

// The fields of the columns both layouts start with.
struct StartFields {
    int user;
    ColumnRead other;
    // Copied by position onto the list columns from Type onward, so the order given here must be
    // the order of those columns.
    int account[6]; // type, solicited, rep, class, symbol and side
    int quantity;
};

// Fills the columns that trades and tickets share, so that tradeReads and ticketReads add only
// their own. It relies on the six columns from Type to Side being consecutive, as the loop in
// copyLine does.
template <typename Reads> constexpr Reads startedReads(const StartFields& f) {
    Reads r{};
    r[listcolumns::User] = {Shown::Raw, f.user};
    r[listcolumns::Other] = f.other;
    for (int i = 0; i < 6; ++i)
        r[size_t(listcolumns::Type + i)] = {Shown::Trimmed, f.account[i]};
    r[listcolumns::Quantity] = {Shown::Quantity, f.quantity};
    return r;
}

constexpr TradeReads tradeReads() {
    using namespace tradefields;
    namespace col = tradecolumns;
    TradeReads r =
        startedReads<TradeReads>({execUser,
                                  {Shown::Trimmed, Broker},
                                  {acctype, issolicited, newrep, classcode, execSymbol, execAction},
                                  execQuantity});
    // The symbol is passed as the second field because FormatPrice picks the number of decimals by
    // it.
    r[col::Price] = {Shown::Price, ExecPrice, execSymbol};
    r[col::Commission] = {Shown::Commission, commission};
    r[col::DateTime] = {Shown::RangeTime, execTime};
    r[col::Market] = {Shown::Trimmed, ExecMarket};
    r[col::MMID] = {Shown::FirstFour, execMMID};
    r[col::ExecID] = {Shown::Whole, execID};
    // Padded to nine characters, unlike the ticket list's own TKID column: 12345 gets four leading
    // blanks. The copy line therefore reads the number itself and not this text.
    r[col::TKID] = {Shown::WholeIn9, tkID};
    r[col::Liquidity] = {Shown::Trimmed, execLiquidity};
    r[col::Capacity] = {Shown::RangeCapacity, capacity};
    r[col::Firm] = {Shown::OrEmpty, firm};
    r[col::LegID] = {Shown::Whole, LegID};
    r[col::ExecTime] = {Shown::OrNA, ExecutorTimeStamp};
    r[col::ExecBroker] = {Shown::OrNA, ExecBroker};
    r[col::Route] = {Shown::OrNA, Route};
    r[col::RawLiquidity] = {Shown::TrimmedOrNA, execLiquidityFlag};
    r[col::LastMarket] = {Shown::TrimmedOrNA, execLastMarket};
    r[col::ExtLiquidity] = {Shown::TrimmedOrNA, execExtLiquidityInfo};
    return r;
}

constexpr TicketReads ticketReads() {
    using namespace ticketfields;
    namespace col = ticketcolumns;
    TicketReads r =
        startedReads<TicketReads>({tkUser,
                                   {Shown::Behalf, OnBehalfOf},
                                   {acctype, issolicited, newrep, classcode, tkSymbol, tkAction},
                                   tkQuantity});
    r[col::Filled] = {Shown::Whole, tkQuantityExecuted};
    // Cancelled and killed quantities share one column: 300 cancelled and 200 killed show as 500.
    r[col::Cancelled] = {Shown::Sum, tkQuantityCancelled, tkQuantityKilled};
    r[col::Price] = {Shown::Price, tkPrice, tkSymbol};
    r[col::Commission] = {Shown::Commission, commission};
    r[col::DateTime] = {Shown::ListTime, tkEnteredDate};
    r[col::Market] = {Shown::Trimmed, tkMarket};
    r[col::Pref] = {Shown::Trimmed, tkPref};
    r[col::TKID] = {Shown::Whole, tkID};
    r[col::ExchangeID] = {Shown::Trimmed, tkExchReference};
    r[col::Capacity] = {Shown::Trimmed, capacity};
    r[col::Firm] = {Shown::Trimmed, Firm};
    r[col::TIF] = {Shown::Trimmed, tkTIF};
    r[col::CancelTime] = {Shown::ShortTimeOrNA, tkCancelTime};
    r[col::LegID] = {Shown::Whole, LegID};
    r[col::ExecTime] = {Shown::OrNA, ExecutorTimeStamp};
    r[col::OrderType] = {Shown::Trimmed, tkOrderType};
    r[col::PriceType] = {Shown::Raw, tkPriceType};
    r[col::LinkId] = {Shown::Whole, tkLinkId};
    r[col::CancelLinkId] = {Shown::Whole, tkCancelLinkId};
    r[col::ExecBroker] = {Shown::OrNA, ExecBroker};
    r[col::Route] = {Shown::OrNA, Route};
    return r;
}

// Both tables are built at compile time, so finding a column's reading while a list is drawn or
// sorted costs an array access.
constexpr TradeReads kTradeReads = tradeReads();
constexpr TicketReads kTicketReads = ticketReads();

// A column below zero or past the end of the kind's table gives the default reading, which
// columnText shows as empty. This is the only range check on columns, so lookups should go through
// here.
ColumnRead readOf(const Cell& c, int column) {
    if (column < 0)
        return {};
    if (c.s.kind == ListKind::Trades)
        return size_t(column) < kTradeReads.size() ? kTradeReads[size_t(column)] : ColumnRead{};
    return size_t(column) < kTicketReads.size() ? kTicketReads[size_t(column)] : ColumnRead{};
}

QString columnText(const Cell& c, int column) {
    const ColumnRead r = readOf(c, column);
    switch (r.shown) {
    case Shown::Nothing:
        return {};
    case Shown::Raw:
        return c.raw(r.field);
    case Shown::Trimmed:
        return c.trimmed(r.field);
    case Shown::FirstFour:
        return c.trimmed(r.field).left(4);
    case Shown::OrNA:
        return c.orNA(r.field);
    case Shown::TrimmedOrNA:
        return c.trimmedOrNA(r.field);
    case Shown::OrEmpty:
        return c.isNull(r.field) ? QString() : c.raw(r.field);
    case Shown::Whole:
        return QString::number(c.whole(r.field));
    case Shown::WholeIn9:
        return padLeft(QString::number(c.whole(r.field)), 9);
    case Shown::Quantity:
        // Eight characters hold up to 999,999 with one blank to spare. 1,234,567 needs nine and is
        // shown unpadded.
        return padLeft(grouped(c.whole(r.field)), 8);
    case Shown::Sum:
        return QString::number(c.whole(r.field) + c.whole(r.other));
    case Shown::Price:
        return FormatPrice(c.amount(r.field), c.trimmed(r.other));
    case Shown::Commission:
        return FormatNumber(c.amount(r.field), 2);
    case Shown::Behalf: {
        const QString text = c.trimmed(r.field);
        return text.isEmpty() ? QStringLiteral("-") : text;
    }
    case Shown::RangeTime:
        // A list fed by a single range uses the ISO-like form; when the range is split into
        // halves, both halves use the short form, so their rows look alike.
        return c.s.part == RangePart::Only ? ListTimeText(c.s.rows, c.row, c.col(r.field))
                                           : ShortTimeText(c.s.rows, c.row, c.col(r.field));
    case Shown::ListTime:
        return ListTimeText(c.s.rows, c.row, c.col(r.field));
    case Shown::ShortTimeOrNA:
        return c.isNull(r.field) ? kNA : ShortTimeText(c.s.rows, c.row, c.col(r.field));
    case Shown::RangeCapacity:
        // Only the historic half is trimmed; rows from elsewhere keep any padding the database
        // sent.
        return c.s.part == RangePart::HistoricHalf ? c.trimmed(r.field) : c.raw(r.field);
    }
    return {};
}

// A copy line: the user, the broker or behalf, the account columns (a blank
// after the solicited one), the quantity and price unformatted, then the
// kind's own fields.
QString copyLine(const Cell& c, int priceColumn, const QStringList& middle,
                 const QStringList& rest) {
    using namespace listcolumns;
    // The field numbers are taken from the reading tables, which lets one function serve both
    // kinds. The user is trimmed here although its list column shows it as it came.
    QStringList fields = {c.trimmed(readOf(c, User).field), columnText(c, Other)};
    for (int column = Type; column <= Side; ++column)
        fields.append(column == Solicited ? columnText(c, column) + QLatin1Char(' ')
                                          : columnText(c, column));
    // Read as a number again because the column text is grouped and padded: a list shows "
    // 12,500" where the copy line has "12500".
    fields.append(QString::number(c.whole(readOf(c, Quantity).field)));
    fields += middle;
    // Four decimals whatever the symbol or size, and no padding, unlike the Price column.
    fields.append(FormatNumber(c.amount(readOf(c, priceColumn).field), 4));
    fields += rest;
    return fields.join(kTab) + kCrLf;
}

QString tradeCopyLine(const Cell& c) {
    using namespace tradecolumns;
    const auto text = [&c](int column) { return columnText(c, column); };
    // The time is in the short form even when the list shows the ISO-like one, and tkID is written
    // without its padding. The order of these fields is the layout of the pasted text, so moving
    // one shifts the columns for whoever pastes it.
    return copyLine(c, Price, {},
                    {text(Commission), ShortTimeText(c.s.rows, c.row, c.col(tradefields::execTime)),
                     text(Market), text(MMID), text(ExecID),
                     QString::number(c.whole(tradefields::tkID)), text(Liquidity), text(Capacity),
                     text(Firm), text(LegID), text(ExecTime), text(ExecBroker), text(Route),
                     text(RawLiquidity), text(LastMarket), text(ExtLiquidity)});
}

QString ticketCopyLine(const Cell& c) {
    using namespace ticketcolumns;
    const auto text = [&c](int column) { return columnText(c, column); };
    // Filled and cancelled go between quantity and price, a place where trades have nothing. The
    // entry time gets a blank on both sides. The link ids, ExecBroker and Route are list columns
    // that this line leaves out.
    return copyLine(c, Price, {text(Filled), text(Cancelled)},
                    {text(Commission), QLatin1Char(' ') + text(DateTime) + QLatin1Char(' '),
                     text(Market), text(Pref), text(TKID), text(ExchangeID), text(Capacity),
                     text(Firm), text(CancelTime), text(TIF), text(LegID), text(ExecTime),
                     text(OrderType), text(PriceType)});
}

} // namespace

// Prices below one whole unit get four decimals, unless the symbol is empty or starts with "!",
// "/" or ".". So 0.5 has four decimals for ABC but two for .ABC, and a price of exactly 1 has two.
QString FormatPrice(Currency price, const QString& symbol) {
    const bool fine = price < Currency::fromUnits(Currency::kUnitsPerWhole) && !symbol.isEmpty() &&
                      !QStringLiteral("!/.").contains(symbol[0]);
    const QString text = FormatNumber(price, fine ? 4 : 2);
    // The two widths line up the decimal points: 12 less four decimals and the point leaves seven
    // characters, and so does 10 less two decimals and the point.
    return padLeft(text, fine ? 12 : 10);
}

// Half past nine in the morning on 5 March 2024 reads "2024-03-05 09:30:00". In this form the
// order of the texts is the order of the times.
QString ListTimeText(const ado::Rows& rows, long row, int column) {
    return timeIn(rows, row, column, TimeForm::Iso);
}

// The same moment reads "03/05/24 09:30:00" here; with the month first, these texts do not sort by
// time across years.
QString ShortTimeText(const ado::Rows& rows, long row, int column) {
    return timeIn(rows, row, column, TimeForm::Short);
}

// Throws on the first field whose column is missing from the query or whose value is NULL without
// being allowed to be. The readings for the other fields have no NULL text of their own, so a row
// should pass here before it is shown.
void CheckListRow(const ListSource& source, long row) {
    const bool trades = source.kind == ListKind::Trades;
    for (size_t f = 0; f < source.field.size(); ++f) {
        // Has to come before the NULL test, which would otherwise ask the rows about a negative
        // column.
        if (source.field[f] < 0)
            throw RuntimeError(
                vbErrInvalidCall,
                QStringLiteral("Item cannot be found in the collection "
                               "corresponding to the requested name or ordinal (%1)")
                    .arg(QLatin1String(trades ? kTradeFields[f] : kTicketFields[f])));
        const bool nullable = trades ? tradeNullable(int(f)) : ticketNullable(int(f));
        if (!nullable && source.rows.isNull(row, source.field[f]))
            Raise(vbErrInvalidNull);
    }
}

QString ListRowUser(const ListSource& source, long row) {
    return source.rows.text(row, source.field[0]);
}

QString ListRowOther(const ListSource& source, long row) {
    const QString other = source.rows.text(row, source.field[1]);
    // A blank behalf on a ticket becomes a dash with a blank on either side, whereas the list
    // column shows a bare "-". Trades return the broker untrimmed, even when it is blank.
    if (source.kind == ListKind::Tickets && Trim(other).isEmpty())
        return QStringLiteral(" - ");
    return other;
}

// ---------------------------------------------------------------- model

TradeListModel::TradeListModel(QObject* parent) : TextRowsModel(parent) {}

TradeListModel::~TradeListModel() {
    releaseRows();
}

// The rows and what grows with them are freed on the releasing thread.
void TradeListModel::releaseRows() {
    struct Held {
        std::vector<ListSource> sources;
        std::vector<bool> checked, ghosted;
    };
    // The entries go before the sources because they refer to them by index.
    entries_.release();
    loadedEntries_.release();
    // std::exchange leaves the members empty at once, so the model can be filled again while
    // ReleaseAside deals with the old contents.
    ReleaseAside(Held{std::exchange(sources_, {}), std::exchange(checked_, {}),
                      std::exchange(ghosted_, {})});
}

// The number of columns is the number of titles, so a change of titles alters the model's shape
// and needs a full reset.
void TradeListModel::setColumns(const QStringList& titles, const QList<Qt::Alignment>& alignments) {
    beginResetModel();
    titles_ = titles;
    alignments_ = alignments;
    endResetModel();
}

void TradeListModel::clear() {
    beginResetModel();
    releaseRows();
    // Without this, copyText would go on reading loadedEntries_, now empty, after the next load.
    rowsRemoved_ = false;
    endResetModel();
}

// Returns the index that appendBatch and addRows expect. The index is a position in sources_, so
// it is void after clear().
int TradeListModel::addSource(const ado::Rows& first, ListKind kind, RangePart part) {
    ListSource source{first, kind, part, {}};
    const bool trades = kind == ListKind::Trades;
    const int count = trades ? int(tradefields::Count) : int(ticketfields::Count);
    // The loop order makes field[f] the position of enumerator f. A missing column is not reported
    // here but left for CheckListRow.
    for (int f = 0; f < count; ++f)
        source.field.push_back(
            first.columnIndex(QLatin1String(trades ? kTradeFields[f] : kTicketFields[f])));
    sources_.push_back(std::move(source));
    return int(sources_.size() - 1);
}

void TradeListModel::appendBatch(int source, const ado::Rows& batch) {
    // Shows nothing by itself; addRows does that. The column positions found in the first batch
    // are used for these rows too, so a later batch must have the same columns in the same order.
    sources_[source].rows.append(batch);
}

void TradeListModel::addRows(int source, const std::vector<int32_t>& rows) {
    // An empty insertion has to stop here, since Qt expects the last row not to lie before the
    // first.
    if (rows.empty())
        return;
    const int first = int(entries_.size());
    // The end is inclusive: with 10 entries and 3 new rows, views are told of rows 10 to 12.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (int32_t r : rows)
        entries_.push_back({r, source});
    // The flags run parallel to the entries and must have their length before endInsertRows, when
    // views start asking about the new rows. Existing flags are kept and new ones start false.
    checked_.resize(entries_.size(), false);
    ghosted_.resize(entries_.size(), false);
    endInsertRows();
}

QString TradeListModel::text(int row, int column) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    return columnText(cell, column);
}

QString TradeListModel::key(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    // A trade is identified by its execID, a ticket by its tkID.
    return QString::number(cell.s.kind == ListKind::Trades ? cell.whole(tradefields::execID)
                                                           : cell.whole(ticketfields::tkID));
}

QString TradeListModel::toolTip(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    // Reads tkID for both kinds, so on a trade it differs from key().
    return QString::number(cell.s.kind == ListKind::Trades ? cell.whole(tradefields::tkID)
                                                           : cell.whole(ticketfields::tkID));
}

// Takes an entry and not a row number, because copyText also passes entries that are no longer
// displayed.
QString TradeListModel::lineOf(const Entry& e) const {
    const Cell cell{sources_[e.source], e.row};
    return cell.s.kind == ListKind::Trades ? tradeCopyLine(cell) : ticketCopyLine(cell);
}

QString TradeListModel::copyLine(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    return lineOf(entries_[row]);
}

QString TradeListModel::copyText(long rows) const {
    // Once a row has been taken out, the copy is made from the entries as they stood before the
    // first removal, so it includes rows that have left the list.
    const PooledDeque<Entry>& order = rowsRemoved_ ? loadedEntries_ : entries_;
    QString text;
    // A count beyond the end is cut to the size, and zero or a negative one gives an empty text.
    rows = std::min<long>(rows, long(order.size()));
    for (long r = 0; r < rows; ++r)
        text += lineOf(order[size_t(r)]);
    return text;
}

void TradeListModel::takeRow(int row) {
    if (row < 0 || size_t(row) >= entries_.size())
        return;
    // The snapshot is made only at the first removal. With A, B and C loaded, taking B and then A
    // leaves C on display while loadedEntries_ still has all three; copying again at the second
    // removal would lose B.
    if (!rowsRemoved_) {
        loadedEntries_ = entries_;
        rowsRemoved_ = true;
    }
    beginRemoveRows({}, row, row);
    // Only the entry and its flags go. The source keeps its rows, so the row numbers in the other
    // entries and in the snapshot remain valid.
    entries_.erase(entries_.begin() + row);
    checked_.erase(checked_.begin() + row);
    ghosted_.erase(ghosted_.begin() + row);
    endRemoveRows();
}

void TradeListModel::setChecked(int row, bool checked) {
    // An unchanged state sends no signal, so a handler of checkChanged that sets the same state
    // again does not start a loop.
    if (row < 0 || size_t(row) >= checked_.size() || checked_[row] == checked)
        return;
    checked_[row] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    emit checkChanged(row);
}

void TradeListModel::setGhosted(int row, bool ghosted) {
    if (row < 0 || size_t(row) >= ghosted_.size())
        return;
    ghosted_[row] = ghosted;
    // The whole row is announced because the text colour applies to all its cells, while a check
    // mark concerns column 0 alone.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
}

int TradeListModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows, so a valid parent must give 0, as Qt's models require.
    return parent.isValid() ? 0 : int(entries_.size());
}

int TradeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

Qt::Alignment TradeListModel::alignment(int column) const {
    // A column beyond the given alignments falls back to left, so the list may be shorter than the
    // titles.
    return alignments_.value(column, Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant TradeListModel::foreground(int row) const {
    // An empty variant leaves the colour to the view's own palette.
    return isGhosted(row) ? QVariant(QColor(Qt::gray)) : QVariant();
}

QVariant TradeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Row headers and sections out of range are left to Qt's default. For a valid column, roles
    // other than the two below return nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return titles_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}

} // namespace qb
