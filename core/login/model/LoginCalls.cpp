/*
 * Each function runs one query or stored procedure on the caller's open connection and turns the
 * outcome into a plain value. The functions that set a password describe their inputs as a list
 * and share one helper. The password check builds its command itself because it also needs an
 * output parameter. Nothing is caught here, so errors reach the caller.
 */
#include "qb/LoginCalls.h"

#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

#include <QList>
#include <QVariant>

namespace qb::login {

namespace {

struct Input {
    const char* name;
    ado::DataTypeEnum type;
    long size;
    QVariant value;
};

// Adds the inputs in list order and runs the procedure without asking for records. The return
// value is read last, since it exists only once the procedure has run.
int32_t returnValueOf(ado::Connection& cn, const QString& procedure, const QList<Input>& inputs) {
    ado::Command cmd = StoredProcedure(cn, procedure);
    for (const Input& input : inputs)
        cmd.addParameter(QString::fromLatin1(input.name), input.type, ado::adParamInput, input.size,
                         input.value);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    return qb::ReturnValueOf(cmd);
}

} // namespace

QString LockedVersion(ado::Connection& cn) {
    ado::Recordset rs = cn.execute(
        QStringLiteral("select UserValue from CommonData where UserKey = 'UA_LockedVersion'"));
    // With no stored row the lock becomes "0.0.0", and CompareVersionRunning finds no version with
    // non-negative parts lower than that.
    if (rs.eof())
        return QStringLiteral("0.0.0");
    return Trim(rs.field(QStringLiteral("UserValue")).text());
}

int32_t CheckAdminPassword(ado::Connection& cn, const QString& user, const QString& password,
                           QString* actingToken) {
    ado::Command cmd = StoredProcedure(cn, QStringLiteral("usp_GetPasswordAdmin"));
    cmd.addParameter(QStringLiteral("@UserID"), ado::adVarChar, ado::adParamInput, 15, user);
    cmd.addParameter(QStringLiteral("@PassString"), ado::adVarChar, ado::adParamInput, 32,
                     password);
    cmd.addParameter(QStringLiteral("@ActingToken"), ado::adVarChar, ado::adParamOutput, 64);
    cmd.execute(nullptr, ado::adExecuteNoRecords);
    const int32_t result = qb::ReturnValueOf(cmd);
    if (actingToken) {
        // The output parameter is filled by the execution above. A NULL token becomes an empty
        // string, so whatever the caller's string held before is overwritten either way.
        const QVariant token = cmd.parameter(QStringLiteral("@ActingToken")).value();
        *actingToken = token.isNull() ? QString() : token.toString();
    }
    return result;
}

int32_t ChangeAdminPassword(ado::Connection& cn, const QString& user, const QString& newPassword) {
    return returnValueOf(
        cn, QStringLiteral("usp_UPDPasswordAdmin"),
        {{"@UserID", ado::adVarChar, 15, user}, {"@newPassword", ado::adVarChar, 32, newPassword}});
}

int32_t ResetPassword(ado::Connection& cn, PasswordOwner owner, const QString& user,
                      const QString& newPassword) {
    // An administrator's reset runs the same procedure as ChangeAdminPassword; the extra
    // @isAdminReset = 1 is what tells the two calls apart.
    const QString procedure = owner == PasswordOwner::Administrator
                                  ? QStringLiteral("usp_UPDPasswordAdmin")
                                  : QStringLiteral("usp_UPDPasswordTrader");
    return returnValueOf(cn, procedure,
                         {{"@UserID", ado::adVarChar, 15, user},
                          {"@newPassword", ado::adVarChar, 32, newPassword},
                          {"@isAdminReset", ado::adTinyInt, 0, 1}});
}

bool AdministratorExists(ado::Connection& cn, const QString& login) {
    // The login is bound to the placeholder, so a quote in it stays part of the value and cannot
    // end the statement's text.
    ado::Recordset rs = cn.execute(
        QStringLiteral("select adminUser from tblAdministrator where adminUser = ?"), {login});
    return !rs.eof();
}

} // namespace qb::login
