/*
 * Pins the exact text of the messages built from a TradeReport: the manual and away reports for
 * the executor and the notice of an added trade, along with the table that turns an action into
 * side, kind and label. The fields are separated by "|" and a message ends with "@", so a field
 * moved or dropped changes its meaning for the reader.
 */
#include "qb/TradeMessages.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

TradeReport manualBuy() {
    // By position: trader, symbol, quantity, side, price, market, broker, liquidity, kind, report
    // id.
    return {"T1", "ABC", "100", "B", "12.5", "NONE", "XYZ", "A", "x", 77};
}

} // namespace

TEST(TradeMessages, ManualReportAndNotice) {
    EXPECT_EQ(ManualExecutionReport(manualBuy()).value(),
              "E|0|0|T1|ABC|100|B|12.5|NONE|XYZ|A|300|Y|x|M|77|@\r\n");
    // The notice puts the side before the quantity, the reverse of the report, repeats the trader
    // at its end and has no line end after the @.
    EXPECT_EQ(AddTradeNotice(manualBuy()).value(), "T1|%AT|ABC|B|100|12.5|NONE|XYZ|T1@");

    // Buy To Close of an option: side B, kind C, a blank as liquidity; report id 0 is sent.
    TradeReport option = manualBuy();
    option.symbol = "!ABC";
    option.liquidity = " ";
    option.kind = "C";
    option.rptid = 0;
    EXPECT_EQ(ManualExecutionReport(option).value(),
              "E|0|0|T1|!ABC|100|B|12.5|NONE|XYZ| |300|Y|C|M|0|@\r\n");
}

TEST(TradeMessages, AwayReportHasAnEmptyFieldAfterTheLiquidity) {
    // The kind given here does not reach the line: an away report sends x in its place.
    const TradeReport away{"T1", "ABC", "100", "B", "12.5", "AWAY", "XYZ", "R", "ignored", 57};
    EXPECT_EQ(AwayExecutionReport(away).value(),
              "E|0|0|T1|ABC|100|B|12.5|AWAY|XYZ|R||300|Y|x|M|57|@\r\n");
}

TEST(TradeMessages, ActionsAndTheirLabels) {
    // Code, side, kind and label for each action, in the order of kManualActions. An action added
    // there needs a row at the same place here, because one index runs over both.
    const char* expected[][4] = {{"B", "B", "x", " (Buy)"},   {"S", "S", "x", " (Sell)"},
                                 {"T", "T", "x", " (Short)"}, {"F", "B", "O", " (BO)"},
                                 {"C", "B", "C", " (BC)"},    {"G", "S", "O", " (SO)"},
                                 {"H", "S", "C", " (SC)"}};
    int i = 0;
    for (const TradeAction& action : kManualActions) {
        EXPECT_STREQ(action.code, expected[i][0]);
        EXPECT_STREQ(action.side, expected[i][1]);
        EXPECT_STREQ(action.kind, expected[i][2]);
        EXPECT_EQ(ActionLabel(action.code), expected[i][3]);
        ++i;
    }
    // E has a label although it is not among the manual actions; an unknown code gives an empty
    // label.
    EXPECT_EQ(ActionLabel("E"), " (Short Ex)");
    EXPECT_EQ(ActionLabel("Z"), "");
}
