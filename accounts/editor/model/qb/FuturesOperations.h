#pragma once
// The Futures section's operations: its load, the steps of its save and the
// futures buying power written on the fly.
#include "qb/Access.h"
#include "qb/FuturesCalls.h"

#include <QList>
#include <optional>

namespace qb::futures {

struct FuturesRead {
    std::optional<FuturesInfo> info;
    QList<ListedProduct> products; // read before a failure
    std::optional<QList<Product>> held;
    // What stopped the reads of the account and its products.
    std::optional<DbFailure> failure;
    Outcome<std::optional<FuturesBalances>> balances =
        Outcome<std::optional<FuturesBalances>>::Done();
};
// The account with the products of its member type (backup database), then
// the balances (current database).
Outcome<FuturesRead> ReadFutures(const Access& access, const QString& trader);

struct AccountCreation {
    std::optional<int32_t> created;      // none: the procedure failed
    std::optional<LoadedFutures> stored; // read again when the account was created now
};
Outcome<AccountCreation> CreateFuturesAccount(const Access& access, const QString& trader,
                                              const QString& account);

struct ProductsRun {
    std::optional<DbFailure> readFailure; // the stored products could not be read
    QList<DbFailure> writeFailures;       // one per product not written
};
// The products whose check changed since the load, against those stored now.
Outcome<ProductsRun> SaveProducts(const Access& access, const QString& trader,
                                  const QList<ProductRow>& changed);

struct AuditedWrite {
    bool written = false; // false: changed by someone else since the load
    std::optional<DbFailure> auditFailure;
};
Outcome<AuditedWrite> SaveFuturesAccount(const Access& access, const QString& trader,
                                         const QString& account, const QVariant& loaded);

Outcome<Currency> ReadFuturesBuyingPower(const Access& access, const QString& trader);
// The new futures buying power with its record, in one transaction.
Outcome<FuturesWrite> WriteFuturesBuyingPower(const Access& access, const QString& trader,
                                              Currency amount,
                                              const std::optional<QVariant>& loaded = std::nullopt);

struct FormulaRun {
    QStringList conflicts;
    std::optional<DbFailure> auditFailure;
};
// The changed parts of the formula and, for what was written, its record.
Outcome<FormulaRun> SaveFuturesFormula(const Access& access, const FormulaValues& values,
                                       const QStringList& changed, const LoadedFutures& loaded);

} // namespace qb::futures
