/*
 * Carries out the administrator window's reads and writes, from opening the connection to an
 * Outcome that the window can show. An Outcome is refused with a message, failed, or done with a
 * list of the parts that failed, so a value marked done may still be incomplete. Reads that depend
 * on each other run through Step and end at the first failure. SaveAdmin goes row, audit, offices,
 * privileges, and what is already committed stays when a later part fails.
 */
#include "qb/AdminOperations.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/LoginCalls.h"
#include "qb/PermsCalls.h"
#include "qb/Session.h" // OfficeRecord

namespace qb {

namespace {

// Writes run as the console's writes always have: ten minutes at most.
constexpr int kWriteTimeout = 600;

// Runs one of reads that end at their first failure; false (the failure
// kept as AdminPart::Reads) ends the reads.
using AdminFailures = PartFailures<AdminPart>;

// The bool result lets callers chain reads with &&: once one has failed, those after it are not
// run and their fields keep their initial values.
template <class Read> bool Step(AdminFailures& failed, ado::Connection& cn, Read read) {
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), AdminPart::Reads);
        return false;
    }
}

// A connection for such reads: none when it cannot open.
std::optional<ado::Connection> OpenFor(AdminFailures& failed, const Access& access, Db which) {
    try {
        return access.open(which);
    } catch (const std::exception& error) {
        // No connection exists yet, so the failure is built from the error alone, unlike in Step.
        failed.add(DbFailure::Of(error), AdminPart::Reads);
        return std::nullopt;
    }
}

// Opens a connection of its own to the backup database and lets errors through; ReadAdminShown
// catches them.
QList<OfficeRecord> FirmOffices(const Access& access, const std::optional<QString>& firm) {
    ado::Connection backup = access.open(Db::Backup);
    return OfficesOfFirm(backup, firm);
}

} // namespace

Outcome<AdminWindowLoad> LoadAdminWindow(const Access& access) {
    AdminWindowLoad load;
    AdminFailures failed;
    std::optional<ado::Connection> cn = OpenFor(failed, access, Db::Current);
    if (!cn)
        return Outcome<AdminWindowLoad>::Done(load, failed);
    // This read stands outside the Step chain and has its own part, so when it fails the front
    // ends and administrators are still read.
    try {
        for (const QString& privilege : perms::AllPrivileges(*cn))
            if (!privilege.isEmpty())
                load.privileges.append(privilege);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, *cn), AdminPart::PrivilegeNames);
    }
    // If the front ends cannot be read, the administrators are not tried and load.admins stays
    // empty.
    Step(failed, *cn, [&] { load.frontEnds = AdminFrontEnds(*cn); }) &&
        Step(failed, *cn, [&] { load.admins = Administrators(*cn); });
    return Outcome<AdminWindowLoad>::Done(load, failed);
}

// firm has two levels: the outer optional says whether the firm's offices are wanted at all, the
// inner one is the firm, where empty means a call without a firm. An unknown login is no failure:
// details stays empty, and the firm's offices are still read if wanted.
Outcome<AdminShown> ReadAdminShown(const Access& access, const QString& login,
                                   const std::optional<std::optional<QString>>& firm) {
    AdminShown shown;
    AdminFailures failed;
    std::optional<ado::Connection> cn = OpenFor(failed, access, Db::Current);
    if (!cn || !Step(failed, *cn, [&] { shown.details = ReadAdministrator(*cn, login); }))
        return Outcome<AdminShown>::Done(shown, failed);
    if (shown.details) {
        const bool read =
            Step(failed, *cn, [&] { shown.privileges = perms::UserPrivileges(*cn, login); }) &&
            Step(failed, *cn, [&] { shown.offices = AdministratorOffices(*cn, login); });
        if (!read)
            return Outcome<AdminShown>::Done(shown, failed);
    }
    if (firm) {
        // By now the administrator's own data is complete, so a failure here is only noted and the
        // rest is returned.
        try {
            shown.firmOffices = FirmOffices(access, *firm);
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error), AdminPart::Reads);
        }
    }
    return Outcome<AdminShown>::Done(shown, failed);
}

Outcome<QList<OfficeRecord>> ReadFirmOffices(const Access& access,
                                             const std::optional<QString>& firm) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return OfficesOfFirm(cn, firm); });
}

Outcome<QStringList> ReadFundingAccountOffices(const Access& access,
                                               const QString& fundingAccount) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        return FundingAccountOfficeNames(cn, fundingAccount);
    });
}

Outcome<SourceAdmin> ReadSourceAdmin(const Access& access, const QString& login) {
    const auto refused = [](const char* text) {
        return Outcome<SourceAdmin>::Refused(
            {QString::fromLatin1(text), vbOKOnly, QStringLiteral("Load Account Data")});
    };
    // Answered before any connection is opened.
    if (login.isEmpty())
        return refused("A source account was not specified");
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const std::optional<bool> isFirm = AdministratorIsFirm(cn, login);
        if (!isFirm)
            return refused("The specified account was not found in the database");
        SourceAdmin source;
        source.isFirm = *isFirm;
        AdminFailures failed;
        // Offices are read only if the privileges were. The result is done either way, so the
        // caller must look at the failed parts before taking an empty list as "has none".
        Step(failed, cn, [&] { source.privileges = perms::UserPrivileges(cn, login); }) &&
            Step(failed, cn, [&] { source.offices = AdministratorOffices(cn, login); });
        return Outcome<SourceAdmin>::Done(source, failed);
    });
}

// Only a failure while writing the administrator's row makes the whole save Failed. After that
// commit the result is Done, and later failures are listed by part, so the window can tell that
// the administrator exists.
Outcome<AdminSaved> SaveAdmin(const Access& access, const AdminSave& save) {
    AdminSaved saved;
    AdminFailures failed;
    const admins::AdminRecord& admin = save.admin;
    ado::Connection cn = access.open(Db::Current);
    cn.setCommandTimeout(kWriteTimeout);
    try {
        const bool exists = login::AdministratorExists(cn, admin.login);
        Transaction transaction(cn);
        if (exists) {
            UpdateAdministrator(cn, admin);
        } else {
            // A password is made up only for a new administrator when none is configured. It is
            // handed back in saved so that it can be shown; an existing administrator never gets
            // one here.
            saved.oneTimePassword =
                save.configuredPassword.isEmpty() ? admins::OneTimePassword() : QString();
            InsertAdministrator(cn, admin,
                                saved.oneTimePassword.isEmpty() ? save.configuredPassword
                                                                : saved.oneTimePassword);
        }
        transaction.commit();
        // Set after the commit and used below to choose the audit code and text.
        saved.added = !exists;
    } catch (const std::exception& error) {
        return Outcome<AdminSaved>::Failed(DbFailure::Of(error, cn));
    }
    // Outside the transaction, so a failing audit entry does not undo the saved row.
    try {
        InsertAudit(cn, access, saved.added ? AuditAdminAdd : AuditAdminModify,
                    saved.added ? admins::AddAuditDetails(admin)
                                : admins::ModifyAuditDetails(admin));
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), AdminPart::Audit);
    }
    // No list means that the offices are left alone; a list that is present but empty removes them
    // all.
    if (save.officeCodes) {
        try {
            // The delete and the insert share one transaction, so the new list replaces the old
            // one as a whole.
            Transaction transaction(cn);
            ReplaceAdministratorOffices(cn, admin.login, admins::OfficeCodeList(*save.officeCodes));
            transaction.commit();
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), AdminPart::Offices);
            // Ends the save before the privileges: they are not granted when the offices could not
            // be stored.
            return Outcome<AdminSaved>::Done(saved, failed);
        }
    }
    // The grant can be done and still carry failed parts, so these are copied over as Grant
    // failures. If it is not done at all, the grant is marked NotGranted and its one failure kept.
    const Outcome<PermissionGrant> grant = GrantPrivileges(access, admin.login, save.privileges);
    if (grant.isDone()) {
        saved.grant = grant.value();
        for (const auto& entry : grant.failedParts())
            failed.add(entry.failure, AdminPart::Grant);
    } else {
        saved.grant = PermissionGrant{GrantEnd::NotGranted};
        failed.add(grant.failure(), AdminPart::Grant);
    }
    return Outcome<AdminSaved>::Done(saved, failed);
}

Outcome<WithParts<Nothing, AdminPart>> DeleteAdmin(const Access& access, const QString& login) {
    using Deleted = Outcome<WithParts<Nothing, AdminPart>>;
    // Logins are ids: the administrator is himself in any letter case.
    if (admins::SameId(login, access.adminUser))
        return Deleted::Refused(
            {QStringLiteral("Can't delete yourself"), vbOKOnly, QStringLiteral("Delete User")});
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        if (!DeleteAdministrator(cn, login))
            return Deleted::Refused({QStringLiteral("Unable to delete ") + login,
                                     vbOKOnly | vbCritical, QStringLiteral("Delete failed")});
        AdminFailures failed;
        // The deletion has already succeeded, so a failing audit entry is reported as a part and
        // the result stays Done.
        try {
            InsertAudit(cn, access, AuditAdminDelete, admins::DeleteAuditDetails(login));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), AdminPart::Audit);
        }
        return Deleted::Done({}, failed);
    });
}

} // namespace qb
