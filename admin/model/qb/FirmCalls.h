#pragma once
// The firms of the logged-in administrator with their limits, the kill
// switch and the traders of a firm. Failures are thrown to the caller.
#include "ado/Ado.h"
#include "qb/BackgroundQuery.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

// One row per firm of the administrator, "MPID" first, then the three
// limits, under the names the database gives them.
ado::Rows FirmLimits(ado::Connection& cn, const QString& adminUser);
// Their MPIDs in that order (every firm, "QBPS" too); none when the result
// has no column named exactly "MPID".
QStringList AdministratorFirms(ado::Connection& cn, const QString& adminUser);

// The three limits of one firm, each a number or null.
struct FirmLimitValues {
    QVariant maxBP;
    QVariant maxOrderSize;
    QVariant maxFloatingBP;
};
void SaveFirmLimits(ado::Connection& cn, const QString& mpid, const FirmLimitValues& limits);

// The kill switch's answer: -2 when it refused the firm; the ids of the
// traders whose buying power it set to zero (nullopt: a NULL id).
struct KillSwitchResult {
    int32_t returnValue = 0;
    QList<std::optional<QString>> traders;
};
KillSwitchResult KillSwitchByMPID(ado::Connection& cn, const QString& adminUser, const QString& ip,
                                  const QString& mpid);

// Streams the traders of one firm with their buying powers, for a load off
// the GUI thread.
bool StreamFirmTraders(ado::Connection& cn, const QString& mpid,
                       const std::function<bool(const ado::Rows&)>& onBatch);
// The same as a background query's job.
BackgroundQuery::Job FirmTradersJob(const QString& mpid);

} // namespace qb
