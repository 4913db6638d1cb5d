/*
 * Turns the raw text of the report criteria into typed arguments for the trades and tickets
 * queries, and works out which database a list starts with. TradeArgs and TicketArgs both go
 * through commonArgs and then add the fields of their own query. The dates and times come from the
 * ListQueryBounds passed in, not from the criteria, so one set of criteria can serve several date
 * ranges. Values that cannot be converted raise a RuntimeError, which FirstListDatabase alone
 * catches here.
 */
#include "qb/ListCriteria.h"

#include "qb/TimeOfDay.h"
#include "qb/VbRuntime.h"

#include <QHash>
#include <limits>

namespace qb {

namespace {

// Rounds halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is tested while
// the value is still a double, because casting an out-of-range double to an integer is undefined
// in C++.
int32_t roundedWhole(double value) {
    const double whole = RoundHalfEven(value);
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        Raise(vbErrOverflow);
    return int32_t(whole);
}

int16_t accountType(const QString& box) {
    const double whole = RoundHalfEven(Val(Trim(box)));
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        Raise(vbErrOverflow);
    return int16_t(whole);
}

} // namespace

QString ListActionCode(const QString& option, bool trades) {
    static const QHash<QString, QString> codes = {
        {QStringLiteral("optBuy"), QStringLiteral("B")},
        {QStringLiteral("optSell"), QStringLiteral("S")},
        {QStringLiteral("optShortSell"), QStringLiteral("T")},
        {QStringLiteral("optActionAllSales"), QStringLiteral("Z")}};
    static const QHash<QString, QString> optionCodes = {
        {QStringLiteral("optBuyToOpen"), QStringLiteral("BO")},
        {QStringLiteral("optBuyToClose"), QStringLiteral("BC")},
        {QStringLiteral("optSellToOpen"), QStringLiteral("SO")},
        {QStringLiteral("optSellToClose"), QStringLiteral("SC")}};
    if (codes.contains(option))
        return codes.value(option);
    // The open and close codes exist for trades only. For tickets, optBuyToOpen gives an empty
    // text, as does an unknown option, and an empty action reaches the query as null.
    return trades ? optionCodes.value(option) : QString();
}

int32_t TimeInForceCode(const QString& txtTIF) {
    const std::optional<int32_t> code = TimeInForce(txtTIF);
    if (!code)
        Raise(vbErrTypeMismatch);
    return *code;
}

// A text that does not parse as a time is handed on unchanged instead of raising.
QString ListTimeCriterion(const QString& box) {
    const std::optional<QTime> time = ParseTimeOfDay(box);
    return time ? TwentyFourHourText(*time) : box;
}

ListQueryBounds OnlyBounds(const ReportCriteria& c, DateRangeOutcome outcome) {
    return OnlyQueryBounds(outcome, c.startDate, ListTimeCriterion(c.cmbStartTime), c.endDate,
                           ListTimeCriterion(c.cmbEndTime));
}

std::optional<DatabaseType> FirstListDatabase(const ReportCriteria& c, bool tickets, bool pending,
                                              QDate today) {
    try {
        // Called just for its error: a TIF that has no code ends in the catch below, so the caller
        // gets no database.
        if (tickets)
            TimeInForceCode(c.txtTIF);
        const DateRangeOutcome outcome =
            ListDateRangeRule(c.startDate, c.endDate, tickets && pending, today);
        // A range split at today is represented by its historic half, so that half's database is
        // the answer.
        if (outcome == DateRangeOutcome::SplitAtToday)
            return HistoricHalfBounds(c.startDate, ListTimeCriterion(c.cmbStartTime), today)
                .database;
        return OnlyBounds(c, outcome).database;
    } catch (const RuntimeError&) {
        return std::nullopt;
    }
}

namespace {

// The criteria both queries take the same way.
template <class Args> Args commonArgs(const ReportCriteria& c, const ListQueryBounds& b) {
    // Both argument types must have these member names. Quantity and account type can raise
    // Overflow here, before any query is touched.
    Args a;
    a.startDate = b.startDate;
    a.endDate = b.endDate;
    a.StartTime = b.startTime;
    a.EndTime = b.endTime;
    a.TraderId = Trim(c.txtTrader);
    a.Symbol = Trim(c.txtSymbol);
    a.Size = roundedWhole(Val(c.txtQuantity));
    a.price = ValCurrency(c.txtPrice);
    a.TKID = Trim(c.txtTKID);
    a.RepCode = Trim(c.txtRepCode);
    a.ParentAccount = Trim(c.txtParentAccount);
    a.RuxaID = Trim(c.txtRUXA);
    a.IsSolicited = Trim(c.cmbSolicited);
    a.AccountType = accountType(c.txtAccountType);
    a.SecurityType = Trim(c.cmbBuySell);
    a.firm = Trim(c.cmbFirm);
    a.Underlyer = Trim(c.txtUnderlyer);
    return a;
}

} // namespace

TradeQueryArgs TradeArgs(const ReportCriteria& c, bool awayTrades, const ListQueryBounds& b) {
    TradeQueryArgs a = commonArgs<TradeQueryArgs>(c, b);
    a.mmid = Trim(c.txtMMID);
    a.action = ListActionCode(c.action, true);
    a.Market = ListMarket(c, awayTrades);
    a.Liquidity = Trim(c.txtLiquidityIndicator);
    return a;
}

// The MMID box fills Pref here, where TradeArgs fills mmid. An unusable TIF raises Type mismatch
// from TimeInForceCode.
TicketQueryArgs TicketArgs(const ReportCriteria& c, bool pending, const ListQueryBounds& b) {
    TicketQueryArgs a = commonArgs<TicketQueryArgs>(c, b);
    a.Pref = Trim(c.txtMMID);
    a.action = ListActionCode(c.action, false);
    a.Market = ListMarket(c, false);
    a.Pending = pending;
    a.OrderType = Trim(c.txtOrderType);
    a.TIF = TimeInForceCode(c.txtTIF);
    return a;
}

} // namespace qb
