/*
 * Fills the lists a Session shares: offices, firms, traders, administrators, and MPIDs with their
 * colours and clearing firms. For the short lists a Read function queues a query in a batch and
 * returns a deferred result that gathers rows and failures in a plain record; PutInPlace then sets
 * the Session from that record and returns the reports. The trader list is built on a background
 * query's thread, with one pending load kept per Session. When it finishes, the list moves into
 * the Session, the reports are shown and the waiting steps run. A list without rows stays unset in
 * its record, which leaves the Session's old one standing.
 */
#include "qb/BackgroundQuery.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qb {

namespace {

// Lists other than the trader arrays count with a 16-bit index.
constexpr qsizetype kMaxShortList = 32767;

// Callers pass the size the list will have with the next entry and call before appending. With
// 32766 entries held, 32767 passes; with 32767 held, 32768 raises the overflow error and the list
// stays as it is. "All Firms" counts as an entry too.
void checkShortIndex(qsizetype next) {
    if (next > kMaxShortList)
        Raise(vbErrOverflow);
}

QString trimmed(const ado::Recordset& rs, const char* column) {
    return Trim(rs.field(QString::fromLatin1(column)).text());
}

// Appends the trimmed column of every row.
void fillList(QStringList& list, ado::Recordset& rs, const char* column) {
    for (; !rs.eof(); rs.moveNext()) {
        QString entry = trimmed(rs, column);
        checkShortIndex(list.size() + 1);
        list.append(std::move(entry));
    }
}

ListReport loadFailure(const std::exception& error, const ado::Connection& failing,
                       const QString& where) {
    return {DbFailure::Of(error, failing), where};
}

} // namespace

namespace {

// Testing the privilege with exists instead of a join gives an office once even if the
// administrator has several privilege rows for it.
const QString kOfficeListSql =
    QStringLiteral("select o.AccountCode, o.Name, o.BrSeq from tblOffices o "
                   "where exists (select 1 from tblOfficePrivilege p "
                   "where p.AccountCode = o.AccountCode and p.adminUser = ?) "
                   "order by o.Name");

// `rows` gives the list's rows, from a call alone or from its batch.
OfficeListRead officeListFrom(const std::function<ado::Recordset()>& rows,
                              const ado::Connection& cn) {
    // A failure here becomes a report that ends in the step `ln` had reached: a NULL Name gives "
    // in office list ln=6". Each number must be set before the step it stands for, or the report
    // points at the wrong one.
    OfficeListRead read;
    int ln = 0;
    try {
        ln = 1;
        ado::Recordset rs = rows();
        ln = 2;
        if (!rs.eof()) {
            ln = 3;
            // Made at the first row, so an empty result leaves `offices` unset. Rows go straight
            // into it: when row 4 fails, the first three are kept and still replace the Session's
            // list.
            read.offices = QList<OfficeRecord>();
            QList<OfficeRecord>& offices = *read.offices;
            qsizetype i = 0;
            while (!rs.eof()) {
                ln = 5;
                OfficeRecord office;
                office.AccountCode = trimmed(rs, "AccountCode");
                ln = 6;
                office.Name = trimmed(rs, "Name");
                ln = 7;
                office.BrSeq = trimmed(rs, "BrSeq");
                ln = 8;
                checkShortIndex(i + 1);
                ++i;
                ln = 16;
                offices.append(std::move(office));
                rs.moveNext();
            }
        }
        ln = 10;
        rs.close();
    } catch (const std::exception& error) {
        read.reports.push_back({DbFailure::Of(error, cn),
                                QStringLiteral(" in office list ln=") + QString::number(ln)});
    }
    return read;
}

} // namespace

ado::Deferred<OfficeListRead> ReadOfficeList(ado::Batch& batch, const ado::Connection& cn,
                                             const QString& admin) {
    // The outer lambda holds the call and the connection by value because it outlives this
    // function; the inner one may refer to them, being used up within officeListFrom. Fetching the
    // recordset inside that function's try turns a failed query into a report with ln=1.
    const ado::Queued call = batch.execute(kOfficeListSql, {admin});
    return ado::Deferred<OfficeListRead>(
        [call, cn] { return officeListFrom([&] { return call.recordset(); }, cn); });
}

ListReports PutInPlace(Session& session, const OfficeListRead& read) {
    if (read.offices)
        session.aOffices = *read.offices;
    return read.reports;
}

namespace {

FirmListRead firmListFrom(const std::function<ado::Recordset()>& rows, const ado::Connection& cn) {
    FirmListRead read;
    try {
        ado::Recordset rs = rows();
        if (!rs.eof()) {
            // "All Firms" goes in once a firm has come, so an empty answer cannot replace the old
            // list with that lone entry. Firms read before a failure are kept.
            read.firms = QStringList{QStringLiteral("All Firms")};
            fillList(*read.firms, rs, "Firm");
        }
        rs.close();
    } catch (const std::exception& error) {
        read.reports.push_back({DbFailure::Of(error, cn), QStringLiteral(" in firm list ln=0")});
    }
    return read;
}

} // namespace

ado::Deferred<FirmListRead> ReadFirmList(ado::Batch& batch, const ado::Connection& cn) {
    const ado::Queued call = batch.execute(QStringLiteral("UAd_LoadFirmsfromOffices"));
    return ado::Deferred<FirmListRead>(
        [call, cn] { return firmListFrom([&] { return call.recordset(); }, cn); });
}

ListReports PutInPlace(Session& session, const FirmListRead& read) {
    if (read.firms)
        session.aFirms = *read.firms;
    return read.reports;
}

namespace {

// A character column's cells come as UTF-8; other types are read as their text.
bool isCharacterColumn(const ado::Rows& rows, int column) {
    const ado::DataTypeEnum type = rows.columnType(column);
    return type == ado::adVarChar || type == ado::adChar || type == ado::adLongVarChar;
}

// The cell's text with its blanks trimmed, written over `into` (whose room is
// kept from row to row: the rows of a long list make no text of their own).
// NULL raises Invalid use of Null as the field's text does.
void readTrimmed(QString& into, const ado::Rows& rows, long row, int column, bool character) {
    // Raised before `into` is touched, so the caller's text still holds the row before. For a
    // trader id, that older value is what the failure report names.
    if (rows.isNull(row, column))
        Raise(vbErrInvalidNull);
    if (!character) {
        into = Trim(rows.text(row, column));
        return;
    }
    QByteArrayView raw = rows.bytes(row, column);
    // Narrows a view, so no bytes are copied for the trimming. Cutting single bytes is sound in
    // UTF-8, where the byte of a blank is never part of a longer sequence. Tabs stay.
    while (!raw.isEmpty() && raw.front() == ' ')
        raw = raw.sliced(1);
    while (!raw.isEmpty() && raw.back() == ' ')
        raw.chop(1);
    // One UTF-16 unit per byte holds as long as the bytes are ASCII. "Zoë" has four bytes but
    // three characters: the loop writes "Zo", meets a byte of 0x80 or more and replaces the whole
    // text, its length included.
    into.resize(raw.size());
    char16_t* out = reinterpret_cast<char16_t*>(into.data());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const auto byte = static_cast<unsigned char>(raw[i]);
        if (byte >= 0x80) { // beyond ASCII: the full decoding
            into = QString::fromUtf8(raw);
            return;
        }
        out[i] = char16_t(byte);
    }
}

const QString kTraderListSql =
    QStringLiteral("select TraderId, AccountCode, Firm from tblUser where AccountCode in "
                   "(select AccountCode from tblOfficePrivilege where adminUser = ?) "
                   "order by TraderId");

// The trader list and then the administrators as one read found them, on
// whichever thread read them; putInPlace then sets the shared lists and
// reports what failed, on the interface's thread.
struct TraderListRead {
    // Not owned, and used in putInPlace alone: the thread that fills the other members must not
    // touch the Session.
    Session* session = nullptr; // the lists go there
    ado::Connection connection; // read on: a failure's provider errors are there
    QString admin;
    bool started = false; // a first row came: the list is replaced
    TraderList traders;
    // The step the load has reached, quoted with `id` in the report of a failure.
    int ln = 0;
    QString id, account, firm; // the cells of the last row read
    QString ahead;             // the id of a row further on
    // Ids that differ from an earlier one only in letter case, left out.
    std::vector<QString> skipped;
    std::exception_ptr failure; // the load stopped at step ln
    bool withAdministrators = true;
    std::optional<QStringList> administrators;
    std::exception_ptr administratorsFailure;

    void addRows(const ado::Rows& rows);
    void readAdministrators();
    ListReportsShown shown;
    ListReports putInPlace();
};

// The rows read are kept where the data layer holds them: no text per cell
// and no cursor steps.
void TraderListRead::addRows(const ado::Rows& rows) {
    // Takes one slice of the stream and may run several times in a load. A slice without rows
    // changes nothing, so an empty list leaves `started` false.
    const long count = rows.rowCount();
    if (count == 0)
        return;
    const int idColumn = rows.columnIndex(QStringLiteral("TraderID"));
    const int accountColumn = rows.columnIndex(QStringLiteral("AccountCode"));
    const int firmColumn = rows.columnIndex(QStringLiteral("Firm"));
    const bool idCharacters = isCharacterColumn(rows, idColumn);
    const bool accountCharacters = isCharacterColumn(rows, accountColumn);
    const bool firmCharacters = isCharacterColumn(rows, firmColumn);
    if (!started) {
        started = true;
        ln = 41;
        traders = TraderList();
    }
    // Estimates the room for the ids from the first id held, or eight characters before there is
    // one: a first slice of 200 rows asks for 1600.
    const qsizetype idLength = traders.isEmpty() ? 8 : traders.idView(0).size();
    traders.reserveMore(count, count * idLength);
    constexpr long kAhead = 8; // rows whose look-up slots are fetched ahead
    for (long row = 0; row < count; ++row) {
        // Row 0 prepares row 8, row 1 prepares row 9, up to the slice's end. The look-ahead has a
        // text of its own so that `id` keeps naming the row being read, and it passes over a NULL
        // id, which then raises at its own turn under ln=51.
        if (const long next = row + kAhead; next < count && !rows.isNull(next, idColumn)) {
            readTrimmed(ahead, rows, next, idColumn, idCharacters);
            traders.prefetch(ahead);
        }
        ln = 51;
        readTrimmed(id, rows, row, idColumn, idCharacters);
        ln = 7;
        readTrimmed(account, rows, row, accountColumn, accountCharacters);
        ln = 71;
        // A trader may lack a firm, while a NULL id or account stops the load. Without the
        // clearing, the firm of the row before would carry over.
        if (rows.isNull(row, firmColumn))
            firm.clear();
        else
            readTrimmed(firm, rows, row, firmColumn, firmCharacters);
        ln = 61;
        // A refused id does not stop the load; putInPlace reports it once the list is set.
        if (!traders.append(id, account, firm))
            skipped.push_back(id);
        ln = 8;
    }
}

const QString kAdministratorsSql =
    QStringLiteral("SELECT adminUser FROM tblAdministrator ORDER BY adminUser ");

void administratorsFrom(ado::Recordset rs, std::optional<QStringList>& list) {
    // The caller's list is filled directly, so names read before a failure stay there although the
    // exception goes on to the caller.
    if (!rs.eof()) {
        list = QStringList();
        fillList(*list, rs, "adminUser");
    }
    rs.close();
}

void readAdministratorsInto(ado::Connection& connection, std::optional<QStringList>& list) {
    administratorsFrom(connection.execute(kAdministratorsSql), list);
}

void TraderListRead::readAdministrators() {
    // Kept apart from `failure`, so a failed administrators query does not count against the
    // trader list. The pointer carries the exception to the interface's thread.
    try {
        readAdministratorsInto(connection, administrators);
    } catch (const std::exception&) {
        administratorsFailure = std::current_exception();
    }
}

ListReports TraderListRead::putInPlace() {
    ListReports reports;
    // Moves the list out, so this works once per read. Traders read before a failure replace the
    // old list too.
    if (started)
        session->traders = std::move(traders);
    for (const QString& trader : skipped)
        reports.push_back(loadFailure(VbRuntimeError(vbErrDuplicateKey), connection,
                                      QStringLiteral(" in traderlist ln=61 Trader ") + trader));
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            reports.push_back(loadFailure(error, connection,
                                          QStringLiteral(" in traderlist ln=") +
                                              QString::number(ln) + QStringLiteral(" Trader ") +
                                              id));
        }
        // Administrators are read after the trader rows have come through, so a failed load has
        // none to set.
        return reports;
    }
    if (administrators)
        session->aAdministrators = std::move(*administrators);
    if (administratorsFailure) {
        try {
            std::rethrow_exception(administratorsFailure);
        } catch (const std::exception& error) {
            reports.push_back({DbFailure::Of(error), std::nullopt, true});
        }
    }
    return reports;
}

// The trader list loading beside the interface (at most one at a time per
// Session), and what waits for it to be in place (or for a load that stopped).
struct PendingTraderList {
    std::unique_ptr<BackgroundQuery> query;
    // Set while a load is under way and empty otherwise: TraderListLoading goes by this pointer,
    // not by the query.
    std::shared_ptr<TraderListRead> read;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiters;
};

PendingTraderList& pendingTraderList(Session& session) {
    // The object lies on the heap behind the Session's slot, so the reference stays valid while
    // the Session lives and the query's callback can hold it.
    return session.Kept<PendingTraderList>();
}

void runTraderListWaiters(PendingTraderList& pending) {
    // Moved out first, so a step that starts a load or adds a waiter changes a fresh list and not
    // the one being walked. The guard is checked right before its step, since an earlier step may
    // have destroyed it.
    auto waiters = std::move(pending.waiters);
    pending.waiters.clear();
    for (auto& [guard, then] : waiters)
        if (guard)
            then();
}

void takePendingTraderList(PendingTraderList& pending) {
    if (!pending.read)
        return;
    // Emptying pending.read first makes TraderListLoading answer false while the reports are shown
    // and the waiters run, so a step that calls WhenTraderListLoaded runs at once.
    const std::shared_ptr<TraderListRead> read = std::move(pending.read);
    // Called from the query's own signal: it goes once the signal has returned.
    pending.query.release()->deleteLater();
    const ListReports reports = read->putInPlace();
    read->shown(reports);
    runTraderListWaiters(pending);
}

} // namespace

void StartLoadingTraderList(Session& session, const ado::Connection& connection,
                            ListReportsShown shown, Administrators administrators) {
    // Ends an earlier load and runs its waiters before the new one is pending, so they do not wait
    // for the second.
    StopLoadingTraderList(session);
    PendingTraderList& pending = pendingTraderList(session);
    auto read = std::make_shared<TraderListRead>();
    read->withAdministrators = administrators == Administrators::Read;
    read->shown = std::move(shown);
    read->session = &session;
    read->connection = connection;
    // Copied now, because the query's thread must not read the Session.
    read->admin = session.sAdminUser;
    auto query = std::make_unique<BackgroundQuery>();
    // A connection that could not be opened is reported with the list's own
    // texts (the read itself keeps its failures).
    QObject::connect(query.get(), &BackgroundQuery::finished, query.get(),
                     [&pending, read, query = query.get()] {
                         const Outcome<>& outcome = query->outcome();
                         // A failure the read already holds goes first, with its own step.
                         // Otherwise no row came and `id` is empty, so the place reads " in
                         // traderlist ln=1 Trader ".
                         if (outcome.isFailed() && !read->failure) {
                             read->ln = 1;
                             read->failure = std::make_exception_ptr(RuntimeError(
                                 outcome.failure().number, outcome.failure().description));
                         }
                         takePendingTraderList(pending);
                     });
    query->startOn(
        connection,
        [read](ado::Connection& own, const std::function<bool(const ado::Rows&)>&) {
            // Runs on the query's thread and works on `read`, not on the Session. Failures are
            // caught and kept there, which is why the function returns true even after one.
            try {
                // The list is built here, slice by slice while the rest arrives.
                read->ln = 1;
                own.streamShortList(
                    kTraderListSql, {read->admin},
                    [&read](const ado::Rows& batch) {
                        read->ln = 2;
                        read->addRows(batch);
                        return true;
                    },
                    500);
                // Reached when the stream has ended without a failure; the administrators then
                // follow on the same connection.
                read->ln = 10;
                if (read->withAdministrators)
                    read->readAdministrators();
            } catch (const std::exception&) {
                read->failure = std::current_exception();
            }
            return true;
        },
        [](const ado::Rows&) {});
    // From here TraderListLoading answers true and WhenTraderListLoaded queues its steps.
    pending.query = std::move(query);
    pending.read = std::move(read);
}

void StartLoadingTraderList(Session& session, ListReportsShown shown,
                            Administrators administrators) {
    StartLoadingTraderList(session, session.cnCurrent.twin(), std::move(shown), administrators);
}

bool TraderListLoading(Session& session) {
    return pendingTraderList(session).read != nullptr;
}

void StopLoadingTraderList(Session& session) {
    PendingTraderList& pending = pendingTraderList(session);
    // With the read dropped first, a finish that still arrives finds nothing to put in place. The
    // Session's lists stay as they were and `shown` is not called, but the waiters do run, so they
    // must cope with a list that was not renewed.
    pending.read.reset();
    pending.query.reset(); // cancels the query and waits for its thread
    runTraderListWaiters(pending);
}

void WhenTraderListLoaded(Session& session, QObject* guard, std::function<void()> then) {
    // Without a load the step runs inside this call and `guard` is not looked at. During a load
    // `guard` must be a live object: a null one counts as already destroyed, and its step is
    // dropped.
    if (!TraderListLoading(session)) {
        then();
        return;
    }
    pendingTraderList(session).waiters.emplace_back(guard, std::move(then));
}

namespace {

ado::Command mpidListCommand(const ado::Connection& cn) {
    ado::Command command(cn);
    command.setCommandText(QStringLiteral("UA_GetValidMPIDList"));
    command.setCommandType(ado::adCmdStoredProc);
    command.setCommandTimeout(500);
    return command;
}

MPIDListRead mpidListFrom(const std::function<ado::Recordset()>& rows, const ado::Connection& cn) {
    MPIDListRead read;
    auto& colours = read.colours;
    auto& firmCodes = read.firmCodes;
    auto& codeFirms = read.codeFirms;
    try {
        ado::Recordset rs = rows();
        if (!rs.eof()) {
            read.mpids = QStringList();
            QStringList& mpids = *read.mpids;
            for (; !rs.eof(); rs.moveNext()) {
                const QString mpid = trimmed(rs, "MPID");
                const QString clearingFirm = trimmed(rs, "ClearingFirm");
                const QString clearingCode = trimmed(rs, "ClearingCode");
                // An MPID may come in several rows; the first gives its entry and colour. The
                // clearing firm is checked separately, so a repeated MPID can still bring a new
                // firm.
                if (!colours.Exists(mpid)) {
                    const ado::Field color = rs.field(QStringLiteral("Color"));
                    // A NULL colour goes on as empty text, whereas a NULL in the three columns
                    // above raises and ends the load.
                    const QString colour = color.isNull() ? QString() : color.text();
                    colours.Add(mpid, ParseRGBText(colour, read.reports));
                    checkShortIndex(mpids.size() + 1);
                    mpids.append(mpid);
                }
                if (!firmCodes.Exists(clearingFirm)) {
                    firmCodes.Add(clearingFirm, clearingCode);
                    // With firm A and then firm B both on code 01, firmCodes holds both firms,
                    // codeFirms keeps 01 for A, and one report is added.
                    if (codeFirms.Exists(clearingCode)) {
                        // A second firm with the same code: the code keeps its
                        // first firm, and the load goes on.
                        read.reports.push_back(
                            {DbFailure::Of(VbRuntimeError(vbErrDuplicateKey), cn),
                             QStringLiteral(" in firmlist ln=0")});
                    } else {
                        codeFirms.Add(clearingCode, clearingFirm);
                    }
                }
            }
        }
        rs.close();
        // Set after the close, so a failure at any earlier step leaves it false and PutInPlace
        // does not sort.
        read.complete = true;
    } catch (const std::exception& error) {
        read.reports.push_back({DbFailure::Of(error, cn), QStringLiteral(" in firmlist ln=0")});
    }
    return read;
}

} // namespace

ado::Deferred<AdminListRead> ReadAdminList(ado::Batch& batch, const ado::Connection& cn) {
    const ado::Queued call = batch.execute(kAdministratorsSql);
    return ado::Deferred<AdminListRead>([call, cn] {
        AdminListRead read;
        try {
            administratorsFrom(call.recordset(), read.administrators);
        } catch (const std::exception& error) {
            // The failure is kept beside the names read so far, and PutInPlace turns it into a
            // report without a place text.
            read.failures.add(DbFailure::Of(error, cn));
        }
        return read;
    });
}

ListReports PutInPlace(Session& session, const AdminListRead& read) {
    if (read.administrators)
        session.aAdministrators = *read.administrators;
    ListReports reports;
    for (const auto& failed : read.failures)
        reports.push_back({failed.failure, std::nullopt, true});
    return reports;
}

ado::Deferred<MPIDListRead> ReadMPIDList(ado::Batch& batch, const ado::Connection& cn) {
    const ado::Queued call = batch.execute(mpidListCommand(cn));
    return ado::Deferred<MPIDListRead>(
        [call, cn] { return mpidListFrom([&] { return call.recordset(); }, cn); });
}

ListReports PutInPlace(Session& session, const MPIDListRead& read) {
    // The MPID list is replaced whole, but the dictionaries just gain keys: an MPID the Session
    // holds with colour 255 keeps it even if this read found 65280.
    if (read.mpids)
        session.aMPIDs = *read.mpids;
    // The entries read before a failure stay, unsorted.
    for (const auto& [key, value] : read.colours.entries())
        if (!session.dictMPIDColor.Exists(key))
            session.dictMPIDColor.Add(key, value);
    for (const auto& [key, value] : read.firmCodes.entries())
        if (!session.dictClearingFirmCode.Exists(key))
            session.dictClearingFirmCode.Add(key, value);
    for (const auto& [key, value] : read.codeFirms.entries())
        if (!session.dictClearingCodeFirm.Exists(key))
            session.dictClearingCodeFirm.Add(key, value);
    // dictClearingCodeFirm is left out of the sorting and keeps the order in which its codes were
    // added.
    if (read.complete) {
        SortDictionary(session.dictMPIDColor);
        SortDictionary(session.dictClearingFirmCode);
    }
    return read.reports;
}

bool IsAllowedTrader(const Session& session, const QString& id) {
    // Accepts an id with blanks around it or in other letter case; one that is blank throughout is
    // refused before the look-up.
    const QString trader = Trim(id);
    return !trader.isEmpty() && session.traders.indexIgnoringCase(trader) >= 0;
}

// Looks the id up as given, without the trimming IsAllowedTrader does.
bool TraderInList(const Session& session, const QString& id) {
    return session.traders.contains(id);
}

namespace {

int32_t parseRGBOrThrow(const QString& text) {
    {
        // The prefix must be in capitals; "rgb(1,2,3)" falls through to CLng as a whole.
        if (text.startsWith(QStringLiteral("RGB(")) && text.endsWith(QLatin1Char(')')) &&
            text.size() >= 5) {
            // Drops the four characters in front and the bracket behind: "RGB(255,128,0)" has 14
            // characters, so 9 are taken from position 4, "255,128,0". Fewer than two commas give
            // 0 without an error.
            const QString inner = text.mid(4, text.size() - 5);
            const qsizetype first = inner.indexOf(QLatin1Char(','));
            if (first < 0)
                return 0;
            const QString rest = inner.mid(first + 1);
            const qsizetype second = rest.indexOf(QLatin1Char(','));
            if (second < 0)
                return 0;
            auto component = [](const QString& part) {
                // A negative part raises, one above 255 is capped: 300 counts as 255.
                const int32_t value = CLng(part);
                if (value < 0)
                    Raise(vbErrInvalidCall);
                return std::min(value, 255);
            };
            const int32_t red = component(inner.left(first));
            const int32_t green = component(rest.left(second));
            const int32_t blue = component(rest.mid(second + 1));
            // Red lies in the lowest byte: 255,128,0 gives 255 + 256 * 128 + 0 = 33023. With the
            // parts capped the sum is at most 16777215, well within 32 bits.
            return red + 256 * green + 65536 * blue;
        }
        // A plain number is taken as the finished colour value, with no check of its range.
        return CLng(text);
    }
}

} // namespace

// A text that cannot be read costs a report and gives 0, so one bad colour does not end the MPID
// load that calls this.
int32_t ParseRGBText(const QString& text, std::vector<ListReport>& reports) {
    try {
        return parseRGBOrThrow(text);
    } catch (const std::exception& error) {
        reports.push_back({DbFailure::Of(error), std::nullopt});
        return 0;
    }
}

} // namespace qb
