#pragma once
// The firm limits, kill switch and users windows' work as operations.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/FirmCalls.h"
#include "qb/Outcome.h"
#include "qb/UAPerms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;

namespace qb {

class ServerMessaging;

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
    using Part = FirmPart;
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
Outcome<WithParts<int, FirmPart>> SaveFirmLimitRows(const Access& access,
                                                    const QList<FirmLimitsRow>& rows);

// The administrator's firms by MPID.
Outcome<QStringList> ReadAdministratorFirms(const Access& access);

// The kill of one firm and its audit record; refused with the box of a
// firm the kill switch refuses.
using FirmKill = WithParts<KillSwitchResult, FirmPart>;
Outcome<FirmKill> KillFirm(const Access& access, const QString& mpid);

// A kill switch run: its firm, how many traders it had to tell, how many of
// them are done (told or not), and those who could not be told ("trader:
// reason").
struct KillSwitchRun {
    QString mpid;
    int traders = 0;
    int done = 0;
    QStringList notTold;
};
// What the window shows while the kill goes on, on its thread: the failed
// audit record of the kill, then before each trader the run so far, after
// each the failed audit record of his.
struct KillSwitchShow {
    std::function<void(const PartFailures<FirmPart>&)> killed;
    std::function<void(const KillSwitchRun&)> telling;
    std::function<void(const PartFailures<FirmPart>&)> recorded;
};
// The kill of firm `mpid`, then each trader told his buying power of 0 and
// recorded as told or not, one by one: one trader who cannot be told does
// not keep the others from being told. One action, "A kill switch of firm
// X": Exit names it, and its Stop leaves the traders not yet told, while
// the one being told is still recorded. `ended` gets the run, or the kill's
// refusal or failure.
async::Handle StartKillSwitch(QObject* guard, const Access& access, ServerMessaging& messaging,
                              const QString& mpid, KillSwitchShow show,
                              std::function<void(const Outcome<KillSwitchRun>&)> ended);

} // namespace qb
