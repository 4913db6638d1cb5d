#pragma once
// The operations of the charges sections: their loads, the commission
// save's writes, the fee adjustments and the rates' saves and copies.
#include "qb/Access.h"
#include "qb/ChargeCalls.h"

#include <QDate>
#include <QList>
#include <optional>

namespace qb::charges {

Outcome<QStringList> ReadCommTypes(const Access& access);
// The commission types read ahead with the main window's load (TakeReadAhead).
inline const QString kCommTypesReadAhead = QStringLiteral("commission types");
Outcome<std::optional<CommissionRow>> ReadCommissions(const Access& access, const QString& trader);

// The commission save's three writes, each with its record in a
// transaction of its own, in this order; each present only when asked for.
struct CommissionSave {
    QString trader;
    std::optional<CommissionValues> commissions;
    QString commissionDetails;
    std::optional<QString> discount; // the rate checked
    QDate discountEnds;
    QString discountDetails;
    std::optional<QString> fdid;
    QString fdidDetails;
};
enum class CommissionWrite { Commissions, Discount, Fdid };
struct CommissionSaveRun {
    QList<CommissionWrite> written;         // in order
    std::optional<CommissionWrite> refused; // the write whose procedure refused: the save ends
    std::optional<DbFailure> failure;       // the write that failed: the save ends
};
Outcome<CommissionSaveRun> SaveCommissions(const Access& access, const CommissionSave& save);
Outcome<bool> CopyCommissionSettings(const Access& access, const QString& targets, int32_t schedule,
                                     const QString& type, const QString& flat);

struct AdjustFeesRead {
    Outcome<std::optional<AdjustFeeRow>> fees = Outcome<std::optional<AdjustFeeRow>>::Done();
    std::optional<Outcome<QString>> comment; // read when the fees were
};
// The fees on the backup database, then the comment on the current one.
Outcome<AdjustFeesRead> ReadAdjustFees(const Access& access, const QString& trader);
// The adjustment and its record, together or not at all.
Outcome<Nothing> InsertAdjustment(const Access& access, const QString& trader,
                                  const QString& amount, const QString& type, const QString& date,
                                  const QString& reason, const QString& details);
// The firm adjustment with its record when the procedure took it; its return value.
Outcome<int32_t> InsertFirmAdjustmentWithRecord(const Access& access,
                                                const FirmAdjustment& adjustment,
                                                const QString& details);

Outcome<QList<QStringList>> ReadRates(const Access& access, RateKind kind, const QString& trader);
struct RatesRead {
    Outcome<QList<QStringList>> charges = Outcome<QList<QStringList>>::Done();
    Outcome<QList<QStringList>> rebates = Outcome<QList<QStringList>>::Done();
};
// The charges, then the rebates, each with its own failure.
Outcome<RatesRead> ReadAllRates(const Access& access, const QString& trader);
// The rows and their one record, together or not at all.
Outcome<Nothing> SaveRates(const Access& access, RateKind kind, const QString& trader,
                           const QList<RateValues>& rows, const QString& details);
struct RateCopy {
    RateValues row;
    QString details; // its record
};
struct RateCopyRun {
    int copied = 0;       // rows copied, in order, before the first that was not
    bool refused = false; // that row's procedure refused it (else it failed)
    std::optional<DbFailure> failure;
};
// Each row with its record in a transaction of its own; the first row not
// copied ends the copy.
Outcome<RateCopyRun> CopyRates(const Access& access, RateKind kind, const QString& targets,
                               const QList<RateCopy>& rows);

} // namespace qb::charges
