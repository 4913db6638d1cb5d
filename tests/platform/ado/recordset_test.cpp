/*
 * Checks how a disconnected recordset filters, sorts and moves over rows held on the client. The
 * fixture loads five rows through a real query, detaches them and closes the connection, so each
 * later step runs without the server. The tests then set a filter or sort and read the visible
 * rows back as short labels, which shows both which rows remain and their order.
 */
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

class ClientRecordset : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so without this
        // check the query would run on a fixture that failed to start.
        if (HasFatalFailure())
            return;
        rs = cn().execute(R"(select * from (values
            ('ABC',    'NY', 10, date '2026-03-02', 'Main'),
            ('abd',    'NY', 5,  date '2026-03-01', 'Main'),
            ('ABC  ',  'LA', 7,  date '2026-03-02', 'West'),
            ('XYZ',    'LA', 20, date '2026-03-03', null),
            ('Axe',    'NY', 7,  date '2026-03-01', 'O''Brien')
          ) as t("TraderID", "Branch", "Qty", "TradeDate", "Name"))");
        // Detaching has to come before the close, since the tests read these rows with the
        // connection gone.
        rs.disconnect();
        cn().close(); // the rows stay readable
    }

    // Walks the visible rows in their current order and leaves the recordset at EOF. Trimming
    // makes 'ABC  ' print as ABC, and the quantity tells it from the other one: ABC/7 against
    // ABC/10.
    QStringList traders() {
        QStringList out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            out << rs["traderid"].text().trimmed() + "/" + QString::number(rs["qty"].toInt());
        return out;
    }

    Recordset rs;
};

} // namespace

TEST_F(ClientRecordset, FiltersAsTheConsoleWritesThem) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    // Text compares without regard to case or trailing blanks, so 'abc' finds both 'ABC' and 'ABC
    // '. Dates read month first: 3/1/2026 matches 2026-03-01.
    const std::vector<Case> cases = {
        {"TraderID='abc'", {"ABC/10", "ABC/7"}},
        {"TraderID='ABC' AND Branch='NY'", {"ABC/10"}},
        {"Qty > 5 AND Qty <= 10", {"ABC/10", "ABC/7", "Axe/7"}},
        {"TraderID LIKE 'A*'", {"ABC/10", "abd/5", "ABC/7", "Axe/7"}},
        {"TraderID LIKE '%b%' AND NOT Qty = 5", {}}, // NOT is only part of NOT LIKE
        {"TraderID NOT LIKE 'a%'", {"XYZ/20"}},
        {"(Branch = 'LA' OR Qty = 5) AND TradeDate >= #3/2/2026#", {"ABC/7", "XYZ/20"}},
        {"TradeDate='3/1/2026'", {"abd/5", "Axe/7"}},
        {"Name = NULL", {"XYZ/20"}},
        {"Name <> NULL AND Name <> 'main'", {"ABC/7", "Axe/7"}},
        {"Name = 'O''Brien'", {"Axe/7"}},
        {"[Qty] = '7'", {"ABC/7", "Axe/7"}},
        {"", {"ABC/10", "abd/5", "ABC/7", "XYZ/20", "Axe/7"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        try {
            rs.setFilter(c.filter);
        } catch (const qb::RuntimeError& e) {
            // A refusal passes only for a case that expects no rows.
            EXPECT_TRUE(c.expected.isEmpty()) << e.description().toStdString();
            continue;
        }
        EXPECT_EQ(traders(), c.expected);
        EXPECT_EQ(rs.recordCount(), c.expected.size());
    }
}

TEST_F(ClientRecordset, AMalformedFilterIsRefusedAndTheOldOneStays) {
    rs.setFilter("Branch = 'LA'");
    for (const char* bad : {"TraderID='O'Brien'", "Nope = 1", "Qty = 'many'", "Qty >",
                            "TradeDate = #soon#", "(Qty = 1", "Qty < NULL"}) {
        SCOPED_TRACE(bad);
        try {
            rs.setFilter(bad);
            ADD_FAILURE() << "accepted";
        } catch (const qb::RuntimeError& e) {
            EXPECT_EQ(e.number(), err::InvalidArgument);
        }
    }
    // The two LA rows, ABC/7 and XYZ/20, are still the visible ones.
    EXPECT_EQ(rs.filter(), "Branch = 'LA'");
    EXPECT_EQ(rs.recordCount(), 2);
}

TEST_F(ClientRecordset, SortsAndMovesWithinTheFilteredRows) {
    rs.setSort("Qty DESC, [TraderID] ASC");
    EXPECT_EQ(traders(), (QStringList{"XYZ/20", "ABC/10", "ABC/7", "Axe/7", "abd/5"}));
    rs.setSort("Name");
    rs.moveFirst();
    EXPECT_TRUE(rs["name"].isNull()) << "NULL sorts first";

    rs.setFilter("Branch = 'NY'");
    // abd and Axe share March 1, so the second key decides: 5 before 7.
    rs.setSort("TradeDate DESC, Qty");
    EXPECT_EQ(traders(), (QStringList{"ABC/10", "abd/5", "Axe/7"}));
    EXPECT_EQ(rs.recordCount(), 3);

    rs.moveLast();
    EXPECT_EQ(rs.absolutePosition(), 3);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), adPosEOF);
    try {
        rs.moveNext();
        ADD_FAILURE() << "moved past EOF";
    } catch (const qb::RuntimeError& e) {
        EXPECT_EQ(e.number(), err::NoCurrentRecord);
    }
    rs.moveFirst();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());

    rs.setFilter("Qty > 100");
    EXPECT_TRUE(rs.bof() && rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    // An unknown column is refused even when the filter leaves no rows to sort.
    EXPECT_THROW(rs.setSort("Missing"), qb::RuntimeError);
    rs.close();
    EXPECT_THROW(rs.eof(), qb::RuntimeError);
}
