#include "qb/LoginCheck.h"

#include "qb/LoginCalls.h"
#include "qb/LoginRules.h"
#include "qb/PermsCalls.h"
#include "qb/UAPerms.h"

namespace qb::login {

bool AdmitsToPrivilegeCheck(int32_t result) {
    switch (result) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 5:
    case -6:
    case -7:
        return true;
    default:
        return false;
    }
}

Outcome<LoginCheck> CheckLogin(const Access& access, const QString& runningVersion,
                               const QString& user, const QString& password) {
    LoginCheck check;
    QString lockedVersion; // the lowest that may log in
    {
        ado::Connection backup = access.open(Db::Backup);
        try {
            lockedVersion = LockedVersion(backup);
        } catch (const std::exception& error) {
            return Outcome<LoginCheck>::Failed(DbFailure::Of(error, backup));
        }
    }
    if (CompareVersionRunning(runningVersion, lockedVersion) == -1) {
        Refusal obsolete;
        obsolete.text =
            QStringLiteral(
                "This version of user admin is obsolete.\r\nPlease upgrade to version ") +
            lockedVersion + QStringLiteral(" or higher.");
        obsolete.style = vbOKOnly;
        return Outcome<LoginCheck>::Refused(obsolete);
    }
    ado::Connection current = access.open(Db::Current);
    try {
        check.result = CheckAdminPassword(current, user, password, &check.actingToken);
        if (!AdmitsToPrivilegeCheck(check.result))
            return Outcome<LoginCheck>::Done(check);
        current.setCommandTimeout(UAPerms::kCommandTimeout);
        check.privileges = perms::UserPrivileges(current, user);
        check.privilegesRead = true;
    } catch (const std::exception& error) {
        return Outcome<LoginCheck>::Failed(DbFailure::Of(error, current));
    }
    return Outcome<LoginCheck>::Done(check);
}

Outcome<int32_t> ChangeOwnPassword(const Access& access, const QString& newPassword) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        return ChangeAdminPassword(cn, access.adminUser, newPassword);
    });
}

} // namespace qb::login
