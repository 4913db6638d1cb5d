/*
 * Holds the table of menu entries and buttons that open reports, and checks the entered criteria
 * before a report opens. Each table row names its form, its way of opening and a list of checks.
 * FirstRefusal goes through that list in order, run sends each check to its function, and the
 * first refusal found is returned for display. The list reports also check their values against
 * the widths the queries declare, so that a too long text is refused before it reaches the
 * database.
 */
#include "qb/ReportLaunchers.h"

#include "qb/Dialogs.h"
#include "qb/ListValues.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/TimeOfDay.h"
#include "qb/VbRuntime.h"

#include <QRegularExpression>
#include <cstdlib>

namespace qb {

namespace {

using C = Check;

// The table is built on the first call of ReportLaunchers and copies these strings, so that call
// must not come from another file's static initialisation, when they may not exist yet.
const QString kTrader = QStringLiteral("mnuTrader");
const QString kViolations = QStringLiteral("mnuViolations");
const QString kFutures = QStringLiteral("mnuFutures");

// The order of the checks in a row is the order in which the user meets the refusals. For
// mnuTrades, missing criteria are reported before a wrong time, and a wrong time before an unknown
// trader.
std::vector<ReportLauncher> buildLaunchers() {
    using enum LaunchMode;
    using enum Opening;
    const QString none;
    // The arguments follow the member order of ReportLauncher, which is filled by position; a
    // member added there has to be added here at the same place.
    auto menu = [](const QString& menuName, const char* name, const char* caption, const char* key,
                   LaunchMode mode, std::vector<Check> checks, SlotFill fill, const char* form,
                   Opening opening, const char* report) {
        return ReportLauncher{QString::fromLatin1(name),
                              menuName,
                              QString::fromLatin1(caption),
                              QString::fromLatin1(key),
                              mode,
                              std::move(checks),
                              fill,
                              QString::fromLatin1(form),
                              opening,
                              QString::fromLatin1(report)};
    };
    // A button has neither a menu name nor a shortcut key. The key in its caption is mere text and
    // need not match the menu: cmdLiquidity shows F4, while F4 in the table belongs to
    // mnuCommissions.
    auto button = [&](const char* name, const char* caption, LaunchMode mode,
                      std::vector<Check> checks, SlotFill fill, const char* form, Opening opening,
                      const char* report) {
        return menu(none, name, caption, "", mode, std::move(checks), fill, form, opening, report);
    };
    const SlotFill noFill = SlotFill::None;
    // A doubled & in a caption stands for one visible &, so "P && L" is shown as "P & L"; the
    // report names are not captions and have a single one. The two pending-orders rows have no
    // Times check, unlike the other list reports.
    return {
        menu(kTrader, "mnuTrades", "Trades", "F1", Trades,
             {C::ListCriteriaTrades, C::Times, C::Trader, C::OrderTypeTrades, C::TradeQueryValues},
             noFill, "frmTradeList", NewModeless, "Trades"),
        menu(kTrader, "mnuAwayTrades", "Away Trades", "F6", AwayTrades,
             {C::ListCriteriaAwayTrades, C::Times, C::Trader, C::OrderTypeAwayTrades,
              C::AwayTradeQueryValues},
             noFill, "frmTradeList", NewModeless, "Away Trades"),
        menu(kTrader, "mnuOrders", "Tickets", "F2", Tickets,
             {C::ListCriteriaTickets, C::LiquidityTickets, C::Times, C::Trader,
              C::TicketQueryValues},
             noFill, "frmTradeList", NewModeless, "Tickets"),
        menu(kTrader, "mnuPending", "Pending Orders", "F3", PendingOrders,
             {C::Trader, C::LiquidityPending, C::ListCriteriaTickets, C::TicketQueryValues}, noFill,
             "frmTradeList", NewModeless, "Pending Orders"),
        menu(kTrader, "mnuPL", "P && L", "", None, {C::ReportTraderPNL}, noFill, "frmPNL",
             NewModeless, "P&L"),
        menu(kTrader, "mnuGrossPL", "Gross P && L", "", None, {C::ReportTraderGrossPNL}, noFill,
             "frmGross", NewModeless, "Gross P&L"),
        menu(kTrader, "mnuCommissions", "Commissions", "F4", None, {C::ReportTraderCommissions},
             SlotFill::ProcedureForm, "frmCommission", NewModeless, "Commission"),
        menu(kTrader, "mnuLiquidity", "Liquidity", "", None, {C::ReportTraderLiquidity}, noFill,
             "frmLiquidity", NewModeless, "Liquidity"),
        menu(kTrader, "mnuAggLiquidity", "Aggregated Liquidity", "F5", None,
             {C::ReportTraderAggregatedLiquidity}, noFill, "frmECNVolume", NewModeless,
             "Aggregated Liquidity"),
        menu(kTrader, "mnuOvernightStock", "Overnight Positions by Stock", "", None,
             {C::SymbolOvernight}, noFill, "frmOvernightSymbol", SharedModeless,
             "Overnight Positions by Symbol"),
        menu(kTrader, "mnuOvernightTrader", "Overnight Positions by Trader", "", None,
             {C::TraderOvernight}, noFill, "frmOvernightTrader", SharedModeless,
             "Overnight Positions by Trader"),
        menu(kTrader, "mnuClearing", "Clearing", "", None, {C::PermittedTrader}, noFill,
             "frmClearing", NewModeless, "Clearing"),
        menu(kViolations, "mnuOneShare", "One Share", "", None, {}, noFill, "frmOneShare",
             NewModeless, "One Share Violation"),
        menu(kViolations, "mnuHalted", "Halted", "", None, {C::SymbolHalted}, noFill, "frmHalted",
             NewModeless, "Halted Shares"),
        menu(kViolations, "mnuMargin", "Margin Calls", "", None, {}, noFill, "frmMarginCalls",
             NewModeless, "Margin Calls"),
        menu(kViolations, "mnuErrViolateOpen", "Errors/Violations Open Positions", "", None, {},
             noFill, "frmErrViolationPositions", SharedModeless,
             "Error and Violation Open Positions"),
        menu(kViolations, "mnuOvernight", "Overnight Shorts", "", None, {}, noFill,
             "frmOvernightShort", NewModeless, "Overnight Short Positions"),
        menu(kFutures, "mnuFutCharges", "Charges", "", None, {C::ReportTraderFutures}, noFill,
             "frmFutCharges", NewModeless, "Futures Charges"),

        button("cmdTrade", "Trades  F1", Trades,
               {C::ButtonCriteriaTrades, C::Times, C::Trader, C::TradeQueryValues}, noFill,
               "frmTradeList", SharedModal, "Trades"),
        button("cmdTicket", "Orders F2", Tickets,
               {C::ButtonCriteriaTickets, C::Times, C::Trader, C::TicketQueryValues}, noFill,
               "frmTradeList", SharedModal, "Tickets"),
        button("cmdPendingOrders", "  Pending Orders F3", PendingOrders,
               {C::Trader, C::PendingButtonCriteria, C::TicketQueryValues}, noFill, "frmTradeList",
               SharedModal, "Pending Orders"),
        button("cmdLiquidity", "Liquidity F4", None, {C::ReportTraderLiquidity}, noFill,
               "frmLiquidity", SharedModal, "Liquidity"),
        button("cmdPNL", "P&&L F5", None, {C::ReportTraderPNL}, noFill, "frmPNL", SharedModal,
               "P&L"),
        button("cmdGross", "Gross P&&L F6", None, {C::ReportTraderGrossPNL}, noFill, "frmGross",
               SharedModal, "Gross P&L"),
        button("cmdCommission", "Commissions F7", None, {C::ReportTraderCommissions},
               SlotFill::TableForm, "frmCommission", SharedModal, "Commission"),
        button("cmdShortPulls", "Short Pulls F8", None, {C::ReportTraderCommissions}, noFill,
               "frmShortSalePulls", SharedModal, "Short Sale Pulls"),
        button("cmdOvernight", "Overnight Shorts  F10", None, {}, noFill, "frmOvernightShort",
               SharedModeless, "Overnight Short Positions"),
        button("cmdHalted", "Halted F11", None, {C::SymbolHalted}, noFill, "frmHalted", SharedModal,
               "Halted Shares"),
    };
}

// ---------------------------------------------------------------- checks

const QString kTitleTrades = QStringLiteral("Trades");
const QString kTitleCompany = QStringLiteral("Quellborne Trading");
const QString kUnknownUser = QStringLiteral("Unknown or unpermissioned user");

const QString kTradesNeedOne = QStringLiteral(
    "You must enter at least a 'trader id', 'RUXA id', 'rep code', 'parent account', 'symbol', "
    "'Firm', 'MMID' or 'Underlyer'");
const QString kAwayTradesNeedOne =
    QStringLiteral("You must enter at least a 'trader id', 'RUXA id', 'rep code', 'parent "
                   "account', 'Firm', 'symbol' or 'Underlyer'");
const QString kTicketsNeedOne = QStringLiteral(
    "You must enter at least a 'trader id', 'RUXA id', 'rep code', 'parent account', 'symbol', "
    "'Firm', 'MMID', 'Underlyer' or GTC 'TIF'");

// A box of blanks only is as empty as the query takes it.
bool blank(const QString& box) {
    return Trim(box).isEmpty();
}

// Takes addresses so that the texts are not copied into the list. The pointers are used during the
// call alone.
bool allEmpty(std::initializer_list<const QString*> boxes) {
    for (const QString* box : boxes)
        if (!blank(*box))
            return false;
    return true;
}

// The match is exact after trimming: "GTC" and "99996" count, "gtc" does not.
bool goodTillCancelled(const ReportCriteria& c) {
    const QString tif = Trim(c.txtTIF);
    return tif == QLatin1String("GTC") || tif == QLatin1String("99996");
}

// A firm alone is enough for a period whose days lie one day apart at most.
bool firmCountsForList(const ReportCriteria& c) {
    if (blank(c.cmbFirm))
        return false;
    // The order of the dates does not matter: the 3rd to the 4th counts, as does the 4th to the
    // 3rd, but the 3rd to the 5th does not. QDate gives 0 days when a date is invalid, so such a
    // period counts as short.
    return std::abs(c.startDate.daysTo(c.endDate)) <= 1;
}

// Looks at the combo box alone; a market picked by option button does not count as a criterion.
bool marketChosen(const ReportCriteria& c) {
    return !blank(c.cboMarkets) && Trim(c.cboMarkets) != QLatin1String("All Markets");
}

CriteriaRefusal critical(const QString& text, const QString& title,
                         CriteriaField field = CriteriaField::None) {
    return {text, vbCritical, title, field};
}

CriteriaRefusal plain(const QString& text, const QString& title,
                      CriteriaField field = CriteriaField::None) {
    return {text, vbOKOnly, title, field};
}

// Rule for the menu's list reports: at least one filled box, a chosen market, or a firm with a
// short period. The firm is kept out of the box lists because it depends on the period. Away
// trades leave out the MMID, so an MMID alone is not enough there.
std::optional<CriteriaRefusal> listCriteria(const ReportCriteria& c, Check kind) {
    const bool boxesEmpty =
        kind == C::ListCriteriaAwayTrades
            ? allEmpty({&c.txtTrader, &c.txtRUXA, &c.txtRepCode, &c.txtParentAccount, &c.txtSymbol,
                        &c.txtUnderlyer})
            : allEmpty({&c.txtTrader, &c.txtRUXA, &c.txtRepCode, &c.txtParentAccount, &c.txtSymbol,
                        &c.txtMMID, &c.txtUnderlyer});
    if (!boxesEmpty || marketChosen(c) || firmCountsForList(c))
        return std::nullopt;
    switch (kind) {
    case C::ListCriteriaTrades:
        return critical(kTradesNeedOne, kTitleTrades);
    case C::ListCriteriaAwayTrades:
        return critical(kAwayTradesNeedOne, QStringLiteral("Away Trades"));
    // Tickets, with pending orders among them, get one more way through: a GTC order may be
    // searched for with no other criterion.
    default:
        if (goodTillCancelled(c))
            return std::nullopt;
        return critical(kTicketsNeedOne, kTitleTrades);
    }
}

// Differs from listCriteria in two ways: a firm is enough whatever the period, and a chosen market
// does not count. A change to the menu's rule therefore does not reach the buttons.
std::optional<CriteriaRefusal> buttonCriteria(const ReportCriteria& c, bool tickets) {
    if (!allEmpty({&c.txtTrader, &c.txtRUXA, &c.txtRepCode, &c.txtParentAccount, &c.txtSymbol,
                   &c.txtMMID, &c.cmbFirm, &c.txtUnderlyer}))
        return std::nullopt;
    if (tickets && goodTillCancelled(c))
        return std::nullopt;
    return critical(tickets ? kTicketsNeedOne : kTradesNeedOne, kTitleTrades);
}

// Here the office counts, while RUXA id, rep code, parent account and MMID do not: filling just
// one of those is still refused.
std::optional<CriteriaRefusal> pendingButtonCriteria(const ReportCriteria& c) {
    if (!allEmpty({&c.txtTrader, &c.txtSymbol, &c.cmbOffice, &c.cmbFirm, &c.txtUnderlyer}) ||
        goodTillCancelled(c))
        return std::nullopt;
    return plain(QStringLiteral("You must enter at least a trader id, symbol, firm, office, "
                                "underlyer or GTC tif"),
                 kTitleTrades);
}

// Stricter than ListTimeCriterion: a text that is no time, an empty box included if it does not
// parse, raises Type mismatch instead of passing through.
QString twentyFourHours(const QString& box) {
    const std::optional<QTime> time = ParseTimeOfDay(box);
    if (!time)
        Raise(vbErrTypeMismatch);
    return TwentyFourHourText(*time);
}

std::optional<CriteriaRefusal> times(const ReportCriteria& c) {
    // Compares texts, not times, so it relies on equal-length output with leading zeros: "09:30"
    // sorts before "16:00", but "9:30" would sort after it. Equal times are accepted. The dates
    // play no part, so the end time may not be earlier even when the period covers several days.
    if (twentyFourHours(c.cmbEndTime) >= twentyFourHours(c.cmbStartTime))
        return std::nullopt;
    return plain(QStringLiteral("Ending Time is before Start Time"),
                 QStringLiteral("Error in Time"), CriteriaField::EndTime);
}

// An empty trader box passes, since lists can be searched by other criteria; reportTrader is the
// variant that insists on one.
std::optional<CriteriaRefusal> trader(const Session& session, const ReportCriteria& c) {
    if (blank(c.txtTrader) || IsAllowedTrader(session, c.txtTrader))
        return std::nullopt;
    return plain(kUnknownUser, kTitleCompany);
}

// The trades query has no order type parameter, so a filled box is refused rather than silently
// ignored.
std::optional<CriteriaRefusal> orderType(const ReportCriteria& c, bool away) {
    if (blank(c.txtOrderType))
        return std::nullopt;
    return plain(away ? QStringLiteral("OrderType field is not valid to search for away trades!")
                      : QStringLiteral("OrderType field is not valid to search for trades!"),
                 kTitleCompany);
}

// The counterpart of orderType: the tickets query takes an order type but no liquidity indicator.
// The flag changes the wording and title, not the rule.
std::optional<CriteriaRefusal> liquidity(const ReportCriteria& c, bool pending) {
    if (blank(c.txtLiquidityIndicator))
        return std::nullopt;
    return pending
               ? critical(QStringLiteral("Search by Liquidity Indicator is not possible for "
                                         "Pending orders report."),
                          QStringLiteral("Reports: Pending Orders"),
                          CriteriaField::LiquidityIndicator)
               : critical(QStringLiteral("Search by Liquidity Indicator is not possible for "
                                         "Tickets report."),
                          QStringLiteral("Reports: Tickets"), CriteriaField::LiquidityIndicator);
}

QString reportTraderRequest(Check kind) {
    switch (kind) {
    case C::ReportTraderPNL:
        return QStringLiteral("You must enter a trader id for P&L calculations");
    case C::ReportTraderGrossPNL:
        return QStringLiteral("You must enter a trader id for gross P&L calculations");
    case C::ReportTraderLiquidity:
        return QStringLiteral("You must enter a trader id for Liquidity calculations");
    case C::ReportTraderAggregatedLiquidity:
        return QStringLiteral("You must enter a trader id for liquidity calculations");
    case C::ReportTraderFutures:
        return QStringLiteral("You must enter a trader id for futures commissions calculations");
    // Serves the commission report, and cmdShortPulls as well, which uses the same check. A new
    // kind without a case of its own would get this text too.
    default:
        return QStringLiteral("You must enter a trader id for commission calculations");
    }
}

// A missing trader and a forbidden one get different texts, so the blank test has to come first;
// otherwise an empty box could be reported as an unknown user.
std::optional<CriteriaRefusal> reportTrader(const Session& session, const ReportCriteria& c,
                                            Check kind) {
    if (blank(c.txtTrader))
        return plain(reportTraderRequest(kind), kTitleTrades);
    if (!IsAllowedTrader(session, c.txtTrader))
        return plain(kUnknownUser, kTitleCompany);
    return std::nullopt;
}

enum class ListKind { Trades, AwayTrades, Tickets };

// The queries take these values whole: a longer text is refused here, never
// cut, and never left for the query to fail on.
std::optional<CriteriaRefusal> queryValues(const ReportCriteria& c, ListKind kind) {
    namespace w = list_widths;
    // One row per text parameter. The characters come from the same width constants that ListQuery
    // declares its parameters with, so changing a width there changes the check as well.
    struct Limit {
        QString value; // as the query gets it
        CriteriaField field;
        const char* label;
        int characters;
    };
    using F = CriteriaField;
    const bool tickets = kind == ListKind::Tickets;
    // The market is measured as ListMarket resolves it, so an option button or the fixed AWAY is
    // checked instead of the combo box it overrides.
    const QString market = ListMarket(c, kind == ListKind::AwayTrades);
    // The first row that is too long is the one reported, so the order here decides which field
    // the user is sent to. The fourth row depends on the list: order type for tickets, liquidity
    // indicator for trades. Solicited is measured after translation, so "Unsolicited" counts as
    // the one letter Y and not as eleven.
    const Limit limits[] = {
        {Trim(c.txtRepCode), F::RepCode, "Rep Code", w::kRepCode},
        {Trim(c.txtRUXA), F::Ruxa, "RUXA ID", w::kRuxa},
        {Trim(c.cmbFirm), F::Firm, "Firm", w::kFirm},
        tickets ? Limit{Trim(c.txtOrderType), F::OrderType, "Ord Type", w::kOrderType}
                : Limit{Trim(c.txtLiquidityIndicator), F::LiquidityIndicator, "Liquidity Indicator",
                        w::kLiquidity},
        {Trim(c.txtTrader), F::Trader, "Trader ID", w::kTrader},
        {Trim(c.txtSymbol), F::Symbol, "Symbol", w::kSymbol},
        {Trim(c.txtMMID), F::Mmid, "MMID", w::kRoute},
        {market, F::Market, "Market", w::kMarket},
        {Trim(c.txtParentAccount), F::ParentAccount, "Parent", w::kParent},
        {SolicitedValue(Trim(c.cmbSolicited)).toString(), F::Solicited, "Solicited", w::kSolicited},
        {Trim(c.txtUnderlyer), F::Underlyer, "Underlier", w::kUnderlyer}};
    // A text exactly as long as the limit passes. The last placeholder makes the plural: a limit
    // of 1 gives "1 character", a limit of 4 gives "4 characters".
    for (const Limit& limit : limits)
        if (limit.value.size() > limit.characters)
            return plain(QStringLiteral("%1 can have at most %2 character%3")
                             .arg(QLatin1String(limit.label))
                             .arg(limit.characters)
                             .arg(limit.characters == 1 ? "" : "s"),
                         kTitleTrades, limit.field);
    // An empty box means no ticket id. Nine digits at most keep the number within 32 bits without
    // converting it: 999999999 is below 2147483647. Any ten-digit text is refused, even one that
    // would fit.
    const QString ticket = Trim(c.txtTKID);
    if (!ticket.isEmpty() &&
        !QRegularExpression(QStringLiteral("^[+-]?\\d{1,9}$")).match(ticket).hasMatch())
        return plain(QStringLiteral("TKID must be a whole number"), kTitleTrades,
                     CriteriaField::Tkid);
    // Uses the same TimeInForce call as TimeInForceCode, so a text that passes here does not raise
    // later when TicketArgs is built.
    if (tickets && !TimeInForce(c.txtTIF))
        return plain(QStringLiteral("TIF must be 10 Secs, 1 Minute, 1 Hour, Day, GTC or a whole "
                                    "number"),
                     kTitleTrades, CriteriaField::Tif);
    return std::nullopt;
}

// Maps a check from the table to its function and supplies the variant flag. It returns nothing
// when the criteria pass; a RuntimeError from the time check goes through to the caller.
std::optional<CriteriaRefusal> run(const Session& session, Check check, const ReportCriteria& c) {
    switch (check) {
    case C::ListCriteriaTrades:
    case C::ListCriteriaAwayTrades:
    case C::ListCriteriaTickets:
        return listCriteria(c, check);
    case C::ButtonCriteriaTrades:
        return buttonCriteria(c, false);
    case C::ButtonCriteriaTickets:
        return buttonCriteria(c, true);
    case C::PendingButtonCriteria:
        return pendingButtonCriteria(c);
    case C::Times:
        return times(c);
    case C::Trader:
        return trader(session, c);
    case C::OrderTypeTrades:
        return orderType(c, false);
    case C::OrderTypeAwayTrades:
        return orderType(c, true);
    case C::LiquidityTickets:
        return liquidity(c, false);
    case C::LiquidityPending:
        return liquidity(c, true);
    case C::TradeQueryValues:
        return queryValues(c, ListKind::Trades);
    case C::AwayTradeQueryValues:
        return queryValues(c, ListKind::AwayTrades);
    case C::TicketQueryValues:
        return queryValues(c, ListKind::Tickets);
    case C::ReportTraderPNL:
    case C::ReportTraderGrossPNL:
    case C::ReportTraderCommissions:
    case C::ReportTraderLiquidity:
    case C::ReportTraderAggregatedLiquidity:
    case C::ReportTraderFutures:
        return reportTrader(session, c, check);
    // Unlike Trader, this hands even an empty box to IsAllowedTrader, so that function decides
    // what a blank trader means for the clearing report.
    case C::PermittedTrader:
        if (!IsAllowedTrader(session, c.txtTrader))
            return plain(kUnknownUser, kTitleCompany);
        return std::nullopt;
    case C::SymbolHalted:
        if (blank(c.txtSymbol))
            return CriteriaRefusal{QStringLiteral("Please specify symbol"), vbExclamation,
                                   QStringLiteral("Symbol required")};
        return std::nullopt;
    // Same condition as SymbolHalted, but with another text, no title, and the symbol field named
    // in the refusal.
    case C::SymbolOvernight:
        if (blank(c.txtSymbol))
            return plain(QStringLiteral("Please specify symbol prior to accessing this report"), {},
                         CriteriaField::Symbol);
        return std::nullopt;
    case C::TraderOvernight:
        // The blank test comes first so that a missing trader gets its own request and not the
        // unknown-user text.
        if (blank(c.txtTrader))
            return plain(QStringLiteral("Please specify trader prior to accessing this report"), {},
                         CriteriaField::Trader);
        // Like every other report of one trader, only the administrator's own.
        if (!IsAllowedTrader(session, c.txtTrader))
            return plain(kUnknownUser, kTitleCompany);
        return std::nullopt;
    }
    // Reached when no case matches, and it lets the criteria pass. A new Check value therefore
    // needs a case above, or it refuses nothing.
    return std::nullopt;
}

} // namespace

// Built once, on the first call, and kept until the program ends, so references and pointers to
// single launchers stay valid. The table is constant after that.
const std::vector<ReportLauncher>& ReportLaunchers() {
    static const std::vector<ReportLauncher> launchers = buildLaunchers();
    return launchers;
}

ReportMode ModeFlags(LaunchMode mode) {
    switch (mode) {
    case LaunchMode::Trades:
        return ReportMode::Trades();
    case LaunchMode::AwayTrades:
        return ReportMode::AwayTrades();
    case LaunchMode::Tickets:
        return ReportMode::Tickets();
    case LaunchMode::PendingOrders:
        return ReportMode::PendingOrders();
    case LaunchMode::None:
        break;
    }
    // Reports that are not lists have no mode and get a default ReportMode.
    return {};
}

// Stops at the first refusal, so later checks may rely on earlier ones having passed and the user
// sees one message at a time. A launcher without checks, such as mnuMargin, is accepted at once.
// Errors raised by a check are not caught here: an unreadable time box leaves this function as
// Type mismatch, not as a refusal.
std::optional<CriteriaRefusal> FirstRefusal(const Session& session, const ReportLauncher& launcher,
                                            const ReportCriteria& criteria) {
    for (Check check : launcher.checks)
        if (std::optional<CriteriaRefusal> refusal = run(session, check, criteria))
            return refusal;
    return std::nullopt;
}

QString ReportNotAvailableText(const QString& report) {
    return QStringLiteral("The report \"") + report + QStringLiteral("\" is not available yet.");
}

} // namespace qb
