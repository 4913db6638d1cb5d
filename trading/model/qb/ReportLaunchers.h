#pragma once
// The launchers of the Reports window: each menu item and report button, what
// it checks in which order, and which window it opens how.
#include "qb/Outcome.h"
#include "qb/ReportCriteria.h"

#include <QString>
#include <optional>
#include <vector>

namespace qb {

class Session;

enum class LaunchMode { None, Trades, AwayTrades, Tickets, PendingOrders };

enum class Opening {
    NewModeless,    // a new window for every launch
    SharedModeless, // the one window of its kind, brought to the front when open
    SharedModal,    // the one window of its kind, modal
};

// Which query slots a commission launcher fills before its report opens.
enum class SlotFill { None, ProcedureForm, TableForm };

enum class Check {
    ListCriteriaTrades, // menu launchers of the trade list
    ListCriteriaAwayTrades,
    ListCriteriaTickets,
    ButtonCriteriaTrades, // report buttons of the trade list
    ButtonCriteriaTickets,
    PendingButtonCriteria,
    Times,
    Trader,
    OrderTypeTrades,
    OrderTypeAwayTrades,
    LiquidityTickets,
    LiquidityPending,
    TradeQueryValues, // values the trade and ticket queries take whole, or refuse
    AwayTradeQueryValues,
    TicketQueryValues,
    ReportTraderPNL,
    ReportTraderGrossPNL,
    ReportTraderCommissions, // commissions and short pulls
    ReportTraderLiquidity,
    ReportTraderAggregatedLiquidity,
    ReportTraderFutures,
    PermittedTrader, // IsAllowedTrader alone: an empty id is refused as unknown
    SymbolHalted,
    SymbolOvernight,
    TraderOvernight,
};

struct ReportLauncher {
    QString name;     // the menu item's or button's name ("mnuTrades", "cmdTrade")
    QString menu;     // the menu it sits in; empty for a button
    QString caption;  // as the control shows it, "&&" for one "&"
    QString shortcut; // "F1" ... "F6" for six menu items
    LaunchMode mode;
    std::vector<Check> checks; // in the order they run
    SlotFill fill;
    QString form; // the window it opens
    Opening opening;
    QString report; // the report's name in the box of a window not built yet
};

// The 18 menu items in menu order, then the 10 buttons.
const std::vector<ReportLauncher>& ReportLaunchers();

// The flags a launcher sets before its checks.
ReportMode ModeFlags(LaunchMode mode);

// The criterion a refused launch points at (the refusal's field): after the
// box the window puts the focus on its box, and an end time before the start
// time is given the start time.
enum class CriteriaField {
    None = 0,
    EndTime,
    RepCode,
    Ruxa,
    Firm,
    OrderType,
    LiquidityIndicator,
    Trader,
    Symbol,
    Mmid,
    Market,
    ParentAccount,
    Solicited,
    Underlyer,
    Tkid,
    Tif,
};
using CriteriaRefusal = FieldRefusal<CriteriaField>;

// Runs the launcher's checks in order on the criteria and returns the first
// refusal, or nullopt when the launch may go on. Traders are tested with
// IsAllowedTrader against the session's lists. A time box whose text is no
// time of day raises Type mismatch (13).
std::optional<CriteriaRefusal> FirstRefusal(const Session& session, const ReportLauncher& launcher,
                                            const ReportCriteria& criteria);

// The text the box of a report that is not built yet shows.
QString ReportNotAvailableText(const QString& report);

} // namespace qb
