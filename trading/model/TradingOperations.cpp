/*
 * Carries out the database side of the trade list and the Reports window, reporting failures as
 * Outcome values where it catches them. The window load collects its parts separately, and
 * RightsOf later picks the rights back out of that result. A list query is first made for its kind
 * and then initialised, two separate steps. For trade changes, TradeChangeRefusal judges the
 * selection without touching the database, and ChangeTrades, which does not repeat those checks,
 * then works through the trades one by one.
 */
#include "qb/TradingOperations.h"

#include "qb/CurrentError.h"
#include "qb/TradeChanges.h"
#include "qb/TradingCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

Outcome<ObjectRights> ReadRights(const Access& access, const QString& form) {
    return Attempt([&] { return ReadFormObjects(access, form); });
}

// The two parts are read independently: when the rights fail, the firms are still fetched. A
// failed part keeps its default value and is recorded under its ReportsLoadPart, so the outcome is
// Done even if both fail.
Outcome<ReportsWindowLoad> ReadReportsWindowLoad(const Access& access) {
    ReportsWindowLoad load;
    Outcome<ReportsWindowLoad>::Failures failed;
    const Outcome<ObjectRights> rights = ReadRights(access, QStringLiteral("frmTrade"));
    if (rights.isFailed())
        failed.add(rights.failure(), ReportsLoadPart::Rights);
    else
        load.rights = rights.value();
    const Outcome<QStringList> firms = Attempt([&] {
        return OnDatabase(access, Db::Backup, [](ado::Connection& cn) { return ValidFirms(cn); });
    });
    if (firms.isFailed())
        failed.add(firms.failure(), ReportsLoadPart::Firms);
    else
        load.firms = firms.value();
    return Outcome<ReportsWindowLoad>::Done(std::move(load), std::move(failed));
}

// The order of the tests matters: value() is read only once the load is known to be done, and a
// recorded rights failure is returned before the default rights could pass for real ones.
Outcome<ObjectRights> RightsOf(const Outcome<ReportsWindowLoad>& load) {
    if (load.isFailed())
        return Outcome<ObjectRights>::Failed(load.failure());
    if (!load.isDone())
        return Outcome<ObjectRights>::Done();
    if (const DbFailure* rights = load.failedParts().of(ReportsLoadPart::Rights))
        return Outcome<ObjectRights>::Failed(*rights);
    return Outcome<ObjectRights>::Done(load.value().rights);
}

std::shared_ptr<ListQuery> MakeListQuery(const Access& access, ListKind kind) {
    if (kind == ListKind::Trades)
        return std::make_shared<GetTrades>(access);
    return std::make_shared<GetTickets>(access);
}

Outcome<std::shared_ptr<ListQuery>> InitListQuery(std::shared_ptr<ListQuery> query,
                                                  int16_t databaseType) {
    // InitQuery returns nothing, so Done here does not mean connected; the caller has to ask the
    // query's ready().
    query->InitQuery(databaseType);
    return Outcome<std::shared_ptr<ListQuery>>::Done(std::move(query));
}

std::optional<Outcome<>::Refusal> TradeChangeRefusal(TradeChange change,
                                                     const std::vector<TradeToChange>& trades,
                                                     const QStringList& legs) {
    const auto refused = [](const QString& text) {
        return std::optional<Outcome<>::Refusal>({text, vbOKOnly});
    };
    if (change == TradeChange::Break)
        return trades.empty() ? refused(QStringLiteral("There is no trade checked!"))
                              : std::nullopt;
    // legs runs parallel to trades by index. A missing entry reads as an empty text, which is not
    // "0", so with three trades and legs "0", "0" the third trade is refused.
    for (size_t i = 0; i < trades.size(); ++i)
        if (legs.value(qsizetype(i)).compare(QLatin1String("0"), Qt::CaseInsensitive) != 0)
            return refused(QStringLiteral("Trade with ExecID : ") + trades[i].execId +
                           QStringLiteral(" cannnot be moved as it's a part of complex order. "
                                          "Please deselect it."));
    if (trades.empty())
        return refused(QStringLiteral("There is no valid trade checked!"));
    return std::nullopt;
}

QString TradeChangeAuditText(TradeChange change, const TradeToChange& trade, const QString& target,
                             const QString& reason) {
    // Moving trade 12 from AB to CD for "typo" gives "Moved trade 12 from AB to CD : typo"; a
    // break leaves target unused.
    const QString what = change == TradeChange::Break
                             ? QStringLiteral("Broke trade ") + trade.execId
                             : QStringLiteral("Moved trade ") + trade.execId +
                                   QStringLiteral(" from ") + trade.trader +
                                   QStringLiteral(" to ") + target;
    return what + QStringLiteral(" : ") + reason;
}

Outcome<std::vector<TradeChangeStep>>
ChangeTrades(const Access& access, TradeChange change, const QString& target, const QString& reason,
             const std::vector<TradeToChange>& trades,
             const std::function<void(const TradeChangeStep&)>& told) {
    std::vector<TradeChangeStep> steps;
    ado::Connection cn;
    QString unreachable; // why no trade can be changed
    try {
        // One connection serves all the trades. If it cannot be opened, the loop still runs, so
        // that every trade gets a step carrying this reason.
        cn = access.open(Db::Current);
    } catch (const std::exception& error) {
        unreachable = ErrorDescription(error);
    }
    for (size_t i = 0; i < trades.size(); ++i) {
        TradeChangeStep step{i, false, unreachable};
        if (unreachable.isEmpty()) {
            try {
                const int execId = trades[i].execId.toInt();
                const QString details = TradeChangeAuditText(change, trades[i], target, reason);
                if (change == TradeChange::Break)
                    BreakTrade(cn, access, execId, details);
                else
                    MoveTrade(cn, access, execId, target, details);
                // Reached only when the call did not throw. A failure stays with its own trade: if
                // the second of three throws, steps 0 and 2 can still be changed and the outcome
                // is Done.
                step.changed = true;
            } catch (const std::exception& error) {
                step.why = ErrorDescription(error);
            }
        }
        steps.push_back(step);
        // Runs on the calling thread before the next trade begins, so progress arrives in list
        // order.
        if (told)
            told(step);
    }
    return Outcome<std::vector<TradeChangeStep>>::Done(std::move(steps));
}

Outcome<QString> FindExecutorOfOrder(const Access& access, const QString& rowId) {
    const std::optional<QString> id = ExecutorOrderId(rowId);
    if (!id)
        return Outcome<QString>::Failed(DbFailure::Of(VbRuntimeError(vbErrTypeMismatch)));
    bool number = false;
    const int32_t tkid = id->toInt(&number);
    // ExecutorOrderId has already required a whole number, so what fails here is the 32-bit range:
    // "3000000000" exceeds 2147483647 and is reported as an overflow.
    if (!number)
        return Outcome<QString>::Failed(DbFailure::Of(VbRuntimeError(vbErrOverflow)));
    return OnDatabase(access, Db::Current,
                      [tkid](ado::Connection& cn) { return ExecutorAddressOfOrder(cn, tkid); });
}

} // namespace qb
