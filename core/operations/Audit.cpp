/*
 * Writes one audit record through the stored procedure usp_INStblAudit. Both InsertAudit overloads
 * have AuditCommand build the same command; one executes it at once on the connection, the other
 * queues it in a batch and hands back the queued entry. Neither asks for rows.
 */
#include "qb/Audit.h"

#include "qb/ProcedureCall.h"

namespace qb {

QString AuditDateText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

namespace {

// The time is the workstation's own clock, never one pinned for a rule: the
// database refuses a record a day off its clock.
ado::Command AuditCommand(const ado::Connection& cn, const QString& adminUser,
                          const QString& localIP, int32_t code, const QString& details) {
    ado::Command command = StoredProcedure(cn, QStringLiteral("usp_INStblAudit"));
    command.addParameter(QStringLiteral("@auditSource"), ado::adVarChar, ado::adParamInput, 3,
                         QStringLiteral("ADM"));
    // Ten characters of date, a space and eight of time make 19, which fits the declared 20.
    command.addParameter(QStringLiteral("@Date"), ado::adVarChar, ado::adParamInput, 20,
                         AuditDateText(QDateTime::currentDateTime()));
    command.addParameter(QStringLiteral("@User"), ado::adVarChar, ado::adParamInput, 12, adminUser);
    command.addParameter(QStringLiteral("@Code"), ado::adInteger, ado::adParamInput, 0, code);
    // Longer details are cut silently to 2999 characters, one below the declared size.
    command.addParameter(QStringLiteral("@Details"), ado::adVarChar, ado::adParamInput, 3000,
                         details.left(2999));
    command.addParameter(QStringLiteral("@IP"), ado::adVarChar, ado::adParamInput, 16, localIP);
    return command;
}

} // namespace

void InsertAudit(ado::Connection& cn, const QString& adminUser, const QString& localIP,
                 int32_t code, const QString& details) {
    AuditCommand(cn, adminUser, localIP, code, details).execute(nullptr, ado::adExecuteNoRecords);
}

// The command is built during this call, so the record carries the time of queuing, not the time
// the batch runs.
ado::Queued InsertAudit(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                        const QString& localIP, int32_t code, const QString& details) {
    return batch.execute(AuditCommand(cn, adminUser, localIP, code, details),
                         ado::adExecuteNoRecords);
}

} // namespace qb
