#pragma once
// The Reports window's criteria as the trade and ticket queries take them.
#include "qb/DateRangeRule.h"
#include "qb/ListQueries.h"
#include "qb/ReportCriteria.h"

#include <optional>

namespace qb {

// The selected action option's code: "B", "S", "T", "Z", and for trades the
// option actions "BO", "BC", "SO", "SC"; empty for All or none.
QString ListActionCode(const QString& option, bool trades);
// The time-in-force code of the TIF box: -1 for none, the seconds of the
// words, 99999 "Day", 99996 "GTC", a whole number (negative ones -1).
// Raises Type mismatch for any other text.
int32_t TimeInForceCode(const QString& txtTIF);
// A time box as "HH:MM:SS"; a text that is no time passes unchanged.
QString ListTimeCriterion(const QString& box);

TradeQueryArgs TradeArgs(const ReportCriteria& criteria, bool awayTrades,
                         const ListQueryBounds& bounds);
TicketQueryArgs TicketArgs(const ReportCriteria& criteria, bool pending,
                           const ListQueryBounds& bounds);

// The list's bounds of the one query of an unsplit range.
ListQueryBounds OnlyBounds(const ReportCriteria& criteria, DateRangeOutcome outcome);

// The database the list's first query reads (the historic one of a split
// range); nothing when the criteria stop the load before any query.
std::optional<DatabaseType> FirstListDatabase(const ReportCriteria& criteria, bool tickets,
                                              bool pending, QDate today);

} // namespace qb
