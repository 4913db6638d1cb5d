// The trade list's rules without a database: the date-range rule, the
// criteria as the queries take them, prices and time-in-force codes.
#include "qb/DateRangeRule.h"
#include "qb/ListCriteria.h"
#include "qb/TimeOfDay.h"
#include "qb/TradeRows.h"
#include "qb/VbRuntime.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

// Each rule under test takes today as an argument, so a fixed date keeps every offset stable:
// back(1) is 10 March, back(4) is 7 March and back(10) is 1 March, whatever day the test runs.
const QDate kToday(2026, 3, 11); // a Wednesday

QDate back(int days) {
    return kToday.addDays(-days);
}

} // namespace

// The cases pin the order of the rule. The pending flag wins over both dates, then an end before
// today gives HistoricOnly, and only then does the start count: 8 March is still RecentOnly, while
// 7 March gives SplitAtToday.
TEST(ListDateRule, ChoosesTheDatabasesByTheDatesAndThePendingFlag) {
    using O = DateRangeOutcome;
    struct Case {
        QDate start, end;
        bool pending;
        O outcome;
    } cases[] = {
        {back(10), back(1), false, O::HistoricOnly},
        {back(1), back(1), false, O::HistoricOnly}, // the end is tested first
        {back(3), kToday, false, O::RecentOnly},
        {back(4), kToday, false, O::SplitAtToday},
        {kToday.addDays(2), kToday.addDays(5), false, O::RecentOnly},
        {back(400), back(300), true, O::RecentOnly},
        {kToday, back(10), false, O::HistoricOnly}, // start after end: passed on unchanged
    };
    // The failing dates go into the message because EXPECT_EQ carries on through the table and
    // would not say which row was wrong.
    for (const Case& c : cases)
        EXPECT_EQ(ListDateRangeRule(c.start, c.end, c.pending, kToday), c.outcome)
            << c.start.toString().toStdString() << " - " << c.end.toString().toStdString();
}

TEST(ListDateRule, BoundsOfEachQuery) {
    // When one query is enough, the dates and times pass through unchanged and the outcome only
    // picks the database.
    EXPECT_EQ(
        OnlyQueryBounds(DateRangeOutcome::HistoricOnly, back(10), "03:00:00", back(1), "20:00:00"),
        (ListQueryBounds{DatabaseType::Historic, back(10), "03:00:00", back(1), "20:00:00"}));
    EXPECT_EQ(
        OnlyQueryBounds(DateRangeOutcome::RecentOnly, back(3), "03:00:00", kToday, "20:00:00"),
        (ListQueryBounds{DatabaseType::Backup, back(3), "03:00:00", kToday, "20:00:00"}));
    // A split whose halves are prepared on either side of midnight: each
    // half reads its own today.
    const QDate tomorrow = kToday.addDays(1);
    // The historic half keeps the given start but ends at the last second of the day before today:
    // 5 March 03:00:00 to 10 March 23:59:59.
    EXPECT_EQ(HistoricHalfBounds(back(6), "03:00:00", kToday),
              (ListQueryBounds{DatabaseType::Historic, back(6), "03:00:00", back(1), "23:59:59"}));
    // The recent half begins at 00:00:00, not at the chosen start time, and keeps the chosen end
    // time. With the same today in both halves the two ranges adjoin without sharing a second.
    EXPECT_EQ(RecentHalfBounds(tomorrow, "20:00:00", tomorrow),
              (ListQueryBounds{DatabaseType::Backup, tomorrow, "00:00:00", tomorrow, "20:00:00"}));
}

// The database whose connection opens while the window is made must be the
// one the load's first query reads, and none when the load stops first.
TEST(ListDateRule, FirstDatabaseOfTheLoad) {
    using D = std::optional<DatabaseType>;
    // An empty optional means the load stops before its first query. The two IOC rows show the
    // difference: the trade list still reads Historic, while the ticket list has no code for that
    // text and opens no database.
    struct Case {
        QDate start, end;
        bool tickets, pending;
        const char* tif;
        D database;
    } cases[] = {
        {back(3), kToday, false, false, "", DatabaseType::Backup},
        {back(10), back(1), false, false, "", DatabaseType::Historic},
        {back(6), kToday, false, false, "", DatabaseType::Historic}, // the historic half first
        {back(400), back(300), true, true, "", DatabaseType::Backup},
        {back(10), back(1), false, false, "IOC", DatabaseType::Historic}, // trades take no TIF
        {back(3), kToday, true, false, "IOC", std::nullopt},
    };
    for (const Case& c : cases) {
        ReportCriteria criteria;
        criteria.startDate = c.start;
        criteria.endDate = c.end;
        criteria.cmbStartTime = QStringLiteral("3:00 AM");
        criteria.cmbEndTime = QStringLiteral("8:00 PM");
        criteria.txtTIF = QString::fromLatin1(c.tif);
        EXPECT_EQ(FirstListDatabase(criteria, c.tickets, c.pending, kToday), c.database)
            << c.start.toString().toStdString() << " - " << c.end.toString().toStdString() << " "
            << c.tif;
    }
}

// A number with a unit becomes seconds, so "1 minute" is 60 and "1 HOUR" is 3600, and a bare
// number stands as it is. Case and outer spaces do not matter. Blank or negative text gives -1.
// Other words, fractions and numbers beyond int32_t give no code; 99999999999 is above
// 2,147,483,647.
TEST(ListCriteria, TimeInForceCodes) {
    const std::pair<const char*, std::optional<int32_t>> cases[] = {{"", -1},
                                                                    {"  ", -1},
                                                                    {"10 Secs", 10},
                                                                    {"1 minute", 60},
                                                                    {"1 HOUR", 3600},
                                                                    {"Day", 99999},
                                                                    {"gtc", 99996},
                                                                    {" GTC ", 99996},
                                                                    {"30", 30},
                                                                    {"0", 0},
                                                                    {"-5", -1},
                                                                    {"IOC", std::nullopt},
                                                                    {"1.5", std::nullopt},
                                                                    {"99999999999", std::nullopt}};
    for (const auto& [text, code] : cases)
        EXPECT_EQ(TimeInForce(text), code) << text;
    // The throwing counterpart of TimeInForce: text that yields an empty optional there raises
    // RuntimeError here.
    EXPECT_THROW(TimeInForceCode("IOC"), RuntimeError);
}

TEST(ListCriteria, ActionsMarketsAndNumbers) {
    EXPECT_EQ(ListActionCode("optActionAllSales", true), "Z");
    EXPECT_EQ(ListActionCode("optBuyToOpen", true), "BO");
    EXPECT_EQ(ListActionCode("optSellToClose", true), "SC");
    // The flag can switch the code off: the same option that gave "BO" above gives an empty code
    // when it is false.
    EXPECT_EQ(ListActionCode("optBuyToOpen", false), "");
    EXPECT_EQ(ListActionCode("optActionAll", true), "");

    // One object is changed step by step to show which setting wins. ARCA is still in the combo
    // box when optNYSE overrides it, and optNYSE is still set when the true flag returns AWAY.
    ReportCriteria c;
    c.cboMarkets = "All Markets";
    EXPECT_EQ(ListMarket(c, false), "");
    c.cboMarkets = "ARCA";
    EXPECT_EQ(ListMarket(c, false), "ARCA");
    c.marketOption = "optNYSE";
    EXPECT_EQ(ListMarket(c, false), "NYSE");
    EXPECT_EQ(ListMarket(c, true), "AWAY");

    // Numbers are read from the front of the text and the rest is dropped, so " 12abc" becomes 12
    // and "1.25x" becomes 1.25.
    c.txtQuantity = " 12abc";
    c.txtPrice = "1.25x";
    c.txtAccountType = " 2.5 ";
    c.cmbSolicited = " Unsolicited ";
    const ListQueryBounds b{DatabaseType::Backup, kToday, "03:00:00", kToday, "20:00:00"};
    const TradeQueryArgs a = TradeArgs(c, false, b);
    EXPECT_EQ(a.Size, 12);
    EXPECT_EQ(a.price, Currency::parse("1.25"));
    EXPECT_EQ(a.AccountType, 2); // half to even
    EXPECT_EQ(a.IsSolicited, "Unsolicited");
    EXPECT_EQ(SolicitedValue(a.IsSolicited), QVariant("Y"));
    EXPECT_EQ(SolicitedValue("Solicited"), QVariant("N"));
    // An empty choice gives an invalid QVariant, which is distinct from an empty string.
    EXPECT_FALSE(SolicitedValue("").isValid());
    // Nothing else in c has changed since the call above succeeded, so the exception comes from
    // this value alone.
    c.txtAccountType = "40000";
    EXPECT_THROW(TradeArgs(c, false, b), RuntimeError);
    EXPECT_EQ(ListTimeCriterion("3:00 AM"), "03:00:00");
    EXPECT_EQ(ListTimeCriterion("8:00 PM"), "20:00:00");
    // Text that is no time comes back unchanged rather than being refused.
    EXPECT_EQ(ListTimeCriterion("soon"), "soon");
    EXPECT_EQ(Val("abc"), 0);
    // An exponent counts as part of the number and reading stops at the z: -3.5 times 10 is -35.
    EXPECT_EQ(Val("-3.5e1z"), -35);
}

// Two decimals are the rule; a price below 1 gets four unless its symbol is empty or starts with
// "/", "!" or ".". The part before the point is padded to seven characters, and a longer one such
// as "1,234,567" widens the text instead of being cut.
TEST(ListRows, FormatPrice) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"0.5", "ABC", "      0.5000"},
        {"0.5", "/ES", "      0.50"},
        {"0.5", "!X", "      0.50"},
        {"0.5", ".Y", "      0.50"},
        {"0.5", "", "      0.50"},
        {"1", "ABC", "      1.00"},
        {"12.3456", "ABC", "     12.35"},
        {"1234567.891", "ABC", "1,234,567.89"},
        // Halves of the last digit shown go up, where a double such as
        // 1.005 or 12.345 fell below them and went down.
        {"1.005", "ABC", "      1.01"},
        {"12.345", "ABC", "     12.35"},
        {"-2.675", "/ES", "     -2.68"}};
    for (const auto& [price, symbol, text] : cases)
        EXPECT_EQ(FormatPrice(Currency::parse(price), symbol), text) << price << " " << symbol;
}
