#pragma once
// The Futures section's writes. A write that names the value the section
// loaded is compared with the stored one under the trader's row lock: a
// value someone else changed since is not written but answered as such.
#include "ado/Ado.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace qb::futures {

// The stored values the section loaded (Null as an invalid QVariant, also
// when the trader had no futures account).
struct LoadedFutures {
    QVariant account;
    QVariant buyingPower;
    QVariant multiple;
    QVariant delta;
};

// The futures account of UAD_GetTraderFuturesInfo (account, multiple, delta)
// and UA_Fut_SelTraders (buying power), as the section loads them.
LoadedFutures ReadStoredFutures(const ado::Connection& cn, const QString& trader);

enum class FuturesWrite { Written, NotPermissioned, ChangedSinceLoaded };

// usp_FutSetBP: the trader's new futures buying power. NotPermissioned when no
// row was written: the trader is no futures trader permissioned for futures
// trading. Given the loaded amount (Null: none), ChangedSinceLoaded when the
// stored one is no longer it.
FuturesWrite SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader, double amount,
                                   const std::optional<QVariant>& loaded = std::nullopt);

// UA_Fut_UpdateAccount with the account text as typed: false when the stored
// account is no longer the loaded one (nothing written).
bool UpdateFuturesAccount(const ado::Connection& cn, const QString& trader, const QString& account,
                          const QVariant& loaded);

// The formula's parts, as UA_Fut_UPD_FutTraders names them.
inline constexpr const char* kMultipleField = "multiple";
inline constexpr const char* kDeltaField = "delta";

struct FormulaValues {
    QString trader;
    QString account; // as typed
    double multiple = 0;
    double delta = 0;
};
// Writes the parts of `changed` (kMultipleField, kDeltaField); the answer
// names those changed by someone else since they were loaded.
QStringList UpdateFuturesFormula(const ado::Connection& cn, const FormulaValues& values,
                                 const QStringList& changed, const LoadedFutures& loaded);

} // namespace qb::futures
