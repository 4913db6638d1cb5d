#include "qb/FirmOperations.h"

#include "qb/Audit.h"
#include "qb/FirmRules.h"
#include "qb/PermsCalls.h"

namespace qb {

Outcome<FirmLimitsLoad> LoadFirmLimitsWindow(const Access& access) {
    FirmLimitsLoad load;
    Failures failed;
    {
        ado::Connection current = access.open(Db::Current);
        try {
            load.rights =
                perms::ObjectRights(current, access.adminUser, QStringLiteral("frmAccountMgmt"),
                                    QString::fromLatin1(UAPerms::kApplication));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, current), FirmPart::Rights);
        }
    }
    ado::Connection backup;
    try {
        backup = access.open(Db::Backup);
        load.limits = FirmLimits(backup, access.adminUser);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, backup), FirmPart::Limits);
    }
    return Outcome<FirmLimitsLoad>::Done(load, failed);
}

Outcome<int> SaveFirmLimitRows(const Access& access, const QList<FirmLimitsRow>& rows) {
    int stored = 0;
    Failures failed;
    ado::Connection cn = access.open(Db::Current);
    for (const FirmLimitsRow& row : rows) {
        try {
            SaveFirmLimits(cn, row.mpid,
                           {firms::LimitValue(row.limits.value(0)),
                            firms::LimitValue(row.limits.value(1)),
                            firms::LimitValue(row.limits.value(2))});
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Store);
            break;
        }
        ++stored;
        try {
            InsertAudit(cn, access, AuditTraderChange,
                        firms::LimitsAuditDetails(row.mpid, row.limits));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Audit);
        }
    }
    return Outcome<int>::Done(stored, failed);
}

Outcome<QStringList> ReadAdministratorFirms(const Access& access) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        return AdministratorFirms(cn, access.adminUser);
    });
}

Outcome<KillSwitchResult> KillFirm(const Access& access, const QString& mpid) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const KillSwitchResult result =
            KillSwitchByMPID(cn, access.adminUser, access.localIP, mpid);
        if (result.returnValue == -2)
            return Outcome<KillSwitchResult>::Refused(
                Refusal{firms::KillSwitchRefusedText(mpid), vbOKOnly, QString(), 0});
        Failures failed;
        try {
            InsertAudit(cn, access, AuditTraderChange, firms::KillSwitchAuditDetails(mpid));
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), FirmPart::Audit);
        }
        return Outcome<KillSwitchResult>::Done(result, failed);
    });
}

} // namespace qb
