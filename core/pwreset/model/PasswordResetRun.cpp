#include "qb/PasswordResetRun.h"

#include "qb/Audit.h"
#include "qb/UAPerms.h"

namespace qb {

namespace {

bool holdsRight(const Access& access, const PasswordResetRequest& request, PasswordResetRun& run) {
    const Outcome<ObjectRights> rights = ReadFormObjects(access, request.rightForm);
    if (rights.isFailed()) {
        run.rightsFailure = rights.failure();
        return false;
    }
    for (const auto& [name, right] : rights.value())
        if (name == request.rightName)
            return right.isValid() && !right.isNull() &&
                   right.toString().toUpper() == QLatin1String("F");
    return false;
}

} // namespace

Outcome<PasswordResetRun> RunPasswordReset(const Access& access,
                                           const PasswordResetRequest& request) {
    PasswordResetRun run;
    auto ended = [&](PasswordResetEnd end) {
        run.end = end;
        return Outcome<PasswordResetRun>::Done(run);
    };
    ado::Connection cn = access.open(Db::Current);
    if (request.checkAdministratorExists) {
        try {
            if (!login::AdministratorExists(cn, request.userId))
                return ended(PasswordResetEnd::NotSelected);
        } catch (const std::exception& error) {
            run.existsFailure = DbFailure::Of(error, cn);
            return ended(PasswordResetEnd::NotSelected);
        }
    }
    if (!request.passwordsAgree)
        return ended(PasswordResetEnd::PasswordRefused);
    if (!holdsRight(access, request, run))
        return ended(PasswordResetEnd::NoRight);
    int32_t result = -1;
    try {
        result = login::ResetPassword(cn, request.owner, request.userId, request.password);
    } catch (const std::exception& error) {
        return Outcome<PasswordResetRun>::Failed(DbFailure::Of(error, cn));
    }
    if (result != 0)
        return ended(PasswordResetEnd::RefusedByRules);
    try {
        InsertAudit(cn, access, request.auditCode, QStringLiteral("Modified ") + request.userId);
    } catch (const std::exception& error) {
        run.auditFailure = DbFailure::Of(error, cn);
    }
    return ended(PasswordResetEnd::Changed);
}

} // namespace qb
