/*
 * Runs the two stored procedures behind the trades and tickets lists and streams their rows to a
 * receiver from a worker thread. ListQuery holds the shared part: InitQuery opens a connection and
 * prepares a command, and Run fills in the parameters and starts it. GetTrades and GetTickets add
 * their own parameters and values. Init has to come before ExecuteQuery, which otherwise returns a
 * failure. Parameters are filled by position, so the declared list and the value list of a query
 * must keep the same order and length.
 */
#include "qb/ListQueries.h"

#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// An empty criterion becomes an invalid QVariant, meaning no value, so that it is not sent as an
// empty string to compare with.
QVariant textOrNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Midnight of the day; the time of day travels in parameters of its own.
QVariant dateValue(QDate day) {
    return QDateTime(day, QTime(0, 0));
}

// The ticket id reaches its integer parameter as a number; a text that is
// none raises Type mismatch here, inside ExecuteQuery.
QVariant ticketIdValue(const QString& text) {
    if (text.isEmpty())
        return {};
    return CLng(text);
}

constexpr long kDateSize = 9;
// Batches small enough that the list takes each in well under a tenth of a
// second on the GUI thread. The rows after the first batch are asked for
// with the end of the transaction, in one flush.
constexpr int kFirstBatchRows = 500;
constexpr int kMaxBatchRows = 4000;

// The values of the parameters both procedures take, in their order: the
// dates and times, trader, symbol, the route (MMID or preferred), quantity,
// price, action and market ...
template <class Args> QVariantList leadingValues(const Args& a, const QString& route) {
    // These eleven values match the six leading declarations in Parameters and the first five of
    // each query's own. A quantity or price of zero means the box sets no limit and is sent
    // without a value.
    return {dateValue(a.startDate),
            dateValue(a.endDate),
            textOrNull(a.StartTime),
            textOrNull(a.EndTime),
            textOrNull(a.TraderId),
            textOrNull(a.Symbol),
            textOrNull(route),
            a.Size == 0 ? QVariant() : QVariant(a.Size),
            a.price == Currency() ? QVariant() : QVariant::fromValue(a.price),
            textOrNull(a.action),
            textOrNull(a.Market)};
}

// ... and from the ticket id to the underlyer.
template <class Args> QVariantList trailingValues(const Args& a) {
    // Nine values for the declarations from @TKID to @Underlyer. The account type goes out even
    // when it is 0, unlike the quantity above. A ticket id that is not a number raises here, which
    // Run turns into a failure.
    return {ticketIdValue(a.TKID),         textOrNull(a.RepCode),
            textOrNull(a.ParentAccount),   textOrNull(a.RuxaID),
            SolicitedValue(a.IsSolicited), int(a.AccountType),
            textOrNull(a.SecurityType),    textOrNull(a.firm),
            textOrNull(a.Underlyer)};
}

} // namespace

// Puts the declarations in the order the value lists follow: six common ones, the query's own,
// nine common ones, then the last. Trades come to 6 + 5 + 9 + 1 = 21 and tickets to 6 + 6 + 9 + 2
// = 23. A parameter added here needs its value at the same place in ExecuteQuery.
std::vector<ListQuery::Declared> ListQuery::Parameters(std::initializer_list<Declared> own,
                                                       std::initializer_list<Declared> last) {
    using namespace list_widths;
    std::vector<Declared> all = {
        {"@startDate", ado::adDBTimeStamp, kDateSize}, {"@endDate", ado::adDBTimeStamp, kDateSize},
        {"@startTime", ado::adVarChar, kTime},         {"@endTime", ado::adVarChar, kTime},
        {"@TraderID", ado::adVarChar, kTrader},        {"@Symbol", ado::adVarChar, kSymbol}};
    all.insert(all.end(), own);
    all.insert(all.end(), {{"@TKID", ado::adInteger, 0},
                           {"@RepCode", ado::adVarChar, kRepCode},
                           {"@ParentAccount", ado::adVarChar, kParent},
                           {"@RuxaID", ado::adVarChar, kRuxa},
                           {"@IsUnsolicited", ado::adChar, kSolicited},
                           {"@AccountType", ado::adInteger, 0},
                           {"@SecurityType", ado::adVarChar, kSecurityType},
                           {"@Firm", ado::adChar, kFirm},
                           {"@Underlyer", ado::adVarChar, kUnderlyer}});
    all.insert(all.end(), last);
    return all;
}

ListQuery::ListQuery(const Access& access, const char* procedure, const char* what,
                     std::vector<Declared> parameters)
    : access_(access), procedure_(procedure), what_(what), declared_(std::move(parameters)) {}

ListQuery::~ListQuery() {
    // The query goes before the connection is closed, because its work on the worker thread uses
    // cnData.
    query_.reset();
    Release();
}

void ListQuery::Release() {
    if (cnData.isOpen())
        cnData.close();
}

QString ListQuery::ConnectFailedText() const {
    return QStringLiteral("Can not open DB connection to get %1 ").arg(QLatin1String(what_));
}

// Can be called again to move to another database: connection and command are both built anew.
// ConnectDatabase has to come first, since PrepareCommand binds the command to the open
// connection.
void ListQuery::InitQuery(int16_t TypeValue) {
    cnData = ado::Connection();
    iDatabaseType = TypeValue;
    ConnectDatabase();
    PrepareCommand();
}

// Leaves bReady telling whether a connection is open. A RuntimeError while opening is not passed
// on; callers see it as not ready.
void ListQuery::ConnectDatabase() {
    try {
        if (cnData.isOpen())
            cnData.close();
        cnData = ado::Connection();
        switch (iDatabaseType) {
        case 1:
            cnData = access_.open(Db::Current, kConnectTimeout);
            break;
        case 3:
            cnData = access_.open(Db::Backup, kConnectTimeout);
            break;
        case 5:
            cnData = access_.open(Db::Historic, kConnectTimeout);
            break;
        // Any other type keeps the fresh, closed connection, so the object ends up not ready
        // without an error being raised.
        default:
            break;
        }
        bReady = cnData.isOpen();
    } catch (const RuntimeError&) {
        bReady = false;
    }
    if (bReady)
        StartRowsAtOnce();
}

void ListQuery::StartRowsAtOnce() {
    // Over many rows the server would compile the query's plan to machine
    // code before the first row, which costs a new session a good part of a
    // second; the list wants its first rows at once. The setting goes with
    // the query and ends with the session's use (its pool resets it).
    cnData.setSessionSetting(QStringLiteral("jit"), QStringLiteral("off"));
}

void ListQuery::PrepareCommand() {
    // Drops the value set by ConnectDatabase. From here on bReady is true only when the connection
    // is open and the command is bound to it, which is what Run relies on.
    bReady = false;
    try {
        cmdQuery = ado::Command();
        cmdQuery.setCommandText(QString::fromLatin1(procedure_));
        cmdQuery.setCommandType(ado::adCmdStoredProc);
        cmdQuery.setCommandTimeout(kCommandTimeout);
        // The order of addition fixes the index under which Run later sets each value.
        for (const Declared& p : declared_)
            cmdQuery.addParameter(QString::fromLatin1(p.name), p.type, ado::adParamInput, p.size);
        if (!cnData.isOpen())
            return; // binding to a closed connection fails
        cmdQuery.setActiveConnection(cnData);
        bReady = true;
    } catch (const RuntimeError&) {
        bReady = false;
    }
}

// Reports a RuntimeError as a failed Outcome instead of letting it escape. Done means that
// starting and waiting raised nothing; the rows themselves go to the receiver.
Outcome<Nothing> ListQuery::Run(const std::function<QVariantList()>& valuesOf,
                                const QueryWait& wait, const Receiver& receiver, Ended ended) {
    QVariantList values;
    try {
        // Conversion comes first, so a bad ticket id is reported with its own error even when the
        // query is not ready, and no parameter has been changed by then.
        values = valuesOf();
    } catch (const RuntimeError& error) {
        return Outcome<Nothing>::Failed(
            DbFailure{error.number(), error.description(), error.source(), {}});
    }
    try {
        // Thrown to be caught at the end of this function, so a missing Init gives the caller the
        // same kind of failure as a database error.
        if (!bReady)
            throw RuntimeError(10024, QStringLiteral("command object for Query %1 was not "
                                                     "initialized")
                                          .arg(QLatin1String(what_) == QLatin1String("trades")
                                                   ? QStringLiteral("Trades")
                                                   : QStringLiteral("Tickets")));
        // Values from an earlier run are overwritten, including those that now have no value. The
        // list must not be longer than the declared parameters.
        for (int i = 0; i < values.size(); ++i)
            cmdQuery.parameter(i).setValue(values[i]);
        // The start function refers to this call's arguments, so wait must invoke it while they
        // still exist. The end callback owns its copy of ended and does not depend on them.
        wait(
            *query_,
            [&] {
                // The prepared command runs on the worker thread, on the
                // object's connection, which nothing else uses meanwhile.
                query_->startOn(
                    cnData,
                    [command =
                         cmdQuery](ado::Connection&,
                                   const std::function<bool(const ado::Rows&)>& onBatch) mutable {
                        return command.streamWhole(onBatch, kFirstBatchRows, kMaxBatchRows);
                    },
                    receiver);
            },
            [ended = std::move(ended)](async::Ended) { ended(); });
        return Outcome<Nothing>::Done();
    } catch (const RuntimeError& error) {
        return Outcome<Nothing>::Failed(
            DbFailure{error.number(), error.description(), error.source(), {}});
    }
}

// ---------------------------------------------------------------- GetTrades

GetTrades::GetTrades(const Access& access)
    : ListQuery(access, "UA_TradesQuery_V13", "trades",
                Parameters({{"@MMID", ado::adVarChar, list_widths::kRoute},
                            {"@execQuantity", ado::adInteger, 0},
                            {"@execPrice", ado::adCurrency, 0},
                            {"@Action", ado::adVarChar, list_widths::kAction},
                            {"@execMarket", ado::adVarChar, list_widths::kMarket}},
                           {{"@Liquidity", ado::adVarChar, list_widths::kLiquidity}})) {}

void GetTrades::Init(int16_t TypeValue) {
    InitQuery(TypeValue);
}

Outcome<Nothing> GetTrades::ExecuteQuery(const TradeQueryArgs& a, const QueryWait& wait,
                                         const Receiver& receiver, Ended ended) {
    // Capturing the arguments by reference is enough, because Run calls this function before it
    // does anything else and does not keep it.
    return Run(
        [&a] {
            return leadingValues(a, a.mmid) + trailingValues(a) +
                   QVariantList{textOrNull(a.Liquidity)};
        },
        wait, receiver, std::move(ended));
}

QString GetTrades::ErrorText(const DbFailure& failure) const {
    // For this one number the text leaves out the error line and shows the description alone.
    if (failure.number == -2147217900)
        return QStringLiteral("GetTrades class\r\nDescr : ") + failure.description;
    return QStringLiteral("GetTrades class\r\nError : ") + QString::number(failure.number) +
           QStringLiteral("\r\nDescr : ") + failure.description;
}

// ---------------------------------------------------------------- GetTickets

GetTickets::GetTickets(const Access& access)
    : ListQuery(access, "UA_TicketsQuery_V14", "tickets",
                Parameters({{"@tkPref", ado::adVarChar, list_widths::kRoute},
                            {"@tkQuantity", ado::adInteger, 0},
                            {"@tkPrice", ado::adCurrency, 0},
                            {"@tkAction", ado::adVarChar, list_widths::kAction},
                            {"@tkMarket", ado::adVarChar, list_widths::kMarket},
                            {"@Pending", ado::adChar, 1}},
                           {{"@OrderyType", ado::adVarChar, list_widths::kOrderType},
                            {"@TIF", ado::adInteger, 0}})) {}

// Tells the caller at once whether the query can run; GetTrades::Init returns nothing, so there
// the state has to be asked for separately.
bool GetTickets::Init(int16_t TypeValue) {
    InitQuery(TypeValue);
    return ready();
}

Outcome<Nothing> GetTickets::ExecuteQuery(const TicketQueryArgs& a, const QueryWait& wait,
                                          const Receiver& receiver, Ended ended) {
    return Run(
        [&a] {
            // Pending sits between the market and the ticket id, as declared in the constructor.
            // It is 1 for pending orders and no value otherwise, not 0. A TIF of -1 likewise means
            // no TIF criterion.
            return leadingValues(a, a.Pref) + QVariantList{a.Pending ? QVariant(1) : QVariant()} +
                   trailingValues(a) +
                   QVariantList{textOrNull(a.OrderType),
                                a.TIF == -1 ? QVariant() : QVariant(a.TIF)};
        },
        wait, receiver, std::move(ended));
}

QString GetTickets::ErrorText(const DbFailure& failure) const {
    return QStringLiteral("GetTickets class\r\nError : ") + QString::number(failure.number) +
           QStringLiteral("\r\nDescr : ") + failure.description;
}

} // namespace qb
