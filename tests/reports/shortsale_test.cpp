/*
 * Checks the short sale report for date ranges that fall in the recent data, in the historic data
 * or across both. The helpers build the inserts and the expected text from the same day, share
 * count and amount, so a case only names its range and the rows it should show. The expected
 * totals cover both parts of a split range.
 */
#include "TextReportFixture.h"
#include "qb/frmShortSalePulls.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

const QString kShortSaleHeading =
    "Trader Symbol    PNL  ShortPrice CoverPrice Shares  ShortSaleTime      \r\n" +
    QString(71, '-') + "\r\n";
const QString kRule = QString(73, '-') + "\r\n";

QString violation(QDate day, int shares, double pnl) {
    return QString("insert into tblShortSaleViolations (TraderID, Symbol, ShortSaleTime, Shares, "
                   "PNL, ShortPrice, CoverPrice) values ('BOB', 'XYZ', '%1 14:05:09', %2, %3, "
                   "12.5, 12.75)")
        .arg(day.toString(Qt::ISODate))
        .arg(shares)
        .arg(pnl, 0, 'f', 2);
}

QString line(QDate day, int shares, const QString& pnl) {
    return "BOB    XYZ    " + pnl.rightJustified(8) + "     12.50     12.75" +
           QString::number(shares).rightJustified(8) + "   " + day.toString("MM/dd/yy") +
           " 14:05:09\r\n";
}

// The blanks skip the trader and symbol columns (14) and the two prices (20), which puts the sums
// under PNL and Shares.
QString totals(const QString& pnl, const QString& shares) {
    return kRule + QString(14, ' ') + pnl.rightJustified(8) + QString(20, ' ') +
           shares.rightJustified(8) + "\r\n";
}

} // namespace

class ShortSaleTest : public TextReportTest {};

// A recent range without rows gives an empty text, whereas a historic or split range without rows
// still prints the rule and zero totals. Split ranges list the historic rows first and add up both
// parts: -12,345.67 + 20.00 = -12,325.67 and 1,000 + 500 = 1,500.
TEST_F(ShortSaleTest, EachOutcome) {
    const QDate old = daysBack(10), recent = today();
    historic(violation(old, 1000, -12345.67));
    db().exec(violation(recent, 500, 20));
    db().exec(violation(daysBack(5), 700, 1)); // recent copy, outside every part
    struct Case {
        const char* name;
        QDate start, end;
        QString text;
    };
    const Case cases[] = {
        {"recent, no rows", daysBack(3), daysBack(2), ""},
        {"recent, rows", daysBack(3), today(),
         kShortSaleHeading + line(recent, 500, "20.00") + totals("20.00", "500")},
        {"historic, no rows", daysBack(9), daysBack(4), totals("0.00", "0")},
        {"historic, rows", daysBack(10), daysBack(4),
         kShortSaleHeading + line(old, 1000, "-12,345.67") + totals("-12,345.67", "1,000")},
        {"split, both", daysBack(10), today(),
         kShortSaleHeading + line(old, 1000, "-12,345.67") + line(recent, 500, "20.00") +
             totals("-12,325.67", "1,500")},
        {"split, empty historic part", daysBack(9), today(),
         kShortSaleHeading + line(recent, 500, "20.00") + totals("20.00", "500")},
        {"split, nothing", daysBack(9), daysBack(2), totals("0.00", "0")},
    };
    for (const Case& c : cases) {
        criteria("BOB", c.start, c.end);
        frmShortSalePulls window(qbtest::TestSession());
        EXPECT_TRUE(boxShown(window)) << c.name;
        EXPECT_EQ(text(window), c.text) << c.name;
    }
}

TEST_F(ShortSaleTest, AnErrorInTheRecentPartShowsNothing) {
    // The historic part has a row and could be shown alone, but a report missing its recent part
    // would mislead, so nothing appears.
    historic(violation(daysBack(10), 1000, 1));
    db().exec("drop function UA_GetShortSaleViolations");
    criteria("BOB", daysBack(10), today());
    dialogs.answer();
    frmShortSalePulls window(qbtest::TestSession());
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_FALSE(boxShown(window));
    EXPECT_EQ(window.windowTitle(), "Short Sale Pulls");
}
