#pragma once
// The operations of the Reports window and the trade list: each runs off the
// GUI thread on connections of its own and gives back what the window shows.
#include "qb/Access.h"
#include "qb/ListActions.h"
#include "qb/ListQueries.h"
#include "qb/Outcome.h"
#include "qb/TradeRows.h"
#include "qb/UAPerms.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qb {

// An administrator's rights on one form.
Outcome<ObjectRights> ReadRights(const Access& access, const QString& form);

// The Reports window's load: the administrator's rights on it, then the
// firms it offers. Each is read on its own: a part that fails is among the
// outcome's failed parts and the other is delivered.
enum class ReportsLoadPart { Rights = 1, Firms };
struct ReportsWindowLoad {
    using Part = ReportsLoadPart;
    ObjectRights rights;
    QStringList firms;
};
Outcome<ReportsWindowLoad> ReadReportsWindowLoad(const Access& access);
// The rights of that load as a read of their own: failed when the load or
// its rights failed; none read when the load did not end.
Outcome<ObjectRights> RightsOf(const Outcome<ReportsWindowLoad>& load);

// The trade (GetTrades) or ticket (GetTickets) query of a list. Made on the
// thread that runs its background query (the window's): that thread takes
// its rows and its end.
std::shared_ptr<ListQuery> MakeListQuery(const Access& access, ListKind kind);
// The query initialised for one database type: ready, or not (its
// connection could not be opened).
Outcome<std::shared_ptr<ListQuery>> InitListQuery(std::shared_ptr<ListQuery> query,
                                                  int16_t databaseType);

// A break or move of trades, one after another, each with its audit record
// in the same transaction; a trade that fails is passed over with why, and
// the run goes on.
enum class TradeChange { Break, Move };
struct TradeToChange {
    QString execId; // as the list shows it
    QString trader; // the one it is moved from
};
struct TradeChangeStep {
    size_t index = 0; // of the trade given
    bool changed = false;
    QString why; // the failure's description
};
// The refusal of a change before its question, with the legs of the checked
// trades ("0": a simple trade): none checked, or for a move one of a complex
// order (the first such) or none at all.
std::optional<Outcome<>::Refusal> TradeChangeRefusal(TradeChange change,
                                                     const std::vector<TradeToChange>& trades,
                                                     const QStringList& legs);
// The audit details of one change, ending with the administrator's reason.
QString TradeChangeAuditText(TradeChange change, const TradeToChange& trade, const QString& target,
                             const QString& reason);
// `target`: the trader a move goes to. `told` gets each step as it ends.
Outcome<std::vector<TradeChangeStep>>
ChangeTrades(const Access& access, TradeChange change, const QString& target, const QString& reason,
             const std::vector<TradeToChange>& trades,
             const std::function<void(const TradeChangeStep&)>& told);

// The executor that holds an order (the row's ticket id), "" when none; a
// ticket id that is no number fails as the look-up does.
Outcome<QString> FindExecutorOfOrder(const Access& access, const QString& rowId);

} // namespace qb
