#pragma once
// The Futures section's operations: its load, the steps of its save and the
// futures buying power written on the fly.
#include "qb/Access.h"
#include "qb/FuturesCalls.h"

#include <QList>
#include <optional>

namespace qb::futures {

// The parts of the load that fail on their own: the account with its
// products, and the balances.
enum class FuturesPart { Account = 1, Balances };
struct FuturesRead {
    using Part = FuturesPart;
    std::optional<FuturesInfo> info;
    QList<ListedProduct> products; // read before a failure
    std::optional<QList<Product>> held;
    std::optional<FuturesBalances> balances;
};
// The account with the products of its member type (backup database), then
// the balances (current database); done with the parts that failed in
// failedParts().
Outcome<FuturesRead> ReadFutures(const Access& access, const QString& trader);

// The futures account the save writes to, created unless the trader holds
// one: what is stored, read again when it was created now (none when it was
// held already). Refused when the procedure did not create it.
Outcome<std::optional<LoadedFutures>>
CreateFuturesAccount(const Access& access, const QString& trader, const QString& account);

// What of the products' save fails on its own: the read of those stored
// (then nothing is written), each product not written.
enum class ProductsPart { Stored = 1, Product };
struct ProductsSaved {
    using Part = ProductsPart;
};
// The products whose check changed since the load, against those stored now;
// done with what failed in failedParts().
Outcome<ProductsSaved> SaveProducts(const Access& access, const QString& trader,
                                    const QList<ProductRow>& changed);

// False when someone else changed the account since the load; a record not
// written is in failedParts().
Outcome<bool> SaveFuturesAccount(const Access& access, const QString& trader,
                                 const QString& account, const QVariant& loaded);

Outcome<Currency> ReadFuturesBuyingPower(const Access& access, const QString& trader);
// The new futures buying power with its record, in one transaction: false
// when the stored amount is no longer the loaded one (nothing written);
// refused for a trader not permissioned for futures trading.
Outcome<bool> WriteFuturesBuyingPower(const Access& access, const QString& trader, Currency amount,
                                      const std::optional<QVariant>& loaded = std::nullopt);

// The changed parts of the formula and, for what was written, its record:
// the parts changed by someone else since the load (not written), with a
// record not written in failedParts().
Outcome<QStringList> SaveFuturesFormula(const Access& access, const FormulaValues& values,
                                        const QStringList& changed, const LoadedFutures& loaded);

} // namespace qb::futures
