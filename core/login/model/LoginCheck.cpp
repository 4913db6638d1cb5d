/*
 * Runs a login as a sequence that ends at the first deciding step: version lock, password, then
 * privileges and token. The lock is read from the Backup database, while the later steps share one
 * connection to Current. An obsolete version comes back as refused and a caught database error as
 * failed. A rejected password still comes back as done, so callers must look at the result code
 * too.
 */
#include "qb/LoginCheck.h"

#include "qb/LoginCalls.h"
#include "qb/LoginRules.h"
#include "qb/PermsCalls.h"
#include "qb/UAPerms.h"

namespace qb::login {

// The admitted codes form no range: 4 is not among them, and of the negative codes only -6 and -7
// pass.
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

Outcome<QString> ReadLockedVersion(const Access& access) {
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return LockedVersion(cn); });
}

Outcome<LoginCheck> CheckLogin(const Access& access, const QString& runningVersion,
                               const QString& user, const QString& password,
                               const std::optional<QString>& lockedVersionRead) {
    LoginCheck check;
    QString lockedVersion; // the lowest that may log in
    if (lockedVersionRead)
        lockedVersion = *lockedVersionRead;
    else {
        const Outcome<QString> read = ReadLockedVersion(access);
        if (!read.isDone())
            return Outcome<LoginCheck>::Failed(read.failure());
        lockedVersion = read.value();
    }
    // Parts compare as numbers: with a lock of 3.10.0, a running 3.9.5 is refused because 9 is
    // less than 10, while 3.10.0 itself goes on.
    if (CompareVersionRunning(runningVersion, lockedVersion) == -1) {
        Outcome<LoginCheck>::Refusal obsolete;
        obsolete.text =
            QStringLiteral(
                "This version of user admin is obsolete.\r\nPlease upgrade to version ") +
            lockedVersion + QStringLiteral(" or higher.");
        obsolete.style = vbOKOnly;
        return Outcome<LoginCheck>::Refused(obsolete);
    }
    // Declared outside the try block because the catch below needs the connection to describe the
    // failure.
    ado::Connection current = access.open(Db::Current);
    try {
        check.result = CheckAdminPassword(current, user, password);
        if (!AdmitsToPrivilegeCheck(check.result))
            return Outcome<LoginCheck>::Done(check);
        current.setCommandTimeout(UAPerms::kCommandTimeout);
        ado::Batch batch(current);
        // Both requests are placed on the batch before run(), and their results are taken with
        // get() only after it.
        const auto privileges = perms::UserPrivileges(batch, user);
        const auto token = ActingToken(batch);
        batch.run();
        check.privileges = privileges.get();
        // Tells an administrator who has no privileges from one whose privileges were not read;
        // the list is empty in both cases.
        check.privilegesRead = true;
        check.actingToken = token.get();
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
