#pragma once
// The database calls of the charges sections: the commission record, its
// discount and FDID, the fee adjustments and the charge and rebate rates.
// Amounts and rates travel as the numeric texts the sections checked.
#include "ado/Ado.h"
#include "qb/Currency.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qb::charges {

// ------------------------------------------------------------ commissions

// UAD_GetCommTypes: the types, trimmed, without empty ones.
ado::Deferred<QStringList> LoadCommTypes(ado::Batch& batch);
QStringList LoadCommTypes(ado::Connection& cn);

// UAD_GetTraderCommInfo_V3's record; texts trimmed where the section shows
// them so (Null as empty), numbers as their exact texts, the very digits
// the save writes back, none for Null.
struct CommissionRow {
    QString account;
    QString schedule;
    QString flat;
    QString fdid;
    QString fundingAccount;
    QString type;
    QString clearingCode;
    std::optional<QString> discount;
    std::optional<QDate> discountEnds;
    QString oldBranch;
    QString oldRep;
    std::optional<QString> minEquity;
    std::optional<QString> minOption;
};
// None for a trader without a commission record.
std::optional<CommissionRow> LoadCommissions(ado::Connection& cn, const QString& trader);

struct CommissionValues {
    QString trader;
    QString account;
    int32_t schedule = 0;
    QString type;
    QString flat;
    QString clearingCode;
    QString minEquity;
    QString minOption;
};
// UAD_UpdateCommissions_V2's return value: 0 saved.
int32_t UpdateCommissions(ado::Connection& cn, const CommissionValues& values);
// UAD_InsertCommissionDiscount's return value: 0 saved.
int32_t InsertCommissionDiscount(ado::Connection& cn, const QString& trader,
                                 const QString& discount, const QDate& ends);
// usp_UpdateFDIDinAddress70A's return value: 0 saved.
int32_t UpdateFdid(ado::Connection& cn, const QString& trader, const QString& fdid);
// UAD_CopyCommissions to every target (ids joined by ","): true when it answered 0.
bool CopyCommissions(ado::Connection& cn, const QString& targets, int32_t schedule,
                     const QString& type, const QString& flat);

// ------------------------------------------------------------ adjustments

// UAD_GetTraderAdjustFees' first record.
struct AdjustFeeRow {
    QString date;
    Currency amount;
    QString type;
    Currency total;
};
std::optional<AdjustFeeRow> LoadAdjustFees(ado::Connection& cn, const QString& trader);
// usp_AdjustFeesSelect: the comment of the trader's adjustment, trimmed; empty for none.
QString AdjustFeesComment(ado::Connection& cn, const QString& trader);
// usp_InsertAdjustAmount; `date` as MM/dd/yyyy.
void InsertAdjustAmount(ado::Connection& cn, const QString& trader, const QString& amount,
                        const QString& type, const QString& date, const QString& reason);

enum class FirmAdjustmentKind {
    PastDueLiquidationFee, // with its reason
    Rebate,                // no market: with the administrator's reason
    MarketDataFee,         // for a market and trader type
};
struct FirmAdjustment {
    FirmAdjustmentKind kind = FirmAdjustmentKind::Rebate;
    QString account; // the trader's clearing account
    QString trader;
    QString amount; // signed: a charge is negative
    QString reason;
    QString market;
    QString traderType;
};
// The procedure of the kind; its return value: 0 written.
int32_t InsertFirmAdjustment(ado::Connection& cn, const FirmAdjustment& adjustment);

// ------------------------------------------------------------ rates

enum class RateKind { Charges, Rebates };

// The kind's rates of the trader, each row's cells trimmed in the list's
// column order: market, liquidity, listing, ETF, rate and the further
// columns (charges: type, sliding; rebates: schedule).
ado::Deferred<QList<QStringList>> LoadRates(ado::Batch& batch, const ado::Connection& cn,
                                            RateKind kind, const QString& trader);
QList<QStringList> LoadRates(ado::Connection& cn, RateKind kind, const QString& trader);

// One row as it is saved or copied: liquidity as its code, the rate checked.
struct RateValues {
    QString market;
    QString liquidity;
    QString listing;
    QString etf;
    QString rate;
    QStringList rest; // the further columns
};
// Writes one row of the trader's rates.
void UpdateRate(ado::Connection& cn, RateKind kind, const QString& trader, const RateValues& row);
// Copies one row (its texts trimmed) to every target (ids joined by ","); its
// return value: 0 copied.
int32_t CopyRate(ado::Connection& cn, RateKind kind, const QString& targets, const RateValues& row);

} // namespace qb::charges
