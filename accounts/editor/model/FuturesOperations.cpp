/*
 * Carries out the futures section's reads and saves, and reports each as an Outcome that is done,
 * refused with a message, or failed. The database work goes through the calls in FuturesCalls, and
 * the rules in FuturesRules pick the products to write and word the formula's audit entry. Where
 * an operation has several parts, their failures are collected beside the result, so that one
 * failing part does not discard the others. Saves that change the account, the buying power or the
 * formula also write an audit entry.
 */
#include "qb/FuturesOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/SectionReads.h"

namespace qb::futures {

Outcome<FuturesRead> ReadFutures(const Access& access, const QString& trader) {
    // The account, the products held and the balances are sent at once; the
    // products of the account's member type follow, as they need it. The
    // products held count only once those are in.
    DbBatches reads(access);
    ado::Connection& backup = reads.connection(Db::Backup);
    const auto info = ReadFuturesInfo(reads.on(Db::Backup), backup, trader);
    const auto held = TraderProducts(reads.on(Db::Backup), backup, trader);
    ado::Connection& current = reads.connection(Db::Current);
    const auto balances = ReadFuturesBalances(reads.on(Db::Current), trader);
    // Has to come before the get() calls below: until the batches have been sent, the deferred
    // reads have no rows to work on.
    reads.run();
    FuturesRead read;
    Outcome<FuturesRead>::Failures failed;
    // One block covers three reads that build on each other. If the account read throws, neither
    // the products of its type nor the products held are taken.
    try {
        read.info = info.get();
        const RowsSoFar<ListedProduct> products =
            ProductsOfType(backup, read.info ? read.info->member : QString());
        // Copied out before the error is thrown on, so that the products read up to that point
        // still reach the caller next to the Account failure.
        read.products = products.rows;
        if (products.error)
            throw *products.error;
        read.held = held.get();
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, backup), FuturesPart::Account);
    }
    // Stands outside the block above, so the balances are taken even when the account part has
    // failed, and a failure here is marked as Balances.
    TakePart(read.balances, balances, current, failed, FuturesPart::Balances);
    return Outcome<FuturesRead>::Done(std::move(read), std::move(failed));
}

Outcome<std::optional<LoadedFutures>>
CreateFuturesAccount(const Access& access, const QString& trader, const QString& account) {
    using Created = Outcome<std::optional<LoadedFutures>>;
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const std::optional<int32_t> created = CreateFuturesTrader(cn, trader, account);
        // The box stands for what the connection reported.
        const QString text = QStringLiteral("Unable to save futures account information");
        if (!created)
            return Created::Refused(
                {text, vbOKOnly + vbCritical, QStringLiteral("Database Error")});
        // Both 0 and 1 count as done. With 0 the fresh values are read back for the following
        // writes, with 1 the caller gets nullopt, and any other number is refused.
        if (*created != 0 && *created != 1)
            return Created::Refused({text, vbOKOnly + vbCritical, QStringLiteral("Save failed")});
        // A futures account this save created is what its writes change.
        return Created::Done(*created == 0
                                 ? std::optional<LoadedFutures>(ReadStoredFutures(cn, trader))
                                 : std::nullopt);
    });
}

Outcome<ProductsSaved> SaveProducts(const Access& access, const QString& trader,
                                    const QList<ProductRow>& changed) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Outcome<ProductsSaved>::Failures failed;
        // The stored products are read again at save time, so the differences are taken against
        // what the database holds now. If this read fails, nothing is written.
        const Outcome<QList<Product>> stored =
            ReadOn(cn, [&](ado::Connection& on) { return TraderProducts(on, trader); });
        if (stored.isFailed()) {
            failed.add(stored.failure(), ProductsPart::Stored);
            return Outcome<ProductsSaved>::Done({}, std::move(failed));
        }
        const ProductChanges changes = DiffProducts(changed, stored.value());
        // Each product is written under its own ReadOn, so a failure is recorded for that product
        // and the loops below go on with the next one.
        auto write = [&](const Product& product, bool insert) {
            const Outcome<Nothing> written = ReadOn(cn, [&](ado::Connection& on) {
                if (insert)
                    InsertTraderProduct(on, trader, product);
                else
                    DeleteTraderProduct(on, trader, product);
            });
            if (written.isFailed())
                failed.add(written.failure(), ProductsPart::Product);
        };
        for (const Product& product : changes.inserts)
            write(product, true);
        for (const Product& product : changes.deletes)
            write(product, false);
        // The result is Done even when products failed; callers have to look at the failures to
        // learn of them.
        return Outcome<ProductsSaved>::Done({}, std::move(failed));
    });
}

Outcome<bool> SaveFuturesAccount(const Access& access, const QString& trader,
                                 const QString& account, const QVariant& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const bool written = UpdateFuturesAccount(cn, trader, account, loaded);
        Outcome<bool>::Failures failed;
        // Only an account that was really written is audited. An audit that fails is added to the
        // failures and does not turn the written account into an unsaved one.
        if (written)
            AuditOrAdd(cn, access, AuditTraderChange,
                       trader + QStringLiteral(", New Futures Account = ") + account, failed);
        return Outcome<bool>::Done(written, std::move(failed));
    });
}

Outcome<Currency> ReadFuturesBuyingPower(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return FuturesBuyingPower(cn, trader); });
}

Outcome<bool> WriteFuturesBuyingPower(const Access& access, const QString& trader, Currency amount,
                                      const std::optional<QVariant>& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Keeps the buying power and its audit entry together: the commit is reached only after
        // both have gone through, and both early results roll back first.
        Transaction transaction(cn);
        const FuturesWrite written = SetFuturesBuyingPower(cn, trader, amount, loaded);
        if (written == FuturesWrite::NotPermissioned) {
            transaction.rollback();
            return Outcome<bool>::Refused(
                {QStringLiteral("Trader '") + trader +
                     QStringLiteral("' has not been permissioned for Futures trading"),
                 vbOKOnly});
        }
        if (written == FuturesWrite::ChangedSinceLoaded) {
            transaction.rollback();
            // False tells the caller that the stored value changed after it was loaded; it is a
            // finished outcome and not a refusal, so it carries no message.
            return Outcome<bool>::Done(false);
        }
        InsertAudit(cn, access, AuditTraderChange,
                    trader + QStringLiteral(", New Futures Buying Power = ") +
                        amount.toShortText());
        transaction.commit();
        return Outcome<bool>::Done(true);
    });
}

Outcome<QStringList> SaveFuturesFormula(const Access& access, const FormulaValues& values,
                                        const QStringList& changed, const LoadedFutures& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const QStringList conflicts = UpdateFuturesFormula(cn, values, changed, loaded);
        // A field counts as written only if it was sent as changed and did not come back as a
        // conflict. With both fields changed and kMultipleField in conflict, only the delta is
        // audited.
        auto written = [&](const char* field) {
            const QString name = QString::fromLatin1(field);
            return changed.contains(name) && !conflicts.contains(name);
        };
        const QString details = FormulaAuditDetails(
            values.trader,
            written(kDeltaField) ? std::optional<Currency>(values.delta) : std::nullopt,
            written(kMultipleField) ? std::optional<double>(values.multiple) : std::nullopt);
        Outcome<QStringList>::Failures failed;
        // The details are empty when neither field was written, and then no audit entry is made.
        if (!details.isEmpty())
            AuditOrAdd(cn, access, AuditTraderChange, details, failed);
        return Outcome<QStringList>::Done(conflicts, std::move(failed));
    });
}

} // namespace qb::futures
