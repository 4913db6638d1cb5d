// The error and violation positions and the two overnight windows.
#include "ListReportsFixture.h"
#include "qb/frmErrViolationPositions.h"
#include "qb/frmOvernightSymbol.h"
#include "qb/frmOvernightTrader.h"
#include "qbtest/Operations.h"

#include <QLabel>

using namespace qb;

class ErrViolationTest : public ListReportsTest {
protected:
    // The mark is a QVariant so that a test can store a null one. The account is stored with a
    // blank on either side, and the copied text is expected to show it trimmed.
    void position(const QString& trader, const QString& symbol, int quantity, double price,
                  const QVariant& kind, double pandl) {
        db().exec("insert into tblOpenPositions (openTrader, openSymbol, quantity, price, "
                  "ErrorViolation, oldacct, PandL) values (?, ?, ?, ?, ?, ' 3QB1 ', ?)",
                  {trader, symbol, quantity, price, kind, pandl});
    }
};

// The column widths are 14, 12, 12, 12, 14, 14 and 18, together 96.
const QString kErrHeading = "Account #     Trader      Symbol      Action      Shares        "
                            "Price         P/L               ";

// The rows are inserted as B, V, E but expected as E, V, B, so the order comes from the sets and
// not from the table. The sign of the quantity becomes the action: -1500 shows as SELL 1,500.
// Prices carry four decimals, P/L two with a thousands separator.
TEST_F(ErrViolationTest, TheThreeSetsInOrderWithTheirFormats) {
    position("BOB", "IBM", -1500, 12.3, "B", 0.5);
    position("ZED", "GE", 200, 1, "V", -1234.5);
    position("ALICE", "MSFT", 10, 400, "E", 0);
    position("CAROL", "AAPL", 10, 400, QVariant(), 0); // no mark: not listed
    auto window = open<frmErrViolationPositions>();
    EXPECT_EQ(kErrHeading.size(), 96);
    EXPECT_EQ(press(window->cmdCopy),
              heading(kErrHeading) +
                  "3QB1          ALICE       MSFT        BUY         10            400.0000      "
                  "0.00              \r\n"
                  "3QB1          ZED         GE          BUY         200           1.0000        "
                  "-1,234.50         \r\n"
                  "3QB1          BOB         IBM         SELL        1,500         12.3000       "
                  "0.50              \r\n");
    EXPECT_EQ(window->windowTitle(), "Error and Violation Open Positions");
}

// The replacement procedure returns two cursors where the window reads three. Reaching for the
// third raises error 91, but the rows of the first two have been listed by then and stay.
TEST_F(ErrViolationTest, TwoSetsOnlyShowTheErrorBoxAfterTheirRows) {
    db().exec("create or replace function UAD_ErrorViolationOpenPositions_V2() returns setof "
              "refcursor language plpgsql as $$ declare a refcursor; b refcursor; begin "
              "open a for select 'X1' as oldacct, 'ALICE' as openTrader, 'MSFT' as Opensymbol, "
              "'BUY' as openAction, 1 as OpenShares, 1.0 as OpenPrice, 1.0 as openPandL; "
              "return next a; open b for select 'X2' as oldacct, 'BOB' as openTrader, 'IBM' as "
              "Opensymbol, 'SELL' as openAction, 2 as OpenShares, 2.0 as OpenPrice, "
              "-2.0 as openPandL; return next b; end $$");
    // The expectation is registered before the window opens, because the box comes up during the
    // load.
    dialogs.expect(errorBoxText(91, "Object variable or With block variable not set"));
    auto window = open<frmErrViolationPositions>();
    ASSERT_EQ(window->lvPositions->rowCount(), 2);
    EXPECT_EQ(window->lvPositions->text(1, 0), "X2");
    EXPECT_EQ(window->lvPositions->text(1, 6), "-2.00");
}

// ALICE and BOB are the administrator's traders, ZED is not.
class OvernightTest : public ListReportsTest {
protected:
    void SetUp() override {
        ListReportsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the inserts would go on against an unprepared database.
        if (HasFatalFailure())
            return;
        // The account of ALICE's IBM row is written "a1", unlike her other rows, to show that
        // matching between the lists respects case. ZED's row must never be listed.
        db().exec(
            "insert into tblOvernightPositions (NewAcct, oldacct, action, Stock, shares, price, "
            "TraderId) values "
            "('A1', 'o1', 'B', 'MSFT', 100, 10.5, 'ALICE'), ('A1', 'o1', 'S', 'MSFT', 5, 11, "
            "'ALICE'), ('a1', 'o1', 'B', 'IBM', 7, 1, 'ALICE'), ('A1', 'o1', 'B', 'GE', 1, 1, "
            "'ALICE'), ('B1', 'o2', 'B', 'IBM', 3, 2, 'BOB'), ('Z1', 'o9', 'B', 'IBM', 9, 9, "
            "'ZED')");
        // ALICE's MSFT buy of 100 shares is split here into 60 and 40 at another price, so one row
        // of the first table has two partners in this one. The old account differs as well, c1
        // against o1.
        db().exec("insert into tblCSSOvernightPositions (NewAcct, traderaccount, action, Symbol, "
                  "shares, quotebid, addname1, TraderId) values "
                  "('A1', 'c1', 'B', 'MSFT', 60, 10.4, 'ALICE A', 'ALICE'), "
                  "('A1', 'c1', 'B', 'IBM', 7, 1, 'ALICE A', 'ALICE'), "
                  "('A1', 'c1', 'B', 'MSFT', 40, 10.4, 'ALICE A', 'ALICE'), "
                  "('B1', 'c2', 'B', 'IBM', 3, 2, 'BOB B', 'BOB'), "
                  "('Z1', 'c9', 'B', 'IBM', 9, 9, 'ZED Z', 'ZED')");
    }
    void refresh(OvernightWindow& window) {
        QTest::mouseClick(window.cmdRefresh, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
};

// The widths are 14, 14, 12, 12, 18, 18 and 34, together 122. The two headings differ only in the
// last caption.
const QString kOurHeading = "New Acct #    Old Acct #    Action      Stock       Shares            "
                            "Price             Trader ID                         ";
const QString kCSSHeading = "New Acct #    Old Acct #    Action      Stock       Shares            "
                            "Price             Trader Name                       ";

TEST_F(OvernightTest, BothListsRefreshedTogetherOfTheTraderNowInTheCriteria) {
    CriteriaStandIn::current().txtTrader = "BOB";
    auto window = open<frmOvernightTrader>();
    // Opening the window runs no query: BOB has a position that would otherwise be listed. The
    // column widths are not set yet either, so the captions are copied without padding.
    EXPECT_EQ(window->lvOurData->rowCount(), 0);
    EXPECT_EQ(press(window->cmdCopyOurData),
              heading("New Acct #Old Acct #ActionStockSharesPriceTrader ID"));

    // The trader is read at the refresh and not at opening, and lower case is accepted.
    CriteriaStandIn::current().txtTrader = "alice";
    refresh(*window);
    EXPECT_EQ(kOurHeading.size(), 122);
    EXPECT_EQ(press(window->cmdCopyCSSData),
              heading(kCSSHeading) +
                  "A1            c1            B           IBM         7                 "
                  "1                 ALICE A                           \r\n"
                  "A1            c1            B           MSFT        60                "
                  "10.4              ALICE A                           \r\n"
                  "A1            c1            B           MSFT        40                "
                  "10.4              ALICE A                           \r\n");
    EXPECT_EQ(window->lvOurData->rowCount(), 4);
    EXPECT_TRUE(press(window->cmdCopyOurData).startsWith(heading(kOurHeading)));
    EXPECT_EQ(MousePointer(), vbDefault);
}

// Rows match on account, action and stock. Shares, price and old account do not count: the buy of
// 100 MSFT at 10.5 under o1 matches those of 60 and 40 at 10.4 under c1.
TEST_F(OvernightTest, AClickSelectsExactlyTheMatchingRowsOfTheOtherList) {
    CriteriaStandIn::current().txtTrader = "ALICE";
    auto window = open<frmOvernightTrader>();
    refresh(*window);
    ReportList* ours = window->lvOurData; // A1 B GE, A1 B MSFT, A1 S MSFT, a1 B IBM
    ReportList* css = window->lvCSSData;  // A1 B IBM, A1 B MSFT, A1 B MSFT
    ASSERT_EQ(ours->text(1, 3), "MSFT");
    struct Case {
        ReportList* clicked;
        int row;
        QList<int> selected;
    };
    const Case cases[] = {
        {ours, 1, {1, 2}}, // both MSFT buys
        {ours, 2, {}},     // the sale matches no buy
        {ours, 3, {}},     // "a1" is not "A1"
        {css, 0, {}},      // IBM of A1: ours holds it under a1
        {css, 2, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked->objectName().toStdString() + " row " + std::to_string(c.row));
        ReportList* other = c.clicked == ours ? css : ours;
        // Without this earlier selection, the cases that expect no selected rows would pass even
        // if a click never cleared the other list.
        other->selectRow(0); // a selection left from before
        click(c.clicked, c.row);
        EXPECT_EQ(other->selectedRows(), c.selected);
        // The clicked list keeps just the clicked row; the matching must not echo back and change
        // it.
        EXPECT_EQ(c.clicked->selectedRows(), QList<int>{c.row});
    }
}

// IBM is held by ALICE, BOB and ZED in both tables. Two rows in each list show that both
// procedures leave out ZED, who is not one of the administrator's traders.
TEST_F(OvernightTest, TheSymbolWindowGivesBothProceduresTheAdministrator) {
    CriteriaStandIn::current().txtSymbol = "IBM";
    auto window = open<frmOvernightSymbol>();
    refresh(*window);
    EXPECT_EQ(window->lvOurData->rowCount(), 2);
    ASSERT_EQ(window->lvCSSData->rowCount(), 2);
    EXPECT_EQ(window->lvCSSData->text(0, 1), "c1");
    EXPECT_EQ(window->lvCSSData->text(1, 6), "BOB B");
}

TEST_F(OvernightTest, AFailingQueryLeavesBothListsEmpty) {
    CriteriaStandIn::current().txtTrader = "ALICE";
    auto window = open<frmOvernightTrader>();
    // The first refresh fills both lists, so their being empty at the end means that the second
    // one cleared them.
    refresh(*window);
    // Only the CSS procedure is dropped. The other query could still succeed, yet its list has to
    // end up empty too, so that the two never show different states.
    db().exec("drop function UAD_Overnight_Stock_trader_CSS_V2");
    dialogs.answer();
    refresh(*window);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(window->lvOurData->rowCount(), 0);
    EXPECT_EQ(window->lvCSSData->rowCount(), 0);
}

TEST_F(OvernightTest, RefusedCriteriaQueryNothing) {
    struct Case {
        bool symbolWindow;
        const char* value;
        const char* text;
        const char* title;
    };
    // A blank trader counts as none. ZED has positions but is not permitted, and the answer does
    // not tell that apart from an unknown name. An empty title means that the title is not
    // checked.
    const Case cases[] = {
        {false, " ", "Please specify trader prior to accessing this report", ""},
        {false, "ZED", "Unknown or unpermissioned user", "Quellborne Trading"},
        {true, "", "Please specify symbol prior to accessing this report", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The criterion that is not under test gets a valid value, so the refusal can only come
        // from the other one.
        CriteriaStandIn::current().txtTrader = c.symbolWindow ? "ALICE" : c.value;
        CriteriaStandIn::current().txtSymbol = c.symbolWindow ? c.value : "IBM";
        std::unique_ptr<OvernightWindow> window;
        if (c.symbolWindow)
            window = open<frmOvernightSymbol>();
        else
            window = open<frmOvernightTrader>();
        dialogs.expect(c.text);
        QTest::mouseClick(window->cmdRefresh, Qt::LeftButton);
        // This is checked straight after the click, without waiting: the refusal comes before a
        // load is started, not after one has finished.
        EXPECT_FALSE(window->load().isRunning());
        if (*c.title) {
            EXPECT_EQ(dialogs.boxes().back().title, c.title);
        }
    }
}
