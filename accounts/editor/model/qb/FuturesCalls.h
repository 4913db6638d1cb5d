#pragma once
// The Futures section's reads and writes. A write that names the value the
// section loaded is compared with the stored one under the trader's row lock:
// a value someone else changed since is not written but answered as such.
#include "ado/Ado.h"
#include "qb/Currency.h"
#include "qb/FuturesRules.h"
#include "qb/RowsSoFar.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>

namespace qb::futures {

// ---------------------------------------------------------------- reads

// UAD_GetTraderFuturesInfo's row as the section shows it: texts trimmed,
// amounts as numbers (a Null amount raises Invalid use of Null), the multiple
// and the delta also as stored. None without a row.
struct FuturesInfo {
    QString account;
    QString member;
    qb::Currency buyingPower;
    qb::Currency equity;
    qb::Currency requirement;
    qb::Currency delta;
    double multiple = 0;
    QVariant storedMultiple;
    QVariant storedDelta;
};
ado::Deferred<std::optional<FuturesInfo>>
ReadFuturesInfo(ado::Batch& batch, const ado::Connection& cn, const QString& trader);
std::optional<FuturesInfo> ReadFuturesInfo(ado::Connection& cn, const QString& trader);

// UAD_GetFutRequirementByType: the products of a member type, in the order
// returned, with their names (trimmed).
struct ListedProduct {
    Product product;
    QString name;
};
RowsSoFar<ListedProduct> ProductsOfType(ado::Connection& cn, const QString& type);
// UAD_GetTraderProducts: the products the trader holds, in the order returned.
ado::Deferred<QList<Product>> TraderProducts(ado::Batch& batch, const ado::Connection& cn,
                                             const QString& trader);
QList<Product> TraderProducts(ado::Connection& cn, const QString& trader);

// UA_Fut_SelTraders' row: the buying power as stored (Null as an invalid
// QVariant) and the amounts' texts, trimmed (none for Null). None without a row.
struct FuturesBalances {
    QVariant buyingPower;
    std::optional<QString> buyingPowerText;
    std::optional<QString> requirement;
    std::optional<QString> equity;
};
ado::Deferred<std::optional<FuturesBalances>> ReadFuturesBalances(ado::Batch& batch,
                                                                  const QString& trader);
std::optional<FuturesBalances> ReadFuturesBalances(ado::Connection& cn, const QString& trader);
// The futures buying power of UA_Fut_SelTraders: 0 without a row; a Null
// raises Invalid use of Null.
qb::Currency FuturesBuyingPower(ado::Connection& cn, const QString& trader);

// ---------------------------------------------------------------- writes

// usp_CreateFuturesTrader, judged by this call alone (what an earlier failure
// left on the connection does not count): its return value (0 created, 1
// held already, anything else refused), or none when it raised an error or
// the connection reported one; that report is then cleared.
std::optional<int32_t> CreateFuturesTrader(ado::Connection& cn, const QString& trader,
                                           const QString& account);
// UAD_InsertTraderProducts and UAD_DeleteTraderProduct: one product of the trader.
void InsertTraderProduct(ado::Connection& cn, const QString& trader, const Product& product);
void DeleteTraderProduct(ado::Connection& cn, const QString& trader, const Product& product);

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
FuturesWrite SetFuturesBuyingPower(const ado::Connection& cn, const QString& trader,
                                   Currency amount,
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
    qb::Currency delta;
};
// Writes the parts of `changed` (kMultipleField, kDeltaField); the answer
// names those changed by someone else since they were loaded.
QStringList UpdateFuturesFormula(const ado::Connection& cn, const FormulaValues& values,
                                 const QStringList& changed, const LoadedFutures& loaded);

} // namespace qb::futures
