/*
 * Runs the web permission stored procedures through one function each and finds the groups below a
 * given group. Each Call function builds a command on the caller's connection, adds its input
 * parameters and executes it without asking for rows. The create calls also check the procedure's
 * return value; the delete and update calls do not. No transaction is opened here, so a caller
 * that needs several calls to succeed together must put one around them.
 */
#include "qb/WebCalls.h"

#include "qb/ProcedureCall.h"

#include <QSet>

namespace qb {

namespace {

constexpr long kIdSize = kWebNameWidth;

// Callers that finish with runChecked pass true, since it reads the return value afterwards; the
// others get a bare command and execute it directly.
ado::Command procedure(const ado::Connection& cn, const QString& name, bool returnValue) {
    if (returnValue)
        return StoredProcedure(cn, name);
    ado::Command cmd(cn);
    cmd.setCommandText(name);
    cmd.setCommandType(ado::adCmdStoredProc);
    return cmd;
}

void text(ado::Command& cmd, const char* name, long size, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

void runChecked(ado::Command& cmd) {
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    const int32_t result = ReturnValueOf(cmd);
    // Both 0 and 1 pass; any other value, such as 2 or -1, is thrown as the error's number.
    if (result != 0 && result != 1)
        throw RuntimeError(
            result, cmd.commandText() +
                        QStringLiteral(" refused the change (return value %1).").arg(result));
}

} // namespace

void CallCreateUser(const ado::Connection& cn, const WebUser& record) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_CreateUser"), true);
    text(cmd, "@userid", kIdSize, Trim(record.userid));
    text(cmd, "@profitcenter", kIdSize, record.ProfitCenter);
    // The fields are 16-bit but go out as adInteger, hence the widening to int in the loop.
    const std::pair<const char*, int16_t> values[] = {
        {"@FinanceAccountingView", record.FinanceAccountingView},
        {"@FinanceAccess", record.FinanceAccess},
        {"@TradingAccess", record.TradingAccess},
        {"@ManagerAccess", record.ManagerAccess},
        {"@AdministrativeAccess", record.AdministrativeAccess},
        {"@SiteAccess", record.SiteAccess}};
    for (const auto& [name, value] : values)
        cmd.addParameter(QString::fromLatin1(name), ado::adInteger, ado::adParamInput, 0,
                         static_cast<int>(value));
    runChecked(cmd);
}

void CallCreateMapUserGroup(const ado::Connection& cn, const QString& userId,
                            const QString& groupName) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_CreateMapUserGroup"), true);
    text(cmd, "@UserID", kIdSize, Trim(userId));
    text(cmd, "@OrganizationName", kIdSize, Trim(groupName));
    runChecked(cmd);
}

void CallDeleteUser(const ado::Connection& cn, const QString& userId) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_DeleteUser"), false);
    text(cmd, "@userid", kIdSize, userId);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

void CallCreateGroup(const ado::Connection& cn, const QString& name, const QString& description,
                     const QString& parent) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_CreateGroup"), true);
    text(cmd, "@GroupName", kIdSize, name);
    text(cmd, "@GroupDes", kCreatedDescriptionWidth, description);
    text(cmd, "@Parent", kIdSize, parent);
    runChecked(cmd);
}

void CallUpdateGroup(const ado::Connection& cn, const QString& name, const QString& newName,
                     const QString& description, const QString& parent) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_UpdateGroup"), false);
    text(cmd, "@GroupName", kIdSize, name);
    // A null newName is sent as a QVariant without a value, while an empty but non-null one is
    // sent as text.
    text(cmd, "@GroupNewName", kIdSize, newName.isNull() ? QVariant() : QVariant(newName));
    text(cmd, "@GroupDes", kUpdatedDescriptionWidth, description);
    text(cmd, "@GroupParent", kIdSize, parent);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

void CallDeleteGroup(const ado::Connection& cn, const QString& name) {
    ado::Command cmd = procedure(cn, QStringLiteral("UA_Web_DeleteGroup"), false);
    text(cmd, "@GroupName", kIdSize, name);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

// Lists the group itself, then its descendants level by level: with B under A and C under B, A
// gives A, B, C. The name is compared as it stands with Parent values that the model loads through
// WebName, so it must already be normalised.
QStringList GroupSubtree(const WebPermissionModel& model, const QString& group) {
    QStringList found{group};
    QSet<QString> seen{group};
    // The list grows while it is walked, so its size is read again on each pass; seen keeps a
    // cycle of parents from looping forever.
    for (qsizetype i = 0; i < found.size(); ++i)
        for (const auto& [name, g] : model.dictGroup.entries())
            if (g->Parent == found[i] && !seen.contains(name)) {
                seen.insert(name);
                found.append(name);
            }
    return found;
}

} // namespace qb
