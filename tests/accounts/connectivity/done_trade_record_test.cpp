// The executing-broker record: its copy and its widths.
#include "qb/DoneTradeRecord.h"

#include <gtest/gtest.h>

using qb::DoneTradeRecord;

// Checks that copying a record takes its text fields but not its row id, and that validating cuts
// long texts to their widths. Both work on plain records without a database.
TEST(DoneTradeRecord, CopyFromTakesEveryFieldButTheRowId) {
    DoneTradeRecord source;
    source.RowId = 7;
    // Each field holds its own name, so two fields swapped in the copy would be noticed.
    for (const auto& field : DoneTradeRecord::TextFields())
        source.*field.member = QString::fromLatin1(field.name);
    DoneTradeRecord stored;
    stored.RowId = 70000; // beyond 16 bits
    stored.CopyFrom(source);
    EXPECT_EQ(stored.RowId, 70000);
    for (const auto& field : DoneTradeRecord::TextFields())
        EXPECT_EQ(stored.*field.member, QString::fromLatin1(field.name)) << field.name;
}

TEST(DoneTradeRecord, ValidateFieldsCutsToTheParameterWidths) {
    DoneTradeRecord r;
    r.RowId = 3;
    // Some texts are too long and some are not: ten characters are cut to eight here, while the
    // three of DTCNumber stay as they are.
    r.TraderId = "ABCDEFGHIJ";
    r.Acronym = "ABCDE";
    r.ClearingAcronym = "ABCDEF";
    r.BrokerAccount = QString(12, '1');
    r.BrokerContact = QString(55, 'c');
    r.BrokerEmail = QString(12, 'e');
    r.DTCNumber = "123";
    r.Form150 = QString(20, 'f');
    r.Active = "YES";
    r.ValidateFields();
    EXPECT_EQ(r.TraderId, "ABCDEFGH");
    EXPECT_EQ(r.Acronym, "ABCD");
    EXPECT_EQ(r.ClearingAcronym, "ABCDE");
    EXPECT_EQ(r.BrokerAccount, QString(10, '1'));
    EXPECT_EQ(r.BrokerContact, QString(50, 'c'));
    EXPECT_EQ(r.BrokerEmail, QString(12, 'e')); // shorter: no blanks added
    EXPECT_EQ(r.DTCNumber, "123");
    EXPECT_EQ(r.Form150, QString(20, 'f'));
    EXPECT_EQ(r.Active, "Y");
    EXPECT_EQ(r.RowId, 3);
    EXPECT_EQ(DoneTradeRecord::WidthOf(&DoneTradeRecord::BrokerEmail), 50);
}
