/*
 * Holds the SQL and stored procedure calls for administrators, their offices and the office list,
 * each turning rows into plain values. Each function works on the connection it is given; none
 * opens a connection or a transaction, or catches an error, so those are the caller's part. Reads
 * of one administrator tell "no such row" from "row found" by an empty optional. Codes and names
 * of offices are trimmed on the way in, while administrator names and logins are passed on as
 * read.
 */
#include "qb/AdminCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// Only an exact "Y" counts: "y" or "Y " gives false.
bool isYes(const ado::Recordset& rs, const QString& column) {
    return rs.field(column).text() == QLatin1String("Y");
}

// Insert and update share this order of eight values, which must match the question marks of both
// statements. The password is sixth; the update has none to give and passes an empty one to keep
// the later values in place.
QVariantList administratorValues(const admins::AdminRecord& admin, const QString& password) {
    return {admin.login, admin.name, admin.privilege, admin.isFirm,
            admin.type,  password,   admin.frontEnds, admin.billable};
}

} // namespace

QStringList AdminFrontEnds(ado::Connection& cn) {
    QStringList frontEnds;
    for (ado::Recordset rs = cn.execute(QStringLiteral("UAD_GetAdminFrontEnds")); !rs.eof();
         rs.moveNext())
        frontEnds.append(Trim(rs.field(QStringLiteral("ApplicationName")).text()));
    return frontEnds;
}

QList<AdminUser> Administrators(ado::Connection& cn) {
    QList<AdminUser> admins;
    ado::Recordset rs = cn.execute(QStringLiteral(
        "Select adminUser, userType, adminName from tblAdministrator order by adminUser"));
    for (; !rs.eof(); rs.moveNext()) {
        AdminUser admin;
        admin.user = rs.field(QStringLiteral("adminUser")).text();
        admin.UserType = static_cast<int16_t>(rs.field(QStringLiteral("userType")).toInt());
        admin.Name = rs.field(QStringLiteral("adminName")).text();
        admins.append(admin);
    }
    return admins;
}

// An empty result means that no row has this login; a failing query throws instead, so the two
// cannot be confused.
std::optional<AdminDetails> ReadAdministrator(ado::Connection& cn, const QString& login) {
    ado::Recordset rs =
        cn.execute(QStringLiteral("select adminName, adminPrivilege, isFirm, userType, "
                                  "Application, BillableSubscriber "
                                  "from tblAdministrator where adminUser = ?"),
                   {login});
    if (rs.eof())
        return std::nullopt;
    AdminDetails details;
    details.name = rs.field(QStringLiteral("adminName")).text();
    details.userType = static_cast<int16_t>(rs.field(QStringLiteral("userType")).toInt());
    details.privilege = rs.field(QStringLiteral("adminPrivilege")).toInt();
    details.isFirm = isYes(rs, QStringLiteral("isFirm"));
    details.billable = isYes(rs, QStringLiteral("BillableSubscriber"));
    // "A|B" gives two entries. An empty text gives a list of one empty entry, not an empty list.
    details.frontEnds = rs.field(QStringLiteral("Application")).text().split(QLatin1Char('|'));
    return details;
}

// The optional tells whether the row exists and the bool inside whether it is a firm. Testing the
// result alone answers only the first question, so a caller must dereference it for the flag.
std::optional<bool> AdministratorIsFirm(ado::Connection& cn, const QString& login) {
    ado::Recordset rs = cn.execute(
        QStringLiteral("select isFirm from tblAdministrator where adminUser = ?"), {login});
    if (rs.eof())
        return std::nullopt;
    return isYes(rs, QStringLiteral("isFirm"));
}

void UpdateAdministrator(ado::Connection& cn, const admins::AdminRecord& admin) {
    cn.execute(QStringLiteral("exec UAD_UPDtblAdministrator_V3 ?, ?, ?, ?, ?, ?, ?, ?"),
               administratorValues(admin, QString()), nullptr, ado::adExecuteNoRecords);
}

void InsertAdministrator(ado::Connection& cn, const admins::AdminRecord& admin,
                         const QString& password) {
    cn.execute(QStringLiteral("exec UAD_INStblAdministrator_V4 ?, ?, ?, ?, ?, ?, ?, ?"),
               administratorValues(admin, password), nullptr, ado::adExecuteNoRecords);
}

bool DeleteAdministrator(ado::Connection& cn, const QString& login) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("UAD_DeleteAdminUser_V2"));
    cmd.setNamedParameters(true);
    cmd.addParameter(QStringLiteral("@adminUser"), ado::adVarChar, ado::adParamInput, 15, login);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    // The procedure reports a refused deletion by returning -1, not by an error, so the value must
    // be read after the call. DeleteAdmin turns false into a message.
    return ReturnValueOf(cmd) != -1;
}

// The join drops a granted code that has no row in tblOffices. AdministratorOfficeCodes reads the
// grants alone, so it can return more codes than this list has offices, and in no set order.
QList<OfficeRecord> AdministratorOffices(ado::Connection& cn, const QString& login) {
    QList<OfficeRecord> offices;
    ado::Recordset rs =
        cn.execute(QStringLiteral("select o.AccountCode, o.Name, o.BrSeq from tblOffices o "
                                  "join tblOfficePrivilege p on p.AccountCode = o.AccountCode "
                                  "where p.adminUser = ? order by o.Name"),
                   {login});
    for (; !rs.eof(); rs.moveNext())
        offices.append({Trim(rs.field(QStringLiteral("AccountCode")).text()),
                        Trim(rs.field(QStringLiteral("Name")).text()),
                        Trim(rs.field(QStringLiteral("BrSeq")).text())});
    return offices;
}

QStringList AdministratorOfficeCodes(ado::Connection& cn, const QString& login) {
    QStringList codes;
    ado::Recordset rs = cn.execute(
        QStringLiteral("select AccountCode from tblOfficePrivilege where adminUser = ?"), {login});
    for (; !rs.eof(); rs.moveNext())
        codes.append(Trim(rs.field(QStringLiteral("AccountCode")).text()));
    return codes;
}

// Without a firm the parameter is left out altogether, which is not the same as sending an empty
// one: the procedure then falls back on its own default. BrSeq stays empty in these records,
// unlike in those of AdministratorOffices.
QList<OfficeRecord> OfficesOfFirm(ado::Connection& cn, const std::optional<QString>& firm) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("UAd_LoadOfficesbyFirm"));
    cmd.setCommandType(ado::adCmdStoredProc);
    if (firm)
        cmd.addParameter(QStringLiteral("@Firm"), ado::adVarChar, ado::adParamInput, 10, *firm);
    QList<OfficeRecord> offices;
    for (ado::Recordset rs = cmd.execute(); !rs.eof(); rs.moveNext())
        offices.append({Trim(rs.field(QStringLiteral("AccountCode")).text()),
                        Trim(rs.field(QStringLiteral("name")).text()), QString()});
    return offices;
}

QStringList FundingAccountOfficeNames(ado::Connection& cn, const QString& fundingAccount) {
    ado::Command cmd(cn);
    cmd.setCommandText(QStringLiteral("UA_GetTraderOfficesForFundAcct"));
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.addParameter(QStringLiteral("FundId"), ado::adVarChar, ado::adParamInput, 8,
                     fundingAccount);
    QStringList names;
    for (ado::Recordset rs = cmd.execute(); !rs.eof(); rs.moveNext())
        names.append(Trim(rs.field(QStringLiteral("Name")).text()));
    return names;
}

// Deletes the old grants first, then inserts the new list, so an empty codeList leaves the
// administrator without offices. Between the two calls he has none, which is why SaveAdmin wraps
// this in a transaction; another caller must do the same.
void ReplaceAdministratorOffices(ado::Connection& cn, const QString& login,
                                 const QString& codeList) {
    cn.call(QStringLiteral("UAD_DELtblOfficePrivilege"), {login});
    if (!codeList.isEmpty())
        cn.call(QStringLiteral("UAD_INStblOfficePrivilege"), {login, codeList});
}

// No row gives an empty code, as does a last code that ProposedOfficeCode cannot count on from, so
// the caller must be ready for having no proposal.
QString ProposedNewOfficeCode(ado::Connection& cn) {
    ado::Recordset rs = cn.execute(QStringLiteral("UAD_NextAccountCode"));
    if (rs.eof())
        return {};
    return admins::ProposedOfficeCode(rs.field(QStringLiteral("lastacccode")).value());
}

// Adds the office, then runs the procedure that grants it. The row must exist before the grant,
// and a caller who wants both or neither has to open the transaction himself.
void AddOffice(ado::Connection& cn, const QString& code, const QString& name,
               const QString& brSeq) {
    cn.execute(QStringLiteral("insert into tblOffices (AccountCode, Name, BrSeq) values (?, ?, ?)"),
               {code, name, brSeq}, nullptr, ado::adExecuteNoRecords);
    ado::Command grant(cn);
    grant.setCommandText(QStringLiteral("UAD_AddOfficeToAdmin"));
    grant.setCommandType(ado::adCmdStoredProc);
    // The longer limit applies to this grant alone; the insert above runs under the connection's
    // own.
    grant.setCommandTimeout(600);
    grant.addParameter(QStringLiteral("@OfficeCode"), ado::adVarChar, ado::adParamInput, 10,
                       Trim(code));
    grant.execute(nullptr, ado::adExecuteNoRecords);
}

bool StreamOfficeTraders(ado::Connection& cn, const QString& accountCode,
                         const std::function<bool(const ado::Rows&)>& onBatch) {
    return cn.stream(QStringLiteral("exec UAD_GetOfficeTraders ?"), {accountCode}, onBatch);
}

BackgroundQuery::Job OfficeTradersJob(const QString& accountCode) {
    // The code is captured by copy, so the job can run after the caller's string is gone. It uses
    // the connection handed to it, not one of the caller's.
    return
        [accountCode](ado::Connection& twin, const std::function<bool(const ado::Rows&)>& onBatch) {
            return StreamOfficeTraders(twin, accountCode, onBatch);
        };
}

} // namespace qb
