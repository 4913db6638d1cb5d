/*
 * Puts the checks, connection handling and audit trail around the plain database calls for
 * symbols. An operation that checks its input returns a refusal with message and title before a
 * connection is requested; otherwise OnDatabase runs the work and its outcome goes back to the
 * caller. Many writes pass through WriteAudited, which performs the change first and records it
 * second. An audit failure is returned beside a completed result, so callers must look at both.
 * Some checks are separate functions that the caller has to run before the matching write.
 */
#include "qb/SymbolOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WorkstationLocale.h"

namespace qb {

namespace {

// Writes wait as long as the console's statement runner lets them.
constexpr int kStatementTimeout = 600;

// `write` on a connection of its own to the current database; then, once it
// has run, the audit record of `code` with `details`.
template <class Write>
Outcome<SymbolWritten> WriteAudited(const Access& access, int32_t code, const QString& details,
                                    Write&& write) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Set before the write, so that the statements inside it run under this limit.
        cn.setCommandTimeout(kStatementTimeout);
        write(cn);
        // The change has already been made when auditing starts, so an audit failure is collected
        // here and handed back with Done instead of turning the outcome into a refusal. If the
        // write throws, the audit is not reached.
        Outcome<SymbolWritten>::Failures failed;
        AuditOrAdd(cn, access, code, details, failed, SymbolPart::Audit);
        return Outcome<SymbolWritten>::Done({}, std::move(failed));
    });
}

// For administrator ADM1 a record reads "ADM1, Restore Permissions for stock ABC".
QString ByAdministrator(const Access& access, const QString& details) {
    return access.adminUser + QStringLiteral(", ") + details;
}

// A short sale change names its stock.
constexpr const char* kNoSymbol = "Please enter a symbol";

// The short sale operations share this box title.
Outcome<SymbolWritten> RefusedAddTrades(const char* text) {
    return Outcome<SymbolWritten>::Refused(
        {QString::fromLatin1(text), vbOKOnly, QStringLiteral("Add Trades")});
}

bool IsShareCount(const QString& text) {
    // A count of 0 or below would record a split that divides by nothing.
    return IsNumeric(text) && !Trim(text).isEmpty() && Trim(text).toDouble() > 0;
}

// The conditions are all evaluated while the table is built, and then the first failing row
// decides the message. With a blank new symbol and a bad share count, the user is told about the
// symbol. The field goes along so that the caller knows which input was refused.
std::optional<FieldRefusal<SplitField>> CheckSplit(const StockSplit& split) {
    const struct {
        SplitField field;
        bool passes;
        const char* message;
    } checks[] = {
        {SplitField::OldSymbol, !Trim(split.oldSymbol).isEmpty(), "Please enter old symbol"},
        {SplitField::NewSymbol, !Trim(split.newSymbol).isEmpty(), "Please enter new symbol"},
        {SplitField::NewShares, IsShareCount(split.newShares),
         "Please enter the number of new shares"},
        {SplitField::OldShares, IsShareCount(split.oldShares),
         "Please enter the number of old shares"},
    };
    for (const auto& check : checks)
        if (!check.passes)
            return FieldRefusal<SplitField>{QString::fromLatin1(check.message), vbOKOnly, QString(),
                                            check.field};
    return std::nullopt;
}

} // namespace

// ---------------------------------------------------------------- stocks

Outcome<SymbolWritten> SaveListedStock(const Access& access, const Stock& stock, bool held) {
    // Trimming is done just for the test; the stock is saved and audited with its text as passed
    // in.
    if (Trim(stock.Stock).isEmpty())
        return Outcome<SymbolWritten>::Refused(
            {QStringLiteral("Please enter the symbol you would like to save."), vbOKOnly,
             QStringLiteral("Symbol")});
    if (Trim(stock.Listing).isEmpty())
        return Outcome<SymbolWritten>::Refused({QStringLiteral("Please supply a symbol listing."),
                                                vbOKOnly, QStringLiteral("Symbol Listing")});
    // A new stock ABC with listing N and ETF flag Y is recorded as "Added ABC, N, Y".
    const QString details = (held ? QStringLiteral("Modified ") : QStringLiteral("Added ")) +
                            stock.Stock + QStringLiteral(", ") + stock.Listing +
                            QStringLiteral(", ") + stock.ETF;
    return WriteAudited(access, held ? AuditSymbolModify : AuditSymbolAdd, details,
                        [&](ado::Connection& cn) { SaveStock(cn, stock); });
}

// The symbol is not checked here and goes to the delete and the audit text as given.
Outcome<SymbolWritten> RemoveListedStock(const Access& access, const QString& symbol) {
    return WriteAudited(access, AuditSymbolDelete, QStringLiteral("Deleted symbol: ") + symbol,
                        [&](ado::Connection& cn) { DeleteStock(cn, symbol); });
}

// ---------------------------------------------------------------- option series

std::optional<Outcome<>::Refusal> OptionSeriesRefusal(const OptionSeriesEntry& entry) {
    // Works like CheckSplit: the order of the table is the order in which problems are reported,
    // one at a time. The type must be exactly "Call" or "Put", so an empty selection or "call" is
    // refused. An empty result means that the entry may be stored.
    const struct {
        bool refused;
        const char* text;
        const char* title;
    } checks[] = {
        {entry.symbol.isEmpty(), "Please enter the option symbol you would like to save.",
         "Option Symbol"},
        {entry.type != QLatin1String("Call") && entry.type != QLatin1String("Put"),
         "Please select the option type you would like to save.", "Option Type"},
        {!IsNumeric(entry.strike), "Please supply the option's strike price.", "Strike Price"},
        {!IsNumeric(entry.contractSize), "Please supply the option's contract size.",
         "Contract Size"},
        {!entry.dated, "Please supply the option's expiration date.", "Expiration Date"},
    };
    for (const auto& check : checks)
        if (check.refused)
            return Outcome<>::Refusal{QString::fromLatin1(check.text), vbOKOnly,
                                      QString::fromLatin1(check.title)};
    return std::nullopt;
}

// Does not run OptionSeriesRefusal, so the caller must check the entry before converting it to
// these values. No audit record is written at this level either.
Outcome<Nothing> StoreOptionSeries(const Access& access, const OptionSeriesValues& series) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kStatementTimeout);
        SaveOptionSeries(cn, series);
    });
}

// Uses the same audit code as RemoveListedStock; the word "option" in the details tells the two
// apart.
Outcome<SymbolWritten> RemoveOptionSeries(const Access& access, const QString& symbol) {
    return WriteAudited(access, AuditSymbolDelete,
                        QStringLiteral("Deleted option symbol: ") + symbol,
                        [&](ado::Connection& cn) { DeleteOptionSeries(cn, symbol); });
}

// ---------------------------------------------------------------- clearing symbols

std::optional<Outcome<>::Refusal> MappingSymbolRefusal(const QString& trading) {
    if (!Trim(trading).isEmpty())
        return std::nullopt;
    return Outcome<>::Refusal{QStringLiteral("Please specify a trading symbol."), vbOKOnly,
                              QStringLiteral("Error")};
}

Outcome<Nothing> ChangeSymbolMapping(const Access& access, MappingChange change,
                                     const QString& trading, const QString& clearing) {
    if (std::optional<Outcome<>::Refusal> refusal = MappingSymbolRefusal(trading))
        return Outcome<Nothing>::Refused(std::move(*refusal));
    // A removal goes by the trading symbol alone, so a blank clearing symbol is accepted for it.
    if (change != MappingChange::Remove && Trim(clearing).isEmpty())
        return Outcome<Nothing>::Refused({QStringLiteral("Please specify a clearing symbol."),
                                          vbOKOnly, QStringLiteral("Error")});
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // Add and update pass the administrator on to the database as the user of the change; the
        // removal call has no parameter for one.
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

Outcome<SymbolWritten> GrantShortSales(const Access& access, const QStringList& traders,
                                       const QString& symbol) {
    // The traders are checked before the symbol, so with both missing the message asks for a
    // trader.
    if (traders.isEmpty())
        return RefusedAddTrades("Please hilight trader id");
    if (Trim(symbol).isEmpty())
        return RefusedAddTrades(kNoSymbol);
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        cn.setCommandTimeout(kStatementTimeout);
        // The grants for the whole list run before the first audit record, so trouble with
        // auditing cannot keep a trader from being granted. The stock-wide update is repeated for
        // each trader, which leaves the same result.
        for (const QString& trader : traders)
            AddUserShortPermission(cn, trader, symbol);
        // One record per trader; after a failed one the others are still tried,
        // and the first failure is shown.
        Outcome<SymbolWritten>::Failures each;
        for (const QString& trader : traders)
            AuditOrAdd(cn, access, AuditTraderChange,
                       ByAdministrator(access, QStringLiteral("Short Permissions added for user ") +
                                                   trader + QStringLiteral(" and stock ") + symbol),
                       each, SymbolPart::Audit);
        // If the records of two traders out of three fail, each holds two failures and the outcome
        // carries one.
        Outcome<SymbolWritten>::Failures failed;
        if (!each.empty())
            failed.add(each.first(), SymbolPart::Audit);
        return Outcome<SymbolWritten>::Done({}, std::move(failed));
    });
}

Outcome<SymbolWritten> SetShortSaleRule(const Access& access, const QString& symbol,
                                        const QString& letter) {
    if (Trim(symbol).isEmpty())
        return RefusedAddTrades(kNoSymbol);
    // The letter serves twice: it becomes the stock's new permission and it ends the audit text.
    return WriteAudited(access, AuditTraderChange,
                        ByAdministrator(access, QStringLiteral("Reset Permissions for stock ") +
                                                    symbol + QStringLiteral(" with action ") +
                                                    letter),
                        [&](ado::Connection& cn) { SetStockShortPermission(cn, symbol, letter); });
}

// Deletes the stock's own permission rows; grants to single traders in tblUserShortList are left
// in place.
Outcome<SymbolWritten> RemoveShortSaleStock(const Access& access, const QString& symbol) {
    if (Trim(symbol).isEmpty())
        return RefusedAddTrades(kNoSymbol);
    return WriteAudited(
        access, AuditTraderChange,
        ByAdministrator(access, QStringLiteral("Short Permissions removed for stock ") + symbol),
        [&](ado::Connection& cn) { DeleteStockShortPermission(cn, symbol); });
}

// Puts the stock back with permission 'N', also when it still has a row with another letter.
Outcome<SymbolWritten> RestoreShortSaleStock(const Access& access, const QString& symbol) {
    if (Trim(symbol).isEmpty())
        return RefusedAddTrades(kNoSymbol);
    return WriteAudited(
        access, AuditTraderChange,
        ByAdministrator(access, QStringLiteral("Restore Permissions for stock ") + symbol),
        [&](ado::Connection& cn) { RestoreStockShortPermission(cn, symbol); });
}

// ---------------------------------------------------------------- splits, IPOs

Outcome<SplitRecorded> RecordStockSplit(const Access& access, StockSplit split) {
    if (auto refusal = CheckSplit(split))
        return Outcome<SplitRecorded>::Refused(std::move(*refusal));
    // The split was passed by value, so filling in these two fields leaves the caller's object
    // alone. They are set after the check, which does not look at them.
    split.adminUser = access.adminUser;
    split.machine = access.localIP;
    // The procedure's return value is passed on uninterpreted, so the caller must examine it to
    // learn how the split went. The administrator and machine go to the procedure, and no separate
    // audit record is added here.
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return SplitRecorded{SplitStock(cn, split)}; });
}

Outcome<IpoEntries> ReadIpoEntries(const Access& access) {
    // This read uses the backup database, while the writes here go to the current one.
    return OnDatabase(access, Db::Backup, [](ado::Connection& cn) {
        IpoEntries list;
        PartFailures<SymbolPart> failed;
        // RowsOf reports a failed read through this list, so it must run before the list is moved
        // into the outcome.
        list.entries = RowsOf(IpoList(cn), cn, failed, SymbolPart::IpoEntries);
        return Outcome<IpoEntries>::Done(std::move(list), std::move(failed));
    });
}

// The listed check ignores case, so "abc" is refused when "ABC" is present. That refusal names
// IpoField::Listed, letting the caller tell a duplicate from a bad text; the other two leave the
// field at its default.
std::optional<FieldRefusal<IpoField>> IpoSymbolRefusal(const QString& symbol,
                                                       const QStringList& listed) {
    using IpoRefusal = FieldRefusal<IpoField>;
    const QString title = QStringLiteral("Nothing to Add");
    if (symbol.isEmpty())
        return IpoRefusal{QStringLiteral("Please specify IPO symbol"), vbExclamation, title};
    if (listed.contains(symbol, Qt::CaseInsensitive))
        return IpoRefusal{QStringLiteral("Specified IPO symbol has already been added"),
                          vbExclamation, title, IpoField::Listed};
    // The box types capitals; a text that got in otherwise is held to the rule too.
    if (!IsSymbolText(symbol.toUpper()))
        return IpoRefusal{SymbolRuleText(), vbExclamation, title};
    return std::nullopt;
}

// Does not call IpoSymbolRefusal itself, so the caller has to do that first.
Outcome<IpoAdded> AddIpoEntry(const Access& access, const QString& symbol, const QDate& date) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const int32_t result = InsertIpoStock(cn, symbol, date);
        Outcome<IpoAdded>::Failures failed;
        // A result of 0 is the one case that is audited. Another value still comes back as Done
        // with the number inside, so the caller must test it before reporting that the IPO was
        // added.
        if (result == 0)
            AuditOrAdd(cn, access, AuditIPOAdd,
                       QStringLiteral("IPO has been added for symbol ") + symbol +
                           QStringLiteral(" set to go public on ") + ShortDate(date),
                       failed, SymbolPart::Audit);
        return Outcome<IpoAdded>::Done(IpoAdded{result}, std::move(failed));
    });
}

} // namespace qb
