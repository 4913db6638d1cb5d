#include "qb/FirmOperations.h"

#include "qb/Audit.h"
#include "qb/FirmRules.h"
#include "qb/PermsCalls.h"

namespace qb {

Outcome<FirmLimitsLoad> LoadFirmLimitsWindow(const Access& access) {
    FirmLimitsLoad load;
    {
        ado::Connection current = access.open(Db::Current);
        try {
            load.rights =
                perms::ObjectRights(current, access.adminUser, QStringLiteral("frmAccountMgmt"),
                                    QString::fromLatin1(UAPerms::kApplication));
        } catch (const std::exception& error) {
            load.rightsFailure = DbFailure::Of(error, current);
        }
    }
    ado::Connection backup;
    try {
        backup = access.open(Db::Backup);
        load.limits = FirmLimits(backup, access.adminUser);
    } catch (const std::exception& error) {
        load.limitsFailure = DbFailure::Of(error, backup);
    }
    return Outcome<FirmLimitsLoad>::Done(load);
}

Outcome<FirmLimitsSaved> SaveFirmLimitRows(const Access& access, const QList<FirmLimitsRow>& rows) {
    FirmLimitsSaved saved;
    ado::Connection cn = access.open(Db::Current);
    for (const FirmLimitsRow& row : rows) {
        try {
            SaveFirmLimits(cn, row.mpid,
                           {firms::LimitValue(row.limits.value(0)),
                            firms::LimitValue(row.limits.value(1)),
                            firms::LimitValue(row.limits.value(2))});
        } catch (const std::exception& error) {
            saved.failure = DbFailure::Of(error, cn);
            break;
        }
        ++saved.stored;
        try {
            InsertAudit(cn, access, AuditTraderChange,
                        firms::LimitsAuditDetails(row.mpid, row.limits));
        } catch (const std::exception& error) {
            saved.auditFailures.append(DbFailure::Of(error, cn));
        }
    }
    return Outcome<FirmLimitsSaved>::Done(saved);
}

Outcome<QStringList> ReadAdministratorFirms(const Access& access) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        return AdministratorFirms(cn, access.adminUser);
    });
}

Outcome<FirmKilled> KillFirm(const Access& access, const QString& mpid) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        FirmKilled killed;
        killed.result = KillSwitchByMPID(cn, access.adminUser, access.localIP, mpid);
        if (killed.result.returnValue == -2)
            return killed;
        try {
            InsertAudit(cn, access, AuditTraderChange, firms::KillSwitchAuditDetails(mpid));
        } catch (const std::exception& error) {
            killed.auditFailure = DbFailure::Of(error, cn);
        }
        return killed;
    });
}

} // namespace qb
