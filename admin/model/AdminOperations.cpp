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

// Runs one read of a partial read; false (the failure kept) ends the reads.
template <class Read> bool Step(PartialRead& into, ado::Connection& cn, Read read) {
    try {
        read();
        return true;
    } catch (const std::exception& error) {
        into.failure = DbFailure::Of(error, cn);
        return false;
    }
}

// A connection for the reads of a partial read: none when it cannot open.
std::optional<ado::Connection> OpenFor(PartialRead& into, const Access& access, Db which) {
    try {
        return access.open(which);
    } catch (const std::exception& error) {
        into.failure = DbFailure::Of(error);
        return std::nullopt;
    }
}

QList<OfficeRecord> FirmOffices(const Access& access, const std::optional<QString>& firm) {
    ado::Connection backup = access.open(Db::Backup);
    return OfficesOfFirm(backup, firm);
}

} // namespace

Outcome<AdminWindowLoad> LoadAdminWindow(const Access& access) {
    AdminWindowLoad load;
    std::optional<ado::Connection> cn = OpenFor(load, access, Db::Current);
    if (!cn)
        return Outcome<AdminWindowLoad>::Done(load);
    try {
        for (const QString& privilege : perms::AllPrivileges(*cn))
            if (!privilege.isEmpty())
                load.privileges.append(privilege);
    } catch (const std::exception& error) {
        load.privilegesFailure = DbFailure::Of(error, *cn);
    }
    Step(load, *cn, [&] { load.frontEnds = AdminFrontEnds(*cn); }) &&
        Step(load, *cn, [&] { load.admins = Administrators(*cn); });
    return Outcome<AdminWindowLoad>::Done(load);
}

Outcome<AdminShown> ReadAdminShown(const Access& access, const QString& login,
                                   const std::optional<std::optional<QString>>& firm) {
    AdminShown shown;
    std::optional<ado::Connection> cn = OpenFor(shown, access, Db::Current);
    if (!cn || !Step(shown, *cn, [&] { shown.details = ReadAdministrator(*cn, login); }))
        return Outcome<AdminShown>::Done(shown);
    if (shown.details) {
        const bool read =
            Step(shown, *cn, [&] { shown.privileges = perms::UserPrivileges(*cn, login); }) &&
            Step(shown, *cn, [&] { shown.offices = AdministratorOffices(*cn, login); });
        if (!read)
            return Outcome<AdminShown>::Done(shown);
    }
    if (firm) {
        try {
            shown.firmOffices = FirmOffices(access, *firm);
        } catch (const std::exception& error) {
            shown.failure = DbFailure::Of(error);
        }
    }
    return Outcome<AdminShown>::Done(shown);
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
    SourceAdmin source;
    std::optional<ado::Connection> cn = OpenFor(source, access, Db::Current);
    if (cn && Step(source, *cn, [&] { source.isFirm = AdministratorIsFirm(*cn, login); }) &&
        source.isFirm) {
        Step(source, *cn, [&] { source.privileges = perms::UserPrivileges(*cn, login); }) &&
            Step(source, *cn, [&] { source.offices = AdministratorOffices(*cn, login); });
    }
    return Outcome<SourceAdmin>::Done(source);
}

Outcome<AdminSaved> SaveAdmin(const Access& access, const AdminSave& save) {
    AdminSaved saved;
    const admins::AdminRecord& admin = save.admin;
    ado::Connection cn = access.open(Db::Current);
    cn.setCommandTimeout(kWriteTimeout);
    try {
        const bool exists = login::AdministratorExists(cn, admin.login);
        Transaction transaction(cn);
        if (exists) {
            UpdateAdministrator(cn, admin);
        } else {
            saved.oneTimePassword =
                save.configuredPassword.isEmpty() ? admins::OneTimePassword() : QString();
            InsertAdministrator(cn, admin,
                                saved.oneTimePassword.isEmpty() ? save.configuredPassword
                                                                : saved.oneTimePassword);
        }
        transaction.commit();
        saved.added = !exists;
    } catch (const std::exception& error) {
        saved.rowFailure = DbFailure::Of(error, cn);
        saved.oneTimePassword.clear();
        return Outcome<AdminSaved>::Done(saved);
    }
    try {
        InsertAudit(cn, access, saved.added ? AuditAdminAdd : AuditAdminModify,
                    saved.added ? admins::AddAuditDetails(admin)
                                : admins::ModifyAuditDetails(admin));
    } catch (const std::exception& error) {
        saved.auditFailure = DbFailure::Of(error, cn);
    }
    if (save.officeCodes) {
        try {
            Transaction transaction(cn);
            ReplaceAdministratorOffices(cn, admin.login, admins::OfficeCodeList(*save.officeCodes));
            transaction.commit();
        } catch (const std::exception& error) {
            saved.officesFailure = DbFailure::Of(error, cn);
            return Outcome<AdminSaved>::Done(saved);
        }
    }
    const Outcome<PermissionGrant> grant = GrantPrivileges(access, admin.login, save.privileges);
    saved.grant =
        grant.isDone() ? grant.value() : PermissionGrant{GrantEnd::NotGranted, grant.failure()};
    return Outcome<AdminSaved>::Done(saved);
}

Outcome<AdminDeleted> DeleteAdmin(const Access& access, const QString& login) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        AdminDeleted deleted;
        deleted.refused = !DeleteAdministrator(cn, login);
        if (deleted.refused)
            return deleted;
        try {
            InsertAudit(cn, access, AuditAdminDelete, admins::DeleteAuditDetails(login));
        } catch (const std::exception& error) {
            deleted.auditFailure = DbFailure::Of(error, cn);
        }
        return deleted;
    });
}

} // namespace qb
