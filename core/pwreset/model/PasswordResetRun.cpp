/*
 * Carries out a password reset from a filled request without showing a box itself: refusals and
 * failures go back to the caller in an Outcome. The steps run in a fixed order, user, passwords,
 * right, reset, audit, and a check that is not passed ends the run. Failures of the look-ups and
 * the audit are collected as parts of a finished run, while a failing reset call makes the whole
 * run Failed.
 */
#include "qb/PasswordResetRun.h"

#include "qb/Audit.h"
#include "qb/LoginRules.h"
#include "qb/UAPerms.h"

#include <optional>

namespace qb {

namespace {

using ResetRefusal = Outcome<PasswordResetRun>::Refusal;

ResetRefusal resetRefusal(const QString& text, const PasswordResetRequest& request,
                          ResetField field = ResetField::None) {
    return {text, vbOKOnly, request.title, field};
}

// Null when the rights could not be read.
std::optional<bool> holdsRight(const Access& access, const PasswordResetRequest& request,
                               PartFailures<ResetPart>& failures) {
    const Outcome<ObjectRights> rights = ReadFormObjects(access, request.rightForm);
    if (rights.isFailed()) {
        failures.add(rights.failure(), ResetPart::Rights);
        return std::nullopt;
    }
    // The first entry with the name decides, and only F in either case grants: "f" passes, "R",
    // null or an invalid value does not. A name not found means no right.
    for (const auto& [name, right] : rights.value())
        if (name == request.rightName)
            return right.isValid() && !right.isNull() &&
                   right.toString().toUpper() == QLatin1String("F");
    return false;
}

} // namespace

ResetRefusal NoRightRefusal(const QString& adminUser, const QString& title) {
    return {QStringLiteral("Admin user, ") + adminUser + QStringLiteral(", has no permission"),
            vbOKOnly, title, ResetField::None};
}

Outcome<PasswordResetRun> RunPasswordReset(const Access& access,
                                           const PasswordResetRequest& request) {
    using Run = Outcome<PasswordResetRun>;
    const ResetRefusal notSelected =
        resetRefusal(QStringLiteral("Admin user not selected."), request);
    const ResetRefusal passwordRefused =
        resetRefusal(kPasswordRulesText, request, ResetField::Password);
    if (request.checkAdministratorExists && request.userId.isEmpty())
        return Run::Refused(notSelected);
    Run::Failures failures;
    ado::Connection cn = access.open(Db::Current);
    if (request.checkAdministratorExists) {
        try {
            if (!login::AdministratorExists(cn, request.userId))
                return Run::Refused(notSelected);
        } catch (const std::exception& error) {
            failures.add(DbFailure::Of(error, cn), ResetPart::Administrator);
            // Done rather than Failed: the dialog shows the failed part and closes, whereas Failed
            // makes it end the program.
            return Run::Done({PasswordResetEnd::NotSelected}, failures);
        }
    }
    // Comes after the look-up, so an unknown administrator is reported even when the passwords
    // differ too.
    if (!request.passwordsAgree)
        return Run::Refused(passwordRefused);
    const std::optional<bool> right = holdsRight(access, request, failures);
    if (!right)
        return Run::Done({PasswordResetEnd::NoRight}, failures);
    if (!*right)
        return Run::Refused(NoRightRefusal(access.adminUser, request.title));
    int32_t result = -1;
    try {
        result = login::ResetPassword(cn, request.owner, request.userId, request.password);
    } catch (const std::exception& error) {
        return Run::Failed(DbFailure::Of(error, cn));
    }
    if (result != 0)
        return Run::Refused(passwordRefused);
    // The password is already changed here, so a failing audit insert is only noted and the end
    // stays Changed.
    try {
        InsertAudit(cn, access, request.auditCode, QStringLiteral("Modified ") + request.userId);
    } catch (const std::exception& error) {
        failures.add(DbFailure::Of(error, cn), ResetPart::Audit);
    }
    return Run::Done({PasswordResetEnd::Changed}, failures);
}

} // namespace qb
