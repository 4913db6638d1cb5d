/*
 * Wraps each permission stored procedure in one function. A read is queued on a batch and gives
 * back a deferred value, whose reader walks the recordset later; its overload for a connection
 * passes the same queued read to ado::RunAlone, so procedure name, arguments and column are stated
 * once. The writes build a command with named parameters and execute it at once on the caller's
 * connection, leaving begin, commit and rollback to the caller.
 */
#include "qb/PermsCalls.h"

#include "qb/VbRuntime.h"

namespace qb::perms {

namespace {

// A list of one column's texts, trimmed.
ado::Deferred<QStringList> column(ado::Queued call, const QString& name) {
    // The name is captured by value because the reader outlives this call: the callers pass a
    // temporary QString, and a reference to it would dangle when the reader runs.
    return {std::move(call), [name](ado::Recordset& rs) {
                QStringList values;
                // No rows give an empty list; blank and repeated texts are kept, so the caller has
                // to cope with both.
                for (; !rs.eof(); rs.moveNext())
                    values.append(Trim(rs.field(name).text()));
                return values;
            }};
}

ado::Command writeCommand(const ado::Connection& cn, const QString& procedure, int timeout) {
    ado::Command cmd(cn);
    cmd.setCommandText(procedure);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandTimeout(timeout);
    // Values are matched to the procedure's parameters by name, so the names given below must be
    // those the procedure declares.
    cmd.setNamedParameters(true);
    return cmd;
}

void text(ado::Command& cmd, const char* name, long size, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

} // namespace

ado::Deferred<ObjectRightList> ObjectRights(ado::Batch& batch, const QString& adminUser,
                                            const QString& form, const QString& application) {
    return {
        batch.call(QStringLiteral("UA2_Perm_GetObjectPermissions"), {adminUser, form, application}),
        [](ado::Recordset& rs) {
            ObjectRightList rights;
            // The right stays a QVariant and is not trimmed, so a NULL can still be told from an
            // empty text.
            for (; !rs.eof(); rs.moveNext())
                rights.append({Trim(rs.field(QStringLiteral("ObjectName")).text()),
                               rs.field(QStringLiteral("Rights")).value()});
            return rights;
        }};
}

ObjectRightList ObjectRights(ado::Connection& cn, const QString& adminUser, const QString& form,
                             const QString& application) {
    // Capturing by reference is enough: the result is a finished list, so the lambda has run while
    // the arguments still exist.
    return ado::RunAlone(
        cn, [&](ado::Batch& batch) { return ObjectRights(batch, adminUser, form, application); });
}

ado::Deferred<QStringList> AllPrivileges(ado::Batch& batch) {
    return column(batch.call(QStringLiteral("UA2_Perm_GetPrivilege")), QStringLiteral("Privilege"));
}

ado::Deferred<QStringList> UserPrivileges(ado::Batch& batch, const QString& login) {
    return column(batch.call(QStringLiteral("UA2_GetPrivilegeByUser"), {login}),
                  QStringLiteral("Privilege"));
}

ado::Deferred<QStringList> PrivilegeObjects(ado::Batch& batch, const QString& privilege) {
    return column(batch.call(QStringLiteral("UA2_Perm_GetPrivilegeObject"), {privilege}),
                  QStringLiteral("ObjectID"));
}

QStringList AllPrivileges(ado::Connection& cn) {
    return ado::RunAlone(cn, [](ado::Batch& batch) { return AllPrivileges(batch); });
}

QStringList UserPrivileges(ado::Connection& cn, const QString& login) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return UserPrivileges(batch, login); });
}

QStringList PrivilegeObjects(ado::Connection& cn, const QString& privilege) {
    return ado::RunAlone(cn, [&](ado::Batch& batch) { return PrivilegeObjects(batch, privilege); });
}

void InsertObjectPermission(ado::Connection& cn, const QString& adminUser, const QString& login,
                            int16_t objectId, const QString& rights, int timeout) {
    ado::Command cmd = writeCommand(cn, QStringLiteral("UA2_Perm_InsertObjectPermission"), timeout);
    // @Login is the administrator who acts, @UserID the user whose rights change; swapped, the
    // call would change the wrong person's rights.
    text(cmd, "@Login", 15, adminUser);
    text(cmd, "@UserID", 15, login);
    cmd.addParameter(QStringLiteral("@ObjectID"), ado::adInteger, ado::adParamInput, 0,
                     int(objectId));
    text(cmd, "@Rights", 15, rights);
    // Neither a recordset nor a count of changed rows is asked for, so only a thrown error tells
    // the caller that the write failed.
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

void RemoveAllObjects(ado::Connection& cn, const QString& adminUser, const QString& login,
                      const QString& application, int timeout) {
    ado::Command cmd = writeCommand(cn, QStringLiteral("UA2_Perm_RemoveAllObjects"), timeout);
    text(cmd, "@Login", 15, adminUser);
    text(cmd, "@UserID", 15, login);
    text(cmd, "@Application", 50, application);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
}

} // namespace qb::perms
