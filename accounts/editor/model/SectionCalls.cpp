/*
 * Reads a trader's margin calls, overview, front-end logins and links, and creates or deletes
 * links, all through stored procedures. The margin reads run at once on the connection, while the
 * overview reads are queued on a batch and pair their command with a function that reads the rows
 * later. The link functions go by the procedure's return value: reading and deleting take 0 as
 * success, and creating hands the number on.
 */
#include "qb/SectionCalls.h"

#include "qb/Columns.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// The size and the parameter name come from the caller because the procedures differ: the overview
// reads use 6 characters and the link read uses 8.
ado::Command ForTrader(const ado::Connection& cn, const QString& procedure, long size,
                       const char* parameter, const QString& trader) {
    ado::Command command = StoredProcedure(cn, procedure);
    command.addParameter(QString::fromLatin1(parameter), ado::adVarChar, ado::adParamInput, size,
                         trader);
    return command;
}

} // namespace

namespace margin {

// Columns are taken by position, so a change in the procedure's column order would put values into
// the wrong members without an error. The futures calls below go by column name instead.
QList<EquityCall> LoadEquityCalls(ado::Connection& cn, const QString& trader) {
    QList<EquityCall> calls;
    for (ado::Recordset rs = cn.call(QStringLiteral("UAd_MarginCallToday"), {trader}); !rs.eof();
         rs.moveNext())
        calls.append({rs.field(0).text(), rs.field(1).text(), rs.field(2).text(),
                      rs.field(3).toDateTime().date(), rs.field(4).text()});
    return calls;
}

QList<FuturesCall> LoadFuturesCalls(ado::Connection& cn, const QString& trader) {
    QList<FuturesCall> calls;
    for (ado::Recordset rs = cn.call(QStringLiteral("UAd_FuturesMarginCallToday"), {trader});
         !rs.eof(); rs.moveNext())
        calls.append({rs[QStringLiteral("FUTAccount")].text(),
                      rs[QStringLiteral("FuturesCallAmount")].toCurrency(),
                      rs[QStringLiteral("Date")].toDateTime().date()});
    return calls;
}

} // namespace margin

namespace overview {

namespace {

// Reads the first row only, and gives nullopt when there is none. LoadTraderOverview passes it
// along with the queued command, so it runs when the result is taken.
std::optional<TraderOverview> OverviewFrom(ado::Recordset& rs) {
    if (rs.eof())
        return std::nullopt;
    TraderOverview row;
    // Pairs each text member with its column, so that one loop can fill and trim them; a new text
    // column needs just an entry here. The names need not match: officeName is filled from "Name".
    const std::pair<QString TraderOverview::*, const char*> texts[] = {
        {&TraderOverview::traderName, "TraderName"},
        {&TraderOverview::oldAcct, "OldAcct"},
        {&TraderOverview::subAccount, "SubAccount"},
        {&TraderOverview::oldBranch, "OldBranch"},
        {&TraderOverview::oldRep, "OldRep"},
        {&TraderOverview::primaryEmail, "PrimaryEmail"},
        {&TraderOverview::secondaryEmail, "SecondaryEmail"},
        {&TraderOverview::homePhone, "HomePhone"},
        {&TraderOverview::officePhone, "OfficePhone"},
        {&TraderOverview::cellPhone, "CellPhone"},
        {&TraderOverview::compName, "CompName"},
        {&TraderOverview::principal, "Principal"},
        {&TraderOverview::workPhone, "WorkPhone"},
        {&TraderOverview::email, "Email"},
        {&TraderOverview::officeName, "Name"},
        {&TraderOverview::currentQuoteServer, "currentqs"},
        {&TraderOverview::currentExecutor, "currentex"},
    };
    for (const auto& [member, column] : texts)
        row.*member = TrimmedColumn(rs, column);
    // The amounts stay out of the table because they are not text and go through ColumnAmount.
    row.beginningBalance = ColumnAmount(rs, "BeginningBalance");
    row.equity = ColumnAmount(rs, "Equity");
    row.requirement = ColumnAmount(rs, "Requirement");
    return row;
}

QList<FrontEndLogin> LoginsFrom(ado::Recordset& fe) {
    QList<FrontEndLogin> logins;
    for (; !fe.eof(); fe.moveNext()) {
        const auto in = static_cast<int16_t>(fe.field(QStringLiteral("LoggedIn")).toInt());
        const auto out = static_cast<int16_t>(fe.field(QStringLiteral("LoggedOut")).toInt());
        // A front end is listed only while its logins outnumber its logouts: 3 in and 2 out is
        // listed, 2 and 2 is left out.
        if (in > out)
            logins.append({TrimmedColumn(fe, "TovrentaVersion"), TrimmedColumn(fe, "Host"),
                           TrimmedColumn(fe, "LastActionTime")});
    }
    return logins;
}

} // namespace

ado::Deferred<std::optional<TraderOverview>>
LoadTraderOverview(ado::Batch& batch, const ado::Connection& cn, const QString& trader) {
    return {batch.execute(
                ForTrader(cn, QStringLiteral("UAD_LoadTraderOverview"), 6, "@TraderID", trader)),
            OverviewFrom};
}

// Only queues the command. The logins are there once the batch has run, and an empty list means
// that no front end is logged in.
ado::Deferred<QList<FrontEndLogin>> LoggedInFrontEnds(ado::Batch& batch, const ado::Connection& cn,
                                                      const QString& trader) {
    return {
        batch.execute(ForTrader(cn, QStringLiteral("UAD_TraderFrontEnds"), 6, "@TraderID", trader)),
        LoginsFrom};
}

} // namespace overview

namespace links {

// Tells two cases apart: nullopt means that the procedure reported a failure, while an empty list
// means that it succeeded and found no links.
std::optional<QList<LinkRow>> ReadLinks(ado::Connection& cn, const QString& trader) {
    ado::Command read =
        ForTrader(cn, QStringLiteral("usp_MultiAccountRead_v2"), 8, "@traderid", trader);
    ado::Recordset rs = read.execute();
    if (ReturnValueOf(read) != 0)
        return std::nullopt;
    QList<LinkRow> rows;
    for (; !rs.eof(); rs.moveNext())
        rows.append({ColumnText(rs, "linkId"), ColumnText(rs, "SourceTraderId"),
                     ColumnText(rs, "TraderId"), ColumnText(rs, "Description")});
    return rows;
}

// Returns the procedure's number without judging it, leaving the caller to tell success from
// refusal. The description goes out as given, in a parameter of 50 characters; LinkDescription is
// where typed text is trimmed and cut.
int32_t CreateLink(ado::Connection& cn, const QString& source, const QString& account,
                   const QString& description) {
    ado::Command create = StoredProcedure(cn, QStringLiteral("usp_MultiAccountCreate_V2"));
    create.addParameter(QStringLiteral("@sourcetraderid"), ado::adVarChar, ado::adParamInput, 8,
                        source);
    create.addParameter(QStringLiteral("@traderid"), ado::adVarChar, ado::adParamInput, 8, account);
    create.addParameter(QStringLiteral("@description"), ado::adVarChar, ado::adParamInput, 50,
                        description);
    create.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(create);
}

// Any return value other than 0 gives false, so the caller learns that the deletion did not
// succeed but not why.
bool DeleteLink(ado::Connection& cn, int32_t linkId) {
    ado::Command remove = StoredProcedure(cn, QStringLiteral("usp_MultiAccountDelete"));
    remove.addParameter(QStringLiteral("@LinkId"), ado::adInteger, ado::adParamInput, 0, linkId);
    remove.execute(nullptr, ado::adExecuteNoRecords);
    return ReturnValueOf(remove) == 0;
}

} // namespace links

} // namespace qb
