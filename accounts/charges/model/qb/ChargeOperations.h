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

// What the Commission section's Update gathered: each field's text and
// whether it was edited since the last save.
struct CommissionField {
    QString text;
    bool edited = false;
};
struct CommissionEdits {
    QString trader;
    bool recordExists = false; // else every commission field must be filled in
    CommissionField account;
    CommissionField clearingFirm; // the firm's name, empty when none is chosen
    QString clearingCode;         // the chosen firm's code
    CommissionField schedule;
    CommissionField type;
    CommissionField flat;
    CommissionField minEquity;
    CommissionField minOption;
    CommissionField discount;
    QDate discountEnds;
    QString reason;
    CommissionField fdid;
};

enum class CommissionWrite { Commissions = 1, Discount, Fdid };
struct CommissionSaveRun {
    using Part = CommissionWrite;
    QList<CommissionWrite> written; // in order
    // The refusal of the write whose procedure refused it: the save ends there.
    std::optional<Outcome<>::Refusal> refused;
};
// The edits checked before anything is written: refused with the box of the
// first field that cannot be saved, failed when a number does not convert.
// Then up to three writes, each with its record in a transaction of its own,
// in this order: the commission record (when one of its fields was edited),
// the discount, the FDID. A write its procedure refuses, or one that fails
// (the run's failed part), ends the save.
Outcome<CommissionSaveRun> SaveCommissions(const Access& access, const CommissionEdits& edits);
// Schedule, type and flat commission as shown, to every target (ids joined
// by ","): failed when schedule or flat is no number; true when the copy
// answered 0.
Outcome<bool> CopyCommissionSettings(const Access& access, const QString& targets,
                                     const QString& schedule, const QString& type,
                                     const QString& flat);

enum class AdjustFeesPart { Fees = 1, Comment };
struct AdjustFeesRead {
    using Part = AdjustFeesPart;
    std::optional<AdjustFeeRow> fees;
    QString comment;
};
// The fees on the backup database, then (when they were read) the comment on
// the current one; each part that failed is a failed part.
Outcome<AdjustFeesRead> ReadAdjustFees(const Access& access, const QString& trader);

// A profit-centre adjustment as typed.
struct ProfitAdjustment {
    QString trader;
    QString amount;
    QString type;
    QString reason;
    QDate date;
};
// Refused without a reason or without type and amount, failed when the
// amount is no number; else the adjustment and its record, together or not at all.
Outcome<Nothing> InsertAdjustment(const Access& access, const ProfitAdjustment& adjustment);

// A firm adjustment as typed and chosen.
struct FirmAdjustmentEdits {
    QString trader;
    QString traderAccount; // the trader's clearing account
    QString amount;
    QString chargeType; // "Charge", "Rebate", empty when none is chosen
    QString market;     // empty when none is chosen
    QString traderType;
    QString reason;
};
// Why the adjustment cannot be inserted, before the administrator is asked.
std::optional<Outcome<>::Refusal> FirmAdjustmentRefusal(const FirmAdjustmentEdits& edits);
// The adjustment with its record, refused as FirmAdjustmentRefusal says or
// when its procedure does not take it.
Outcome<Nothing> InsertFirmAdjustmentWithRecord(const Access& access,
                                                const FirmAdjustmentEdits& edits);

Outcome<QList<QStringList>> ReadRates(const Access& access, RateKind kind, const QString& trader);
enum class RatesPart { Charges = 1, Rebates };
struct RatesRead {
    using Part = RatesPart;
    QList<QStringList> charges;
    QList<QStringList> rebates;
};
// The charges, then the rebates; a list that failed is a failed part.
Outcome<RatesRead> ReadAllRates(const Access& access, const QString& trader);
// A row of rates as the list shows it: market, liquidity, listing, ETF, the
// rate as typed, then the further columns.
using RateCells = QStringList;
// The rows (their rates converted first: one that is no number fails the
// save before anything is written) and their one record, together or not at all.
Outcome<Nothing> SaveRates(const Access& access, RateKind kind, const QString& trader,
                           const QList<RateCells>& rows);
enum class RateCopyPart { Row = 1 };
struct RateCopyRun {
    using Part = RateCopyPart;
    int copied = 0; // rows copied, in order, before the first that was not
    // The refusal of the row whose procedure refused it.
    std::optional<Outcome<>::Refusal> refused;
};
// Each row with its record in a transaction of its own; the first row not
// copied ends the copy: refused, or its failure (a rate that is no number,
// or the write's) the run's failed part.
Outcome<RateCopyRun> CopyRates(const Access& access, RateKind kind, const QString& targets,
                               const QList<RateCells>& rows);

} // namespace qb::charges
