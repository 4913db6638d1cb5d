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

// The parts whose failures a done outcome of these operations names.
enum class FirmPart {
    Rights = 1, // read as holding none
    Limits,
    Store, // the row that could not be stored: those before it stay stored
    Audit, // a row's or the kill's audit record: what it records stays
};

// What the firm limits window reads when it loads: the administrator's
// rights on it and his firms with their limits (none when they failed).
struct FirmLimitsLoad {
    ObjectRights rights;
    std::optional<ado::Rows> limits;
};
Outcome<FirmLimitsLoad> LoadFirmLimitsWindow(const Access& access);

// One edited row of the grid: its MPID and the three limit texts as shown.
struct FirmLimitsRow {
    QString mpid;
    QStringList limits;
};
// Each row stored, then audited, in order; the first row that cannot be
// stored ends the save (those before it stay stored). The value: the rows
// stored.
Outcome<int> SaveFirmLimitRows(const Access& access, const QList<FirmLimitsRow>& rows);

// The administrator's firms by MPID.
Outcome<QStringList> ReadAdministratorFirms(const Access& access);

// The kill of one firm and its audit record; refused with the box of a
// firm the kill switch refuses.
Outcome<KillSwitchResult> KillFirm(const Access& access, const QString& mpid);

} // namespace qb
