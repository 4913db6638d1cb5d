#include "qb/PermsCalls.h"

#include "qb/VbRuntime.h"

namespace qb::perms {

namespace {

QStringList column(ado::Recordset rs, const QString& name) {
    QStringList values;
    for (; !rs.eof(); rs.moveNext())
        values.append(Trim(rs.field(name).text()));
    return values;
}

ado::Command writeCommand(const ado::Connection& cn, const QString& procedure, int timeout) {
    ado::Command cmd(cn);
    cmd.setCommandText(procedure);
    cmd.setCommandType(ado::adCmdStoredProc);
    cmd.setCommandTimeout(timeout);
    cmd.setNamedParameters(true);
    return cmd;
}

void text(ado::Command& cmd, const char* name, long size, const QVariant& value) {
    cmd.addParameter(QString::fromLatin1(name), ado::adVarChar, ado::adParamInput, size, value);
}

} // namespace

QList<QPair<QString, QVariant>> ObjectRights(ado::Connection& cn, const QString& adminUser,
                                             const QString& form, const QString& application) {
    QList<QPair<QString, QVariant>> rights;
    ado::Recordset rs =
        cn.call(QStringLiteral("UA2_Perm_GetObjectPermissions"), {adminUser, form, application});
    for (; !rs.eof(); rs.moveNext())
        rights.append({Trim(rs.field(QStringLiteral("ObjectName")).text()),
                       rs.field(QStringLiteral("Rights")).value()});
    return rights;
}

QStringList AllPrivileges(ado::Connection& cn) {
    return column(cn.call(QStringLiteral("UA2_Perm_GetPrivilege")), QStringLiteral("Privilege"));
}

QStringList UserPrivileges(ado::Connection& cn, const QString& login) {
    return column(cn.call(QStringLiteral("UA2_GetPrivilegeByUser"), {login}),
                  QStringLiteral("Privilege"));
}

QStringList PrivilegeObjects(ado::Connection& cn, const QString& privilege) {
    return column(cn.call(QStringLiteral("UA2_Perm_GetPrivilegeObject"), {privilege}),
                  QStringLiteral("ObjectID"));
}

void InsertObjectPermission(ado::Connection& cn, const QString& adminUser, const QString& login,
                            int16_t objectId, const QString& rights, int timeout) {
    ado::Command cmd = writeCommand(cn, QStringLiteral("UA2_Perm_InsertObjectPermission"), timeout);
    text(cmd, "@Login", 15, adminUser);
    text(cmd, "@UserID", 15, login);
    cmd.addParameter(QStringLiteral("@ObjectID"), ado::adInteger, ado::adParamInput, 0,
                     int(objectId));
    text(cmd, "@Rights", 15, rights);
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
