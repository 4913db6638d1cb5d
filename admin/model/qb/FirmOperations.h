#pragma once
// The firm limits, kill switch and users windows' work as operations.
#include "qb/Access.h"
#include "qb/FirmCalls.h"
#include "qb/Outcome.h"
#include "qb/UAPerms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

// What the firm limits window reads when it loads: the administrator's
// rights on it and his firms with their limits.
struct FirmLimitsLoad {
    ObjectRights rights;
    std::optional<DbFailure> rightsFailure; // read as holding none
    std::optional<ado::Rows> limits;
    std::optional<DbFailure> limitsFailure;
};
Outcome<FirmLimitsLoad> LoadFirmLimitsWindow(const Access& access);

// One edited row of the grid: its MPID and the three limit texts as shown.
struct FirmLimitsRow {
    QString mpid;
    QStringList limits;
};
// Each row stored, then audited, in order; the first row that cannot be
// stored ends the save (those before it stay stored).
struct FirmLimitsSaved {
    int stored = 0;
    std::optional<DbFailure> failure;
    QList<DbFailure> auditFailures; // the rows stay stored
};
Outcome<FirmLimitsSaved> SaveFirmLimitRows(const Access& access, const QList<FirmLimitsRow>& rows);

// The administrator's firms by MPID.
Outcome<QStringList> ReadAdministratorFirms(const Access& access);

// The kill of one firm and, unless refused, its audit record.
struct FirmKilled {
    KillSwitchResult result;
    std::optional<DbFailure> auditFailure;
};
Outcome<FirmKilled> KillFirm(const Access& access, const QString& mpid);

} // namespace qb
