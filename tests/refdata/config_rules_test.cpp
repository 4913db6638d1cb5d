/*
 * Checks rules for configuration data as plain functions, without a database, a session or a
 * window. Several tests run a table of cases through one function and print the input of a case
 * that fails. Some functions take stored texts and numbers apart (routes, colours, host entries),
 * and others build what is stored or passed on (rule values, change sets, connection texts). Where
 * both directions exist, as with colours, a test also checks that they agree.
 */
#include "qb/CorporateActions.h"
#include "qb/CurrentError.h"
#include "qb/FirmColors.h"
#include "qb/GatewayChanges.h"
#include "qb/OrderRoutes.h"

#include <gtest/gtest.h>

using namespace qb;

// Parts are separated by "*" and split at their first ":", so "Contra:SMART:2" gives "SMART:2" for
// Contra. A key that is not found gives empty text, not an error.
TEST(RouteText, KeysAreFoundExactlyAndValuesTrimmed) {
    const struct {
        const char* text;
        const char* key;
        const char* value;
    } cases[] = {
        {"MKT:INET*EX:Q", "MKT", "INET"},
        {"MKT:INET*EX:Q", "EX", "Q"},
        {"MKT: INET *EX:Q", "MKT", "INET"},                  // blanks around a value
        {"mkt:INET", "MKT", ""},                             // letter case counts
        {"MKT:INET", "EX", ""},                              // missing
        {"Market:NSDQ*Contra:SMART:2", "Contra", "SMART:2"}, // colons in a value
        {"MKT*MKT:ARCX", "MKT", "ARCX"},                     // a part without ":" matches no key
        {"MKT:A*MKT:B", "MKT", "A"},                         // the first part wins
        {"", "MKT", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(routing::GetRouteValue(c.text, c.key), c.value) << c.text << " / " << c.key;
}

// The text before the first ";" gives from and exchange, the text after it market and contra. An
// EX of exactly "Q" makes the exchange "Nasdaq"; another value or no EX makes it "All". A later
// ";" belongs to the value, so "Contra:A:B;C" gives "A:B;C".
TEST(RouteText, RulesReadFromHeadAndTail) {
    const struct {
        const char* text;
        const char* from;
        const char* exchange;
        const char* market;
        const char* contra;
    } cases[] = {
        {"MKT:INET*EX:Q;Market:NSDQ*Contra:INET", "INET", "Nasdaq", "NSDQ", "INET"},
        {"MKT:INET;Market:NSDQ*Contra:INET", "INET", "All", "NSDQ", "INET"},      // no EX
        {"MKT:INET*EX:N;Market:NSDQ*Contra:INET", "INET", "All", "NSDQ", "INET"}, // other EX
        {"MKT:INET*EX:q;Market:NSDQ*Contra:INET", "INET", "All", "NSDQ", "INET"}, // only "Q"
        {"mkt:INET;Market:NSDQ*Contra:INET", "", "All", "NSDQ", "INET"},          // lower-case key
        {"MKT: ARCX ;Market: IEX *Contra: SMART ROUTE ", "ARCX", "All", "IEX", "SMART ROUTE"},
        {"MKT:ARCX;Market:EDGEA*Contra:A:B;C", "ARCX", "All", "EDGEA", "A:B;C"}, // first ";"
    };
    for (const auto& c : cases) {
        const routing::RouteRule rule = routing::ParseRouteText(c.text);
        EXPECT_EQ(rule.from, c.from) << c.text;
        EXPECT_EQ(rule.exchange, c.exchange) << c.text;
        EXPECT_EQ(rule.market, c.market) << c.text;
        EXPECT_EQ(rule.contra, c.contra) << c.text;
    }
    // To() joins market and contra with one blank.
    EXPECT_EQ(routing::ParseRouteText("MKT:IEX;Market:IEX*Contra:IEXG").To(), "IEX IEXG");
}

TEST(RouteText, ATextWithoutSemicolonIsAnError) {
    // Without a ";" there is no second half to read, and the parser throws instead of returning a
    // rule with empty fields. FAIL() is reached only when nothing was thrown.
    try {
        routing::ParseRouteText("MKT:INET*Market:NSDQ");
        FAIL() << "no error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 9);
    }
}

// The stored number is the position plus 100, so position 2 gives 102. The exchange is not among
// the values by name: a rule for All has four values, and one for Nasdaq has "Q" as a fifth.
TEST(RouteText, StoredRulesCountFrom100AndNasdaqAddsQ) {
    const routing::RouteRule all{"ARCX", "All", "NYSE", "ARCX"};
    const routing::RouteRule nasdaq{"INET", "Nasdaq", "IEX", "SMART ROUTE"};
    EXPECT_EQ(routing::StoredRuleValues(0, all), (QVariantList{100, "ARCX", "NYSE", "ARCX"}));
    EXPECT_EQ(routing::StoredRuleValues(2, nasdaq),
              (QVariantList{102, "INET", "IEX", "SMART ROUTE", "Q"}));
}

// Newly marked ids follow "I|", ids whose mark was taken away follow "D|", and "@" stands between
// the two halves even when both are empty. With 4 and 5 assigned, marking 7 and 9 and clearing 4
// gives "I|7|9|@D|4|". The ids come in the order of the marks, because the set of assigned ids has
// no order of its own.
TEST(GatewayChangeSet, InsertsAndRemovalsInListOrder) {
    using gateways::Mark;
    const QSet<QString> assigned{"4", "5"};
    const struct {
        QList<Mark> marks;
        const char* expected;
    } cases[] = {
        {{{"4", true}, {"5", true}, {"7", false}}, "@"},                        // none
        {{{"7", true}, {"4", true}, {"9", true}, {"5", true}}, "I|7|9|@"},      // inserts
        {{{"4", false}, {"5", true}}, "@D|4|"},                                 // removals
        {{{"4", false}, {"7", true}, {"5", true}, {"9", true}}, "I|7|9|@D|4|"}, // both
        {{}, "@"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gateways::ChangeSet(c.marks, assigned), c.expected);
    EXPECT_EQ(gateways::AssignmentMessage({}, {}), gateways::kNoChange);
}

TEST(GatewayChangeSet, TheSavedStateFollowsTheMarks) {
    using gateways::Mark;
    const QList<Mark> marks{{"4", false}, {"7", true}, {"5", true}};
    // An id assigned but not in the list stays assigned.
    const QSet<QString> saved = gateways::AfterSave(marks, {"4", "5", "8"});
    // From 4, 5 and 8, the cleared 4 goes and the marked 7 joins. Comparing the same marks with
    // this new state gives "@", so a second save would find nothing to change.
    EXPECT_EQ(saved, (QSet<QString>{"5", "7", "8"}));
    EXPECT_EQ(gateways::ChangeSet(marks, saved), "@");
}

// Red is the lowest byte, then green, then blue: 33023 is 255 + 128 * 256, which gives red 255,
// green 128 and blue 0.
TEST(FirmColors, BytesSplitAndPack) {
    const struct {
        int32_t color;
        int red, green, blue;
    } cases[] = {
        {0, 0, 0, 0},
        {33023, 255, 128, 0},
        {0xFFFFFF, 255, 255, 255},
        {65536, 0, 0, 1},
        {256 * 7 + 3, 3, 7, 0},
        {0x7F123456, 0x56, 0x34, 0x12}, // the fourth byte is not part of the colour
    };
    for (const auto& c : cases) {
        EXPECT_EQ(firmcolors::SplitColor(c.color), (firmcolors::Rgb{c.red, c.green, c.blue}))
            << c.color;
        // Packing gives back three bytes only, so a colour with something in its fourth byte
        // cannot make the round trip.
        if ((c.color & 0xFF000000) == 0) {
            EXPECT_EQ(firmcolors::PackColor(c.red, c.green, c.blue), c.color);
        }
    }
    EXPECT_EQ(firmcolors::PackColor(300, 256, 1000), 0xFFFFFF); // above 255 counts as 255
}

// No value and zero are different results: "0" gives 0, while blank text gives nothing. A number
// may be written as "12.0" or "1e2" as long as it is whole. Numbers above 255 give 255, even
// 99999999999, which does not fit a 32-bit int.
TEST(FirmColors, ComponentsAreWholeNumbersNotBelowZero) {
    const struct {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"12", 12},   {" 7 ", 7},           {"255", 255}, {"256", 255}, {"1e2", 100},
        {"12.0", 12}, {"99999999999", 255}, {"0", 0},     {"", {}},     {"   ", {}},
        {"12a", {}},  {"12.5", {}},         {"-1", {}},   {"abc", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(firmcolors::ComponentOf(c.text), c.value) << '"' << c.text << '"';
}

// An element is a host, then optionally "," with a port and "/" with a catalog; blanks around
// these parts are dropped. Without a port 1433 is used, and a given one must lie between 1 and
// 65535. A separator with nothing after it refuses the whole element instead of falling back to
// the default.
TEST(ChartingHosts, OnlyPlainHostsPortsAndCatalogsPass) {
    const struct {
        const char* element;
        const char* host; // nullptr: refused
        int port;
        const char* catalog;
    } cases[] = {
        {"chart1", "chart1", 1433, ""},
        {"10.1.2.3,1500", "10.1.2.3", 1500, ""},
        {" chart-2.example.net , 1500 / Charting_2 ", "chart-2.example.net", 1500, "Charting_2"},
        {"chart1/Hist", "chart1", 1433, "Hist"},
        {"", nullptr, 0, ""},
        {"chart1;Password=x", nullptr, 0, ""},
        {"chart 1", nullptr, 0, ""},
        {"chart1,0", nullptr, 0, ""},
        {"chart1,65536", nullptr, 0, ""},
        {"chart1,14x", nullptr, 0, ""},
        {"chart1,", nullptr, 0, ""},
        {"chart1/", nullptr, 0, ""},
        {"chart1/db\";x=1", nullptr, 0, ""},
        {"-chart", nullptr, 0, ""},
        {"a..b", nullptr, 0, ""},
    };
    for (const auto& c : cases) {
        const std::optional<ChartingHost> parsed = ParseChartingHost(c.element);
        // A refused element has no result to look into, so the loop goes on before the fields are
        // read.
        if (!c.host) {
            EXPECT_FALSE(parsed) << c.element;
            continue;
        }
        ASSERT_TRUE(parsed) << c.element;
        EXPECT_EQ(parsed->host, c.host);
        EXPECT_EQ(parsed->port, c.port);
        EXPECT_EQ(parsed->catalog, c.catalog);
    }
}

// Source, catalog, user and password are put in double quotes, and a quote inside is doubled:
// chart"user becomes "chart""user". A ";" in the password thus stays part of the value. The
// catalog passed in is used when the host has none of its own, as the second case shows with
// "Hist".
TEST(ChartingHosts, EveryValueIsQuotedIntoTheConnectionText) {
    const ChartingHost shared{"chart1", 1433, ""};
    EXPECT_EQ(ChartingConnectionString(shared, "Charting", "chart\"user", "p;w=\"x\""),
              "Provider=SQLOLEDB;Network Library=DBMSSOCN;Data Source=\"chart1,1433\";"
              "Initial Catalog=\"Charting\";User Id=\"chart\"\"user\";"
              "Password=\"p;w=\"\"x\"\"\";");
    const ChartingHost own{"10.0.0.9", 1500, "Hist"};
    EXPECT_TRUE(ChartingConnectionString(own, "Charting", "u", "")
                    .contains("Data Source=\"10.0.0.9,1500\";Initial Catalog=\"Hist\";"));
}

// Both fields are filled throughout, so the text shows which of them the event type picks. An
// unknown code, or a known one in lower case, gives empty text.
TEST(CorporateActionKinds, CodesCountWithTheirLetterCase) {
    CorporateAction action;
    action.NewSymbol = "NEW";
    action.Factor = "1.5";
    for (const char* code : {"SYM", "SYMD"}) {
        action.EventType = code;
        EXPECT_EQ(action.action(), "New Symbol: NEW");
    }
    for (const char* code : {"SPLT", "SPLR"}) {
        action.EventType = code;
        EXPECT_EQ(action.action(), "Split Factor: 1.5");
    }
    for (const char* code : {"splt", "sym", "DIV", ""}) {
        action.EventType = code;
        EXPECT_EQ(action.action(), "");
    }
}
