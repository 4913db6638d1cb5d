#include "qb/FuturesOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/SectionReads.h"

namespace qb::futures {

namespace {
std::optional<DbFailure> AuditFailure(ado::Connection& cn, const Access& access,
                                      const QString& details) {
    const Outcome<Nothing> written = ReadOn(
        cn, [&](ado::Connection& on) { InsertAudit(on, access, AuditTraderChange, details); });
    return written.isFailed() ? std::optional<DbFailure>(written.failure()) : std::nullopt;
}
} // namespace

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
    reads.run();
    FuturesRead read;
    try {
        read.info = info.get();
        const RowsSoFar<ListedProduct> products =
            ProductsOfType(backup, read.info ? read.info->member : QString());
        read.products = products.rows;
        if (products.error)
            throw *products.error;
        read.held = held.get();
    } catch (const std::exception& error) {
        read.failure = DbFailure::Of(error, backup);
    }
    read.balances = Taken(balances, current);
    return Outcome<FuturesRead>::Done(std::move(read));
}

Outcome<AccountCreation> CreateFuturesAccount(const Access& access, const QString& trader,
                                              const QString& account) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        AccountCreation creation;
        creation.created = CreateFuturesTrader(cn, trader, account);
        // A futures account this save created is what its writes change.
        if (creation.created == 0)
            creation.stored = ReadStoredFutures(cn, trader);
        return creation;
    });
}

Outcome<ProductsRun> SaveProducts(const Access& access, const QString& trader,
                                  const QList<ProductRow>& changed) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        ProductsRun run;
        const Outcome<QList<Product>> stored =
            ReadOn(cn, [&](ado::Connection& on) { return TraderProducts(on, trader); });
        if (stored.isFailed()) {
            run.readFailure = stored.failure();
            return run;
        }
        const ProductChanges changes = DiffProducts(changed, stored.value());
        auto write = [&](const Product& product, bool insert) {
            const Outcome<Nothing> written = ReadOn(cn, [&](ado::Connection& on) {
                if (insert)
                    InsertTraderProduct(on, trader, product);
                else
                    DeleteTraderProduct(on, trader, product);
            });
            if (written.isFailed())
                run.writeFailures.append(written.failure());
        };
        for (const Product& product : changes.inserts)
            write(product, true);
        for (const Product& product : changes.deletes)
            write(product, false);
        return run;
    });
}

Outcome<AuditedWrite> SaveFuturesAccount(const Access& access, const QString& trader,
                                         const QString& account, const QVariant& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        AuditedWrite write;
        write.written = UpdateFuturesAccount(cn, trader, account, loaded);
        if (write.written)
            write.auditFailure = AuditFailure(
                cn, access, trader + QStringLiteral(", New Futures Account = ") + account);
        return write;
    });
}

Outcome<Currency> ReadFuturesBuyingPower(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return FuturesBuyingPower(cn, trader); });
}

Outcome<FuturesWrite> WriteFuturesBuyingPower(const Access& access, const QString& trader,
                                              Currency amount,
                                              const std::optional<QVariant>& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Transaction transaction(cn);
        const FuturesWrite written = SetFuturesBuyingPower(cn, trader, amount, loaded);
        if (written != FuturesWrite::Written) {
            transaction.rollback();
            return written;
        }
        InsertAudit(cn, access, AuditTraderChange,
                    trader + QStringLiteral(", New Futures Buying Power = ") +
                        amount.toShortText());
        transaction.commit();
        return written;
    });
}

Outcome<FormulaRun> SaveFuturesFormula(const Access& access, const FormulaValues& values,
                                       const QStringList& changed, const LoadedFutures& loaded) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        FormulaRun run;
        run.conflicts = UpdateFuturesFormula(cn, values, changed, loaded);
        auto written = [&](const char* field) {
            const QString name = QString::fromLatin1(field);
            return changed.contains(name) && !run.conflicts.contains(name);
        };
        const QString details = FormulaAuditDetails(
            values.trader,
            written(kDeltaField) ? std::optional<Currency>(values.delta) : std::nullopt,
            written(kMultipleField) ? std::optional<double>(values.multiple) : std::nullopt);
        if (!details.isEmpty())
            run.auditFailure = AuditFailure(cn, access, details);
        return run;
    });
}

} // namespace qb::futures
