#include "qb/SymbolOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/WorkstationLocale.h"

namespace qb {

namespace {

// Writes wait as long as the console's statement runner lets them.
constexpr int kStatementTimeout = 600;

// `write` on a connection of its own to the current database; then, once it
// has run, the audit record of `code` with `details`.
template <class Write>
Outcome<AuditedChange> WriteAudited(const Access& access, int32_t code, const QString& details,
                                    Write&& write) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kStatementTimeout);
        write(cn);
        return AuditedChange{AuditOrFailure(cn, access, code, details)};
    });
}

QString ByAdministrator(const Access& access, const QString& details) {
    return access.adminUser + QStringLiteral(", ") + details;
}

} // namespace

// ---------------------------------------------------------------- stocks

Outcome<AuditedChange> SaveListedStock(const Access& access, const Stock& stock, bool held) {
    const QString details = (held ? QStringLiteral("Modified ") : QStringLiteral("Added ")) +
                            stock.Stock + QStringLiteral(", ") + stock.Listing +
                            QStringLiteral(", ") + stock.ETF;
    return WriteAudited(access, held ? AuditSymbolModify : AuditSymbolAdd, details,
                        [&](ado::Connection& cn) { SaveStock(cn, stock); });
}

Outcome<AuditedChange> RemoveListedStock(const Access& access, const QString& symbol) {
    return WriteAudited(access, AuditSymbolDelete, QStringLiteral("Deleted symbol: ") + symbol,
                        [&](ado::Connection& cn) { DeleteStock(cn, symbol); });
}

// ---------------------------------------------------------------- option series

Outcome<Nothing> StoreOptionSeries(const Access& access, const OptionSeriesValues& series) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kStatementTimeout);
        SaveOptionSeries(cn, series);
    });
}

Outcome<AuditedChange> RemoveOptionSeries(const Access& access, const QString& symbol) {
    return WriteAudited(access, AuditSymbolDelete,
                        QStringLiteral("Deleted option symbol: ") + symbol,
                        [&](ado::Connection& cn) { DeleteOptionSeries(cn, symbol); });
}

// ---------------------------------------------------------------- clearing symbols

Outcome<Nothing> ChangeSymbolMapping(const Access& access, MappingChange change,
                                     const QString& trading, const QString& clearing) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        switch (change) {
        case MappingChange::Add:
            AddSymbolMapping(cn, trading, clearing, access.adminUser);
            break;
        case MappingChange::Update:
            UpdateSymbolMapping(cn, trading, clearing, access.adminUser);
            break;
        case MappingChange::Remove:
            RemoveSymbolMapping(cn, trading);
            break;
        }
    });
}

// ---------------------------------------------------------------- short sales

Outcome<AuditedChange> GrantShortSales(const Access& access, const QStringList& traders,
                                       const QString& symbol) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kStatementTimeout);
        for (const QString& trader : traders)
            AddUserShortPermission(cn, trader, symbol);
        // One record per trader; after a failed one the others are still tried.
        AuditedChange audited;
        for (const QString& trader : traders) {
            std::optional<DbFailure> failure = AuditOrFailure(
                cn, access, AuditTraderChange,
                ByAdministrator(access, QStringLiteral("Short Permissions added for user ") +
                                            trader + QStringLiteral(" and stock ") + symbol));
            if (failure && !audited.auditFailure)
                audited.auditFailure = std::move(failure);
        }
        return audited;
    });
}

Outcome<AuditedChange> SetShortSaleRule(const Access& access, const QString& symbol,
                                        const QString& letter) {
    return WriteAudited(access, AuditTraderChange,
                        ByAdministrator(access, QStringLiteral("Reset Permissions for stock ") +
                                                    symbol + QStringLiteral(" with action ") +
                                                    letter),
                        [&](ado::Connection& cn) { SetStockShortPermission(cn, symbol, letter); });
}

Outcome<AuditedChange> RemoveShortSaleStock(const Access& access, const QString& symbol) {
    return WriteAudited(
        access, AuditTraderChange,
        ByAdministrator(access, QStringLiteral("Short Permissions removed for stock ") + symbol),
        [&](ado::Connection& cn) { DeleteStockShortPermission(cn, symbol); });
}

Outcome<AuditedChange> RestoreShortSaleStock(const Access& access, const QString& symbol) {
    return WriteAudited(
        access, AuditTraderChange,
        ByAdministrator(access, QStringLiteral("Restore Permissions for stock ") + symbol),
        [&](ado::Connection& cn) { RestoreStockShortPermission(cn, symbol); });
}

// ---------------------------------------------------------------- splits, IPOs

Outcome<int32_t> RecordStockSplit(const Access& access, StockSplit split) {
    split.adminUser = access.adminUser;
    split.machine = access.localIP;
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return SplitStock(cn, split); });
}

Outcome<RowsRead<IpoEntry>> ReadIpoEntries(const Access& access) {
    return OnDatabase(access, Db::Backup,
                      [](ado::Connection& cn) { return RowsRead<IpoEntry>::Of(IpoList(cn), cn); });
}

Outcome<IpoAdd> AddIpoEntry(const Access& access, const QString& symbol, const QDate& date) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        IpoAdd added;
        added.result = InsertIpoStock(cn, symbol, date);
        if (added.result == 0)
            added.auditFailure =
                AuditOrFailure(cn, access, AuditIPOAdd,
                               QStringLiteral("IPO has been added for symbol ") + symbol +
                                   QStringLiteral(" set to go public on ") + ShortDate(date));
        return added;
    });
}

} // namespace qb
