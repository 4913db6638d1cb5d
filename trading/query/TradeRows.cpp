/*
 * Turns rows of the trade and ticket result sets into cell texts and copy lines, and holds the
 * table model that shows them. A source is registered once, which resolves its field names to
 * column indexes; batches then add data to it, and addRows makes chosen rows visible. The model
 * stores no texts: an entry is a source index and a row number, and the text is built from these
 * when asked for. CheckListRow is the gate for a row, since the text functions read most fields
 * without testing for a missing column or a NULL.
 */
#include "qb/TradeRows.h"

#include "qb/ReportText.h"
#include "qb/VbRuntime.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace qb {

namespace {

const QString kNA = QStringLiteral("N/A");
const QString kTab = QStringLiteral("\t");

// A field constant of tradefields is the position of its name here, so both must be reordered
// together. The first two places are also read by number: ListRowUser takes field 0 and
// ListRowOther field 1.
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
// Compares the lengths alone; two swapped names would still compile and show one field's data
// under the other.
static_assert(std::size(kTradeFields) == tradefields::Count);

// Positions match the constants of ticketfields, with the user and the other party first as in the
// trade table.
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
    // The texts of these fields test for NULL themselves, giving "N/A" or, for the firm, a blank.
    // A field added here needs such a test where its text is made, because CheckListRow will then
    // let its NULL pass.
    return f == execLiquidityFlag || f == execLastMarket || f == execExtLiquidityInfo ||
           f == firm || f == ExecutorTimeStamp || f == ExecBroker || f == Route;
}

bool ticketNullable(int f) {
    using namespace ticketfields;
    // Unlike in the trade list, a NULL firm is refused for a ticket: its text is read without a
    // NULL test.
    return f == tkCancelTime || f == ExecutorTimeStamp || f == ExecBroker || f == Route;
}

// Uses the default locale, so the separator follows it: 12500 is "12,500" in US English.
QString grouped(long long value) {
    return QLocale().toString(value);
}

// Text already as wide as the field comes back whole; nothing is cut.
QString padLeft(const QString& text, int width) {
    return text.size() >= width ? text : QString(width - text.size(), QLatin1Char(' ')) + text;
}

// One row of a source, read by field.
struct Cell {
    // A reference, not a copy: a Cell is a short-lived view and must not outlive its source or be
    // kept while the model's sources change.
    const ListSource& s;
    long row;
    // Goes from field constant to result set column. The index is negative when the result set
    // lacks the field, which is why CheckListRow has to come first.
    int col(int f) const { return s.field[f]; }
    bool isNull(int f) const { return s.rows.isNull(row, col(f)); }
    QString raw(int f) const { return s.rows.text(row, col(f)); }
    QString trimmed(int f) const { return Trim(raw(f)); }
    QString orNA(int f) const { return isNull(f) ? kNA : raw(f); }
    QString trimmedOrNA(int f) const { return isNull(f) ? kNA : trimmed(f); }
    // A value that does not convert to a number reads as 0.
    long long whole(int f) const { return s.rows.value(row, col(f)).toLongLong(); }
    Currency amount(int f) const { return isNull(f) ? Currency() : s.rows.currency(row, col(f)); }
};

// Parses with US English whatever the user's locale, so that AM and PM are understood. Runs of
// blanks are reduced to one first, as the format expects single ones.
QDateTime readBack(const QString& text) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toDateTime(text.simplified(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// A quick filter ahead of the parse. It can pass text that merely contains these letters, such as
// "name"; readBack then decides.
bool hasHalfDay(const QString& text) {
    return text.contains(QLatin1String("AM"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("PM"), Qt::CaseInsensitive);
}

enum class TimeForm { Iso, Short };

// Writes exactly two characters and no terminator. The number must lie between 0 and 99, or the
// first character is no digit.
void twoDigits(char* at, int n) {
    at[0] = char('0' + n / 10);
    at[1] = char('0' + n % 10);
}

// Written digit by digit: a list sorts and sizes by these texts, so they are
// made often.
QString timeText(QDate d, QTime t, TimeForm form) {
    // Such years do not fit two pairs of digits: 12024 / 100 is 120, more than twoDigits can
    // write. They take the slower formatted route.
    if (form == TimeForm::Iso && (d.year() < 0 || d.year() > 9999)) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(),
                      d.day(), t.hour(), t.minute(), t.second());
        return QString::fromLatin1(text);
    }
    // Never terminated, so the conversions below pass the length: 19 characters for the long form,
    // 17 for the short.
    char text[20];
    if (form == TimeForm::Iso) { // YYYY-MM-DD HH:MM:SS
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
        return QString::fromLatin1(text, 19);
    }
    // MM/DD/YY HH:MM:SS
    twoDigits(text, d.month());
    text[2] = text[5] = '/';
    twoDigits(text + 3, d.day());
    // The remainder of a negative year is negative, and the second step brings it back into 0 to
    // 99: -5 gives -5, then 95. 2024 gives 24 either way.
    twoDigits(text + 6, ((d.year() % 100) + 100) % 100);
    text[8] = ' ';
    twoDigits(text + 9, t.hour());
    text[11] = text[14] = ':';
    twoDigits(text + 12, t.minute());
    twoDigits(text + 15, t.second());
    return QString::fromLatin1(text, 17);
}

// Tries three sources in turn: the date and time parts from the row set, a QDateTime value, and
// text in the US form. Text "3/7/2024 2:05:09 PM" becomes "2024-03-07 14:05:09" in the long form
// and "03/07/24 14:05:09" in the short one. Whatever cannot be read as a time is shown as it
// stands.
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

// The fields both kinds read alike.
struct SharedFields {
    // These members hold field constants, not result set columns; Cell translates them when it
    // reads.
    int user;
    // The order is that of list columns 2 to 7, because sharedText indexes it with the column less
    // 2.
    int account[6]; // type, solicited, rep, class, symbol and side
    int quantity;
    int price;
    int symbol;
    int commission;
    int execBroker;
    int route;
};

// Filled by position, and all members are int, so a changed order in SharedFields would compile
// here and mix up the fields.
const SharedFields kTradeShared = {tradefields::execUser,
                                   {tradefields::acctype, tradefields::issolicited,
                                    tradefields::newrep, tradefields::classcode,
                                    tradefields::execSymbol, tradefields::execAction},
                                   tradefields::execQuantity,
                                   tradefields::ExecPrice,
                                   tradefields::execSymbol,
                                   tradefields::commission,
                                   tradefields::ExecBroker,
                                   tradefields::Route};

const SharedFields kTicketShared = {ticketfields::tkUser,
                                    {ticketfields::acctype, ticketfields::issolicited,
                                     ticketfields::newrep, ticketfields::classcode,
                                     ticketfields::tkSymbol, ticketfields::tkAction},
                                    ticketfields::tkQuantity,
                                    ticketfields::tkPrice,
                                    ticketfields::tkSymbol,
                                    ticketfields::commission,
                                    ticketfields::ExecBroker,
                                    ticketfields::Route};

const SharedFields& shared(const Cell& c) {
    return c.s.kind == ListKind::Trades ? kTradeShared : kTicketShared;
}

// The columns both layouts show alike: the user, the account columns (3 to
// 8, trimmed), the quantity, the executing broker and the route; empty for
// the others.
QString sharedText(const Cell& c, int column) {
    const SharedFields& f = shared(c);
    // Counts columns from 0, as the model does.
    switch (column) {
    case 0:
        return c.raw(f.user);
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        // Column 6, for instance, reads account[4], the symbol.
        return c.trimmed(f.account[column - 2]);
    case 8:
        // 1500 takes five characters as "1,500" in US English and gets three blanks in front, so
        // right ends meet in a fixed-width font.
        return padLeft(grouped(c.whole(f.quantity)), 8);
    case 28:
        return c.orNA(f.execBroker);
    case 29:
        return c.orNA(f.route);
    default:
        return {};
    }
}

QString priceText(const Cell& c) {
    const SharedFields& f = shared(c);
    return FormatPrice(c.amount(f.price), c.trimmed(f.symbol));
}

QString commissionText(const Cell& c) {
    return FormatNumber(c.amount(shared(c).commission), 2);
}

// A copy line: the user, the broker or behalf, the account columns (a blank
// after the solicited one), the quantity and price unformatted, then the
// kind's own fields.
QString copyLine(const Cell& c, const QString& other, const QStringList& middle,
                 const QStringList& rest) {
    // The user is trimmed here, while the list's column 0 shows it raw.
    const SharedFields& f = shared(c);
    QStringList fields = {c.trimmed(f.user), other};
    for (int column = 2; column <= 7; ++column)
        fields.append(column == 3 ? sharedText(c, column) + QLatin1Char(' ')
                                  : sharedText(c, column));
    fields.append(QString::number(c.whole(f.quantity)));
    // The slot between quantity and price: tickets put their executed and cancelled counts here,
    // trades leave it empty.
    fields += middle;
    fields.append(FormatNumber(c.amount(f.price), 4));
    fields += rest;
    // Closes with a line break, which lets copyText join lines without a separator.
    return fields.join(kTab) + kCrLf;
}

// ---------------------------------------------------------------- trades

QString tradeText(const Cell& c, int column) {
    using namespace tradefields;
    // The case numbers are list columns, so they must agree with the titles given to the model.
    // Numbers without a case fall to sharedText, and 21 to 27 have no text there either, so they
    // stay blank for trades.
    switch (column) {
    case 1:
        return c.trimmed(Broker);
    case 9:
        return priceText(c);
    case 10:
        return commissionText(c);
    case 11:
        // Rows of a source marked Only show the long time; rows of any other part show the short
        // one.
        return c.s.part == RangePart::Only ? ListTimeText(c.s.rows, c.row, c.col(execTime))
                                           : ShortTimeText(c.s.rows, c.row, c.col(execTime));
    case 12:
        return c.trimmed(ExecMarket);
    case 13:
        return c.trimmed(execMMID).left(4);
    case 14:
        return QString::number(c.whole(execID));
    case 15:
        return padLeft(QString::number(c.whole(tkID)), 9);
    case 16:
        return c.trimmed(execLiquidity);
    case 17:
        // The padding is removed for the historic half alone; the other parts show the value as
        // read.
        return c.s.part == RangePart::HistoricHalf ? c.trimmed(capacity) : c.raw(capacity);
    case 18:
        return c.isNull(firm) ? QString() : c.raw(firm);
    case 19:
        return QString::number(c.whole(LegID));
    case 20:
        return c.orNA(ExecutorTimeStamp);
    case 30:
        return c.trimmedOrNA(execLiquidityFlag);
    case 31:
        return c.trimmedOrNA(execLastMarket);
    case 32:
        return c.trimmedOrNA(execExtLiquidityInfo);
    default:
        return sharedText(c, column);
    }
}

QString tradeCopyLine(const Cell& c) {
    using namespace tradefields;
    // Reuses the list's texts except where the list's form does not suit: the time is short
    // whatever the source's part, and the ticket id goes without the padding to 9 characters.
    return copyLine(c, c.trimmed(Broker), {},
                    {tradeText(c, 10), ShortTimeText(c.s.rows, c.row, c.col(execTime)),
                     tradeText(c, 12), tradeText(c, 13), tradeText(c, 14),
                     QString::number(c.whole(tkID)), tradeText(c, 16), tradeText(c, 17),
                     tradeText(c, 18), tradeText(c, 19), tradeText(c, 20), tradeText(c, 28),
                     tradeText(c, 29), tradeText(c, 30), tradeText(c, 31), tradeText(c, 32)});
}

// ---------------------------------------------------------------- tickets

QString behalf(const Cell& c) {
    // ListRowOther gives " - " with blanks for the same case, so the two results must not be
    // compared as equal texts.
    const QString text = c.trimmed(ticketfields::OnBehalfOf);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

QString ticketText(const Cell& c, int column) {
    using namespace ticketfields;
    // Works like tradeText, but columns 9 to 27 have other meanings here; the same number must not
    // be carried over from one list to the other.
    switch (column) {
    case 1:
        return behalf(c);
    case 9:
        return QString::number(c.whole(tkQuantityExecuted));
    case 10:
        // One figure for both ways an order can end unfilled: 200 cancelled and 50 killed show as
        // 250.
        return QString::number(c.whole(tkQuantityCancelled) + c.whole(tkQuantityKilled));
    case 11:
        return priceText(c);
    case 12:
        return commissionText(c);
    case 13:
        // Entered times take the long form for each part of a range, unlike trade times.
        return ListTimeText(c.s.rows, c.row, c.col(tkEnteredDate));
    case 14:
        return c.trimmed(tkMarket);
    case 15:
        return c.trimmed(tkPref);
    case 16:
        return QString::number(c.whole(tkID));
    case 17:
        return c.trimmed(tkExchReference);
    case 18:
        return c.trimmed(capacity);
    case 19:
        return c.trimmed(Firm);
    case 20:
        return c.trimmed(tkTIF);
    case 21:
        return c.isNull(tkCancelTime) ? kNA : ShortTimeText(c.s.rows, c.row, c.col(tkCancelTime));
    case 22:
        return QString::number(c.whole(LegID));
    case 23:
        return c.orNA(ExecutorTimeStamp);
    case 24:
        return c.trimmed(tkOrderType);
    case 25:
        return c.raw(tkPriceType);
    case 26:
        return QString::number(c.whole(tkLinkId));
    case 27:
        return QString::number(c.whole(tkCancelLinkId));
    default:
        return sharedText(c, column);
    }
}

QString ticketCopyLine(const Cell& c) {
    using namespace ticketfields;
    // The order is not that of the list: the cancel time (21) goes before the time in force (20).
    // The link ids, the executing broker and the route are left out.
    return copyLine(c, behalf(c), {ticketText(c, 9), ticketText(c, 10)},
                    {ticketText(c, 12), QLatin1Char(' ') + ticketText(c, 13) + QLatin1Char(' '),
                     ticketText(c, 14), ticketText(c, 15), ticketText(c, 16), ticketText(c, 17),
                     ticketText(c, 18), ticketText(c, 19), ticketText(c, 21), ticketText(c, 20),
                     ticketText(c, 22), ticketText(c, 23), ticketText(c, 24), c.raw(tkPriceType)});
}

} // namespace

QString FormatPrice(Currency price, const QString& symbol) {
    // Four decimals are for prices below one whole unit, unless the symbol is empty or starts with
    // '!', '/' or '.'. A price of exactly 1 gets two. The emptiness test must stay ahead of
    // symbol[0], which needs a first character.
    const bool fine = price < Currency::fromUnits(Currency::kUnitsPerWhole) && !symbol.isEmpty() &&
                      !QStringLiteral("!/.").contains(symbol[0]);
    const QString text = FormatNumber(price, fine ? 4 : 2);
    // Both widths leave 8 characters up to and including the decimal point, 12 - 4 and 10 - 2, so
    // the points stay in line in a fixed-width font.
    return padLeft(text, fine ? 12 : 10);
}

QString ListTimeText(const ado::Rows& rows, long row, int column) {
    return timeIn(rows, row, column, TimeForm::Iso);
}

QString ShortTimeText(const ado::Rows& rows, long row, int column) {
    return timeIn(rows, row, column, TimeForm::Short);
}

// Walks the fields in table order and throws at the first that fails. A missing column is an error
// even for a field that may be NULL.
void CheckListRow(const ListSource& source, long row) {
    const bool trades = source.kind == ListKind::Trades;
    for (size_t f = 0; f < source.field.size(); ++f) {
        // Comes before the NULL test, so that a negative index is never passed to isNull.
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

// The dash stands in for a ticket's blank party only; a trade's broker is returned as read, and
// other text is not trimmed.
QString ListRowOther(const ListSource& source, long row) {
    const QString other = source.rows.text(row, source.field[1]);
    if (source.kind == ListKind::Tickets && Trim(other).isEmpty())
        return QStringLiteral(" - ");
    return other;
}

// ---------------------------------------------------------------- model

TradeListModel::TradeListModel(QObject* parent) : TextRowsModel(parent) {}

// A full reset, since the number of columns may change. Titles and alignments are matched by
// position.
void TradeListModel::setColumns(const QStringList& titles, const QList<Qt::Alignment>& alignments) {
    beginResetModel();
    titles_ = titles;
    alignments_ = alignments;
    endResetModel();
}

void TradeListModel::appendColumn(const QString& title, Qt::Alignment alignment) {
    // Qt wants the insertion announced before the data changes; the old column count is the new
    // column's index.
    beginInsertColumns({}, int(titles_.size()), int(titles_.size()));
    titles_.append(title);
    alignments_.append(alignment);
    endInsertColumns();
}

// Drops the sources as well, so indexes handed out by addSource are void afterwards. The columns
// stay.
void TradeListModel::clear() {
    beginResetModel();
    sources_.clear();
    entries_.clear();
    checked_.clear();
    ghosted_.clear();
    loadedEntries_.clear();
    rowsRemoved_ = false;
    endResetModel();
}

// Returns the index that appendBatch and addRows expect. Names are resolved once here rather than
// for each cell; one that is not found is not refused until CheckListRow looks at a row.
int TradeListModel::addSource(const ado::Rows& first, ListKind kind, RangePart part) {
    ListSource source{first, kind, part, {}};
    const bool trades = kind == ListKind::Trades;
    const int count = trades ? int(tradefields::Count) : int(ticketfields::Count);
    for (int f = 0; f < count; ++f)
        source.field.push_back(
            first.columnIndex(QLatin1String(trades ? kTradeFields[f] : kTicketFields[f])));
    sources_.push_back(std::move(source));
    return int(sources_.size() - 1);
}

// Adds data without showing it: rows appear when addRows names them. The source index is not
// checked.
void TradeListModel::appendBatch(int source, const ado::Rows& batch) {
    sources_[source].rows.append(batch);
}

// The numbers are rows within the source, not list rows. An empty batch must return early, because
// its last index would lie before its first and Qt does not accept such a range.
void TradeListModel::addRows(int source, const std::vector<int32_t>& rows) {
    if (rows.empty())
        return;
    const int first = int(entries_.size());
    // With 10 rows present and 3 new ones, the announced range is 10 to 12, both ends included.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    for (int32_t r : rows)
        entries_.push_back({r, source});
    // Both flag lists grow within the same insertion, keeping one flag per entry.
    checked_.resize(entries_.size(), false);
    ghosted_.resize(entries_.size(), false);
    endInsertRows();
}

QString TradeListModel::text(int row, int column) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    return cell.s.kind == ListKind::Trades ? tradeText(cell, column) : ticketText(cell, column);
}

// A trade is identified by its execution id and a ticket by its ticket id, whereas toolTip gives
// the ticket id for both kinds.
QString TradeListModel::key(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    return QString::number(cell.s.kind == ListKind::Trades ? cell.whole(tradefields::execID)
                                                           : cell.whole(ticketfields::tkID));
}

QString TradeListModel::toolTip(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    const Entry& e = entries_[row];
    const Cell cell{sources_[e.source], e.row};
    return QString::number(cell.s.kind == ListKind::Trades ? cell.whole(tradefields::tkID)
                                                           : cell.whole(ticketfields::tkID));
}

QString TradeListModel::lineOf(const Entry& e) const {
    const Cell cell{sources_[e.source], e.row};
    return cell.s.kind == ListKind::Trades ? tradeCopyLine(cell) : ticketCopyLine(cell);
}

QString TradeListModel::copyLine(int row) const {
    if (row < 0 || size_t(row) >= entries_.size())
        return {};
    return lineOf(entries_[row]);
}

// Copies from the top of the list as it was loaded, so rows removed since by takeRow are still
// included. Asking for 500 of 120 rows gives 120, and zero or less gives empty text.
QString TradeListModel::copyText(long rows) const {
    const std::deque<Entry>& order = rowsRemoved_ ? loadedEntries_ : entries_;
    QString text;
    rows = std::min<long>(rows, long(order.size()));
    for (long r = 0; r < rows; ++r)
        text += lineOf(order[size_t(r)]);
    return text;
}

void TradeListModel::takeRow(int row) {
    if (row < 0 || size_t(row) >= entries_.size())
        return;
    // The snapshot is taken at the first removal only; a later one would save a list already
    // shortened. After B is taken from A, B, C, the list shows A and C while the snapshot keeps
    // all three.
    if (!rowsRemoved_) {
        loadedEntries_ = entries_;
        rowsRemoved_ = true;
    }
    beginRemoveRows({}, row, row);
    // The entry and its two flags go together, or the marks below would shift onto other rows.
    entries_.erase(entries_.begin() + row);
    checked_.erase(checked_.begin() + row);
    ghosted_.erase(ghosted_.begin() + row);
    endRemoveRows();
}

void TradeListModel::setChecked(int row, bool checked) {
    // An unchanged state sends no signals, so a listener that sets the same state again cannot
    // start a loop.
    if (row < 0 || size_t(row) >= checked_.size() || checked_[row] == checked)
        return;
    checked_[row] = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
    // Sent after the flag is stored, so a listener that reads the row sees the new state.
    emit checkChanged(row);
}

void TradeListModel::setGhosted(int row, bool ghosted) {
    if (row < 0 || size_t(row) >= ghosted_.size())
        return;
    ghosted_[row] = ghosted;
    // The colour applies to the whole row, so all its cells are announced, where a check mark
    // needs just the first.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1), {Qt::ForegroundRole});
}

int TradeListModel::rowCount(const QModelIndex& parent) const {
    // Zero below a valid parent tells Qt's views that the table is flat and rows have no children.
    return parent.isValid() ? 0 : int(entries_.size());
}

int TradeListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

Qt::Alignment TradeListModel::alignment(int column) const {
    // A column without an entry of its own falls back to left.
    return alignments_.value(column, Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant TradeListModel::foreground(int row) const {
    // An empty value leaves the colour to the view.
    return isGhosted(row) ? QVariant(QColor(Qt::gray)) : QVariant();
}

QVariant TradeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return titles_[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment(section));
    return {};
}

} // namespace qb
