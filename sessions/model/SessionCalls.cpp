/*
 * Runs the SQL statements and stored procedures behind the session screens and turns their results
 * into lists and structs. The functions work on a connection or batch handed in by the caller and
 * open none themselves. Reads offered both directly and in a batch share one row reader, so both
 * forms yield the same values; the batched form returns a Deferred that is read after the batch
 * has run. Nothing is caught or committed here, so errors and transactions stay with the caller.
 */
#include "qb/SessionCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/ServerHosts.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// NULL becomes a null QString, so to an isEmpty() test a NULL setting and a blank one are alike.
QString TrimmedSetting(const ado::Recordset& rs, const char* name) {
    const ado::Field field = rs.field(QString::fromLatin1(name));
    return field.isNull() ? QString() : Trim(field.text());
}

// Takes the recordset by value, so the result of an execute can be passed straight in. The column
// is read by position, so its name in the select does not matter. Blank values stay in the list as
// empty strings; callers that do not want them remove them.
QStringList TrimmedFirstColumn(ado::Recordset rs) {
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values.append(Trim(rs.field(0).text()));
    return values;
}

// The administrator's offices, those logged on only when asked.
QString HostUsersRestriction(bool loggedOnOnly) {
    // The fragment follows a derived table, which must be named x and have a TraderID column. Its
    // one placeholder, the administrator, comes after those of the derived table, so that value
    // goes last in the list. The leading space keeps it apart from the text before it.
    return QStringLiteral(" join tblUser u on u.TraderId = x.TraderID"
                          " join tblOffices o on o.AccountCode = u.AccountCode"
                          " where u.AccountCode in (select p.AccountCode from tblOfficePrivilege p"
                          " where p.adminUser = ?)") +
           (loggedOnOnly ? QStringLiteral(" and u.LoggedIn = 1") : QString());
}

RowsSoFar<HostUser> HostUsers(ado::Connection& cn, const QString& statement,
                              const QVariantList& values) {
    // The lambda adds to the list it is given row by row, so the rows read before a failure are
    // already in it. The statement must select the trader first and the office name second.
    return ReadRowsSoFar<HostUser>([&](QList<HostUser>& users) {
        for (ado::Recordset rs = cn.execute(statement, values); !rs.eof(); rs.moveNext())
            users.append({rs.field(0).text(), rs.field(1).text()});
    });
}

} // namespace

std::vector<ServerSetting> FirmServers(ado::Connection& cn, const QString& adminUser) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_GetFirmServers"));
    cmd.addParameter(QStringLiteral("adminUser"), ado::adChar, ado::adParamInput, 6, adminUser);
    ado::Recordset rs = cmd.execute();
    std::vector<ServerSetting> settings;
    // The rewind is made only when there is a row to go to; an empty result gives an empty list.
    if (!rs.eof())
        rs.moveFirst();
    for (; !rs.eof(); rs.moveNext())
        settings.push_back({TrimmedSetting(rs, "TraderID"), TrimmedSetting(rs, "OfficeName"),
                            TrimmedSetting(rs, "ServerType"), TrimmedSetting(rs, "UserValue"),
                            TrimmedSetting(rs, "port"), TrimmedSetting(rs, "Firm")});
    return settings;
}

// Writes one key of one trader and commits nothing, so a caller can group several calls in its own
// transaction, as MoveServerSetting does with three.
void UpdateTraderSetting(ado::Connection& cn, const QString& trader, const QString& key,
                         const QString& value) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_ConfigUpdate"));
    cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
    cmd.addParameter(QStringLiteral("@UserKey"), ado::adVarChar, ado::adParamInput, 50, key);
    cmd.addParameter(QStringLiteral("@UserValue"), ado::adVarChar, ado::adParamInput, 3000, value);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

namespace {

// A NULL LoggedIn or version becomes std::nullopt, which lets callers tell it from 0 or from empty
// text.
QList<WhoIsOnSession> whoIsOnFrom(ado::Recordset& rs) {
    QList<WhoIsOnSession> sessions;
    for (; !rs.eof(); rs.moveNext()) {
        const ado::Field loggedIn = rs.field(QStringLiteral("LoggedIn"));
        const ado::Field version = rs.field(QStringLiteral("TovrentaVersion"));
        sessions.append({rs.field(QStringLiteral("TraderId")).text(),
                         loggedIn.isNull() ? std::nullopt : std::optional<int>(loggedIn.toInt()),
                         version.isNull() ? std::nullopt : std::optional<QString>(version.text())});
    }
    return sessions;
}

// Built apart from its execution so that the direct and the batched read send the same procedure
// and parameter.
ado::Command traderGroupsCommand(const ado::Connection& cn, const QString& adminUser) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAd_LoadAllGroups"));
    cmd.addParameter(QStringLiteral("@adminUser"), ado::adVarChar, ado::adParamInput, 15,
                     adminUser);
    return cmd;
}

// Calls `each` once per row in the order received, repeated traders included; the callback decides
// what a repeat means. An exception from the callback ends the reading.
void traderGroupsFrom(ado::Recordset& rs,
                      const std::function<void(const QString&, const QString&)>& each) {
    for (; !rs.eof(); rs.moveNext())
        each(rs.field(QStringLiteral("trader")).text(),
             rs.field(QStringLiteral("GroupBelongsTo")).text());
}

QList<MessageCategory> categoriesFrom(ado::Recordset& rs) {
    QList<MessageCategory> categories;
    for (; !rs.eof(); rs.moveNext())
        categories.append(
            {rs.field(QStringLiteral("Name")).text(), rs.field(QStringLiteral("ID")).toInt()});
    return categories;
}

} // namespace

QList<WhoIsOnSession> WhoIsOnSessions(ado::Connection& cn) {
    ado::Recordset rs = StoredProcedure(cn, QStringLiteral("usp_GetWhoIsOn")).execute();
    return whoIsOnFrom(rs);
}

// The batch must be run before the result is taken; the reader is the one the direct form uses.
ado::Deferred<QList<WhoIsOnSession>> WhoIsOnSessions(ado::Batch& batch, const ado::Connection& cn) {
    return {batch.execute(StoredProcedure(cn, QStringLiteral("usp_GetWhoIsOn"))), whoIsOnFrom};
}

bool StreamWhoIsOn(ado::Connection& cn, const std::function<bool(const ado::Rows&)>& onBatch) {
    return cn.stream(QStringLiteral("usp_GetWhoIsOn"), {}, onBatch);
}

// Keeps the rows as the data layer holds them instead of making WhoIsOnSession values, so columns
// beyond those three, such as a host or port, stay readable.
ado::Deferred<ado::Rows> WhoIsOnRows(ado::Batch& batch, const ado::Connection& cn) {
    return {batch.execute(StoredProcedure(cn, QStringLiteral("usp_GetWhoIsOn"))),
            [](ado::Recordset& rs) { return rs.rows(); }};
}

void ReadTraderGroups(
    ado::Connection& cn, const QString& adminUser,
    const std::function<void(const QString& trader, const QString& group)>& each) {
    ado::Recordset rs = traderGroupsCommand(cn, adminUser).execute();
    traderGroupsFrom(rs, each);
}

ado::Deferred<void>
ReadTraderGroups(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                 std::function<void(const QString& trader, const QString& group)> each) {
    // The callback is moved into the reader because the rows are read after this function has
    // returned. Whatever the callback refers to must live until then.
    return {batch.execute(traderGroupsCommand(cn, adminUser)),
            [each = std::move(each)](ado::Recordset& rs) { traderGroupsFrom(rs, each); }};
}

QList<MessageCategory> AdminMessageCategories(ado::Connection& cn) {
    ado::Recordset rs = cn.call(QStringLiteral("UAD_GetAdminMessageCategories"));
    return categoriesFrom(rs);
}

ado::Deferred<QList<MessageCategory>> AdminMessageCategories(ado::Batch& batch) {
    return {batch.call(QStringLiteral("UAD_GetAdminMessageCategories")), categoriesFrom};
}

QStringList CategoryRecipients(ado::Connection& cn, int category, const QString& adminUser,
                               int timeoutSeconds) {
    ado::Command cmd = ProcedureCommand(cn, QStringLiteral("UAD_GetAdminMessageUsers_V2"));
    // Set on the command and not on the connection, so other statements on the same connection
    // keep their own timeout.
    cmd.setCommandTimeout(timeoutSeconds);
    cmd.addParameter(QStringLiteral("@Category"), ado::adInteger, ado::adParamInput, 0, category);
    cmd.addParameter(QStringLiteral("@AdminUser"), ado::adVarChar, ado::adParamInput, 50,
                     adminUser);
    QStringList ids;
    for (ado::Recordset rs = cmd.execute(); !rs.eof(); rs.moveNext()) {
        // NULL and blank ids are both dropped: " AB1 ", NULL and "  " give a list with only "AB1".
        const QString id = rs.field(0).isNull() ? QString() : Trim(rs.field(0).text());
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

QStringList HostsOfServerCode(ado::Connection& cn, const QString& code) {
    return TrimmedFirstColumn(cn.execute(
        QStringLiteral(
            "select distinct Host from tblUserServers where ServerCode = ? order by Host"),
        {code}));
}

// A host listed under both codes is returned once, since distinct applies to the host alone. No
// order is asked for, unlike in HostsOfServerCode.
QStringList HostsOfServerCodes(ado::Connection& cn, const QString& code, const QString& other) {
    return TrimmedFirstColumn(cn.execute(
        QStringLiteral("select distinct Host from tblUserServers where ServerCode in (?, ?)"),
        {code, other}));
}

// count(*) without grouping returns exactly one row, so the field is read without an eof() test.
long UsersOnHost(ado::Connection& cn, const QString& key, const QString& host) {
    ado::Recordset counted = cn.execute(
        QStringLiteral("select count(*) from Configuration where UserKey = ? and UserValue = ?"),
        {key, host});
    return static_cast<long>(counted.field(0).value().toLongLong());
}

// Returns the number of rows changed, taken from the affected count. The values follow the
// placeholders and not the parameters: the new host comes first, then the key, then the old host.
long MoveUsersToHost(ado::Connection& cn, const QString& key, const QString& source,
                     const QString& target) {
    long moved = 0;
    cn.execute(QStringLiteral("update Configuration set UserValue = ? "
                              "where UserKey = ? and UserValue = ?"),
               {target, key, source}, &moved, ado::adExecuteNoRecords);
    return moved;
}

// Unites two groups: traders whose login is later than `since` and whose current server is the
// host, and traders assigned to the host under either code. `since` limits only the first group.
// The union names a trader found in both once. The second sort key decides between ids that the
// default collation ranks as equal.
QStringList HostRecipients(ado::Connection& cn, bool quoteServer, const QString& host,
                           const QDateTime& since) {
    // The column is one of two fixed names, never input.
    const QString current = quoteServer ? QStringLiteral("CurrentQS") : QStringLiteral("CurrentEX");
    const QStringList codes = quoteServer ? QStringList{"QSL", "QSR"} : QStringList{"EXL", "EXR"};
    return TrimmedFirstColumn(
        cn.execute(QStringLiteral("select r.TraderId from ("
                                  " select i.TraderId from tbluserinfo i"
                                  " where i.LoginTime > ? and i.") +
                       current +
                       QStringLiteral(" = ?"
                                      " union"
                                      " select s.TraderID from tblUserServers s"
                                      " where s.Host = ? and s.ServerCode in (?, ?)) r"
                                      " order by r.TraderId, r.TraderId collate \"C\""),
                   {since, host, host, codes[0], codes[1]}));
}

RowsSoFar<HostUser> TovrentaHostUsers(ado::Connection& cn, const QString& code, const QString& host,
                                      const QString& adminUser, bool loggedOnOnly) {
    return HostUsers(cn,
                     QStringLiteral("select u.TraderId, o.Name from (select s.TraderID from "
                                    "tblUserServers s where s.ServerCode = ? and s.Host = ?) x") +
                         HostUsersRestriction(loggedOnOnly),
                     {code, host, adminUser});
}

// The traders come from Configuration here, under the key made from the server code. UserID is
// renamed TraderID because the shared restriction joins on x.TraderID.
RowsSoFar<HostUser> QuellborneHostUsers(ado::Connection& cn, const QString& code,
                                        const QString& host, const QString& adminUser,
                                        bool loggedOnOnly) {
    return HostUsers(cn,
                     QStringLiteral("select u.TraderId, o.Name from (select c.UserID as TraderID"
                                    " from Configuration c where c.UserKey = ? and c.UserValue = "
                                    "?) x") +
                         HostUsersRestriction(loggedOnOnly),
                     {ServerCodeKey(code), host, adminUser});
}

// Must keep the same signature as LogOffMultiAccount, because RunLogoffWrites puts the addresses
// of both in one array and calls them alike.
void UpdateLogon(ado::Connection& cn, const QString& traderList, int frontEnd) {
    cn.execute(QStringLiteral("exec CS_UpdateLogon_v5 ?, ?"), {traderList, frontEnd}, nullptr,
               ado::adExecuteNoRecords);
}

void LogOffMultiAccount(ado::Connection& cn, const QString& traderList, int frontEnd) {
    cn.execute(QStringLiteral("exec UA_LogOffMultiAccount ?, ?"), {traderList, frontEnd}, nullptr,
               ado::adExecuteNoRecords);
}

// Clears the flag for the whole office at once, whoever is logged on, so the ids are no part of
// the statement.
void ClearOfficeLogins(ado::Connection& cn, const QString& accountCode) {
    cn.execute(QStringLiteral("update tblUser set LoggedIn = 0 where AccountCode = ?"),
               {accountCode}, nullptr, ado::adExecuteNoRecords);
}

// Lists the office's traders whether logged on or not, and keeps blank ids as empty strings.
QStringList OfficeTraderIds(ado::Connection& cn, const QString& accountCode) {
    return TrimmedFirstColumn(cn.execute(
        QStringLiteral("select TraderId from tblUser where AccountCode = ? order by TraderId, "
                       "TraderId collate \"C\""),
        {accountCode}));
}

} // namespace qb
