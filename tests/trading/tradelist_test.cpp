// The trade and order list window: its layout per mode and rights, sorting,
// checks and selection, resizing, and the trade and ticket loading.
#include "TradeListFixture.h"
#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Heap.h"
#include "qb/RowsModel.h"
#include "qb/ServiceBoxes.h"
#include "qb/frmPleaseWait.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/NextRun.h"
#include "qbtest/Operations.h"
#include "qbtest/RememberingWindows.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QAbstractProxyModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>

using namespace qb;

namespace {

// Converts pixels to twips at 15 to the pixel, which is 1440 to the inch at 96 dpi. A button at x
// = 632 gives 9480, the unit used for the expected positions below.
int leftTwips(const QWidget* w) {
    return w->x() * 15;
}

// Splits at CRLF and drops the empty piece after a final line end, so "a\r\nb\r\n" gives two lines
// and an empty text gives none. Empty lines in the middle are kept and counted.
QStringList lines(const QString& text) {
    QStringList all = text.split("\r\n");
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

// Clicks the middle of a header section, well away from the edges where a press would start a
// resize. The viewport position already allows for horizontal scrolling: a section at 100 that is
// 60 wide is clicked at 130.
void clickHeader(frmTradeList& list, int column) {
    QHeaderView* header = list.lvTrades->header();
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

} // namespace

TEST_F(TradeListTest, LayoutPerModeWithAndWithoutRights) {
    // One expected layout. closeLeft is in twips, and the button names may stand in any order
    // because both sides are sorted before they are compared.
    struct Case {
        ReportMode mode;
        bool rights;
        const char* caption;
        int columns;
        int sortColumn;
        QStringList shown;   // buttons shown
        QStringList enabled; // of those, enabled
        int closeLeft;
    } cases[] = {
        {ReportMode::Trades(),
         true,
         "Trades Report",
         33,
         11,
         {"cmdPrint", "cmdCopy", "cmdBreak", "cmdMove", "cmdClose"},
         {"cmdPrint", "cmdCopy", "cmdBreak", "cmdMove", "cmdClose"},
         9480},
        {ReportMode::AwayTrades(),
         false,
         "Away Trades Report",
         33,
         11,
         {"cmdPrint", "cmdCopy", "cmdBreak", "cmdMove", "cmdClose"},
         {"cmdPrint", "cmdCopy", "cmdClose"},
         9480},
        {ReportMode::Tickets(),
         true,
         "Tickets Report",
         30,
         13,
         {"cmdPrint", "cmdCopy", "cmdCancelOrder", "cmdKillOrder", "cmdClose"},
         {"cmdPrint", "cmdCopy", "cmdCancelOrder", "cmdKillOrder", "cmdClose"},
         9480},
        {ReportMode::PendingOrders(),
         false,
         "Tickets Report",
         30,
         13,
         {"cmdPrint", "cmdCopy", "cmdCancelOrder", "cmdCancelDisplayedOrders", "cmdKillOrder",
          "cmdKillDisplayedOrders", "cmdClose"},
         {"cmdPrint", "cmdCopy", "cmdCancelOrder", "cmdCancelDisplayedOrders", "cmdClose"},
         14040},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Rights granted for an earlier case would otherwise carry over. The first case grants
        // cmdBreak and cmdMove, and the second expects both disabled.
        db().exec("delete from UA2_UserObject");
        if (c.rights)
            grant({"cmdBreak", "cmdMove", "cmdKillOrder"});
        frmTradeList& list = openList(c.mode);
        EXPECT_EQ(list.windowTitle(), c.caption);
        EXPECT_EQ(list.model()->columnCount(), c.columns);
        EXPECT_EQ(list.lvTrades->header()->sortIndicatorSection(), c.sortColumn);
        EXPECT_EQ(list.model()->title(c.sortColumn), "DateTime");
        QStringList shown, enabled;
        for (QPushButton* b : list.findChildren<QPushButton*>()) {
            // findChildren also goes into nested widgets, so only direct children of the window
            // count. isHidden asks for the button's own state, which does not depend on the window
            // being on screen.
            if (b->parent() != &list || b->isHidden())
                continue;
            shown.append(b->objectName());
            if (b->isEnabled())
                enabled.append(b->objectName());
        }
        shown.sort();
        enabled.sort();
        QStringList wantShown = c.shown, wantEnabled = c.enabled;
        wantShown.sort();
        wantEnabled.sort();
        EXPECT_EQ(shown, wantShown);
        EXPECT_EQ(enabled, wantEnabled);
        EXPECT_EQ(leftTwips(list.cmdClose), c.closeLeft);
        // Label2 belongs to the ticket modes and is hidden for trades.
        EXPECT_EQ(list.Label2->isHidden(), c.mode.bTrade);
        EXPECT_EQ(list.Label8->text(), "0 records");
        // Trades hide columns 21 to 27, seven of their 33. The ticket modes hide none of their 30.
        for (int column = 0; column < list.model()->columnCount(); ++column)
            EXPECT_EQ(list.lvTrades->header()->isSectionHidden(column),
                      c.mode.bTrade && column >= 21 && column <= 27)
                << column;
        // With the two extra buttons for displayed orders, Kill takes the place that Close has in
        // the other modes, and Close moves right to 14040.
        if (c.mode.bPending) {
            EXPECT_EQ(leftTwips(list.cmdKillOrder), 9480);
            EXPECT_EQ(leftTwips(list.cmdCancelDisplayedOrders), 7080);
        }
        // The window has to be deleted before the next case opens the same form in another mode.
        list.close();
        qbtest::FlushDeletes();
    }
}

TEST_F(TradeListTest, SortsByTimeFirstAndFlipsOnASecondClick) {
    trade("ALICE", at(kToday, 10), 100, 20, "MSFT");
    trade("BOB", at(kToday, 9), 200, 20, "AAPL");
    trade("ALICE", at(kToday, 11), 300, 20, "IBM");
    frmTradeList& list = openList(ReportMode::Trades());
    list.show();
    // Reads through the view's model, so the texts come in the order shown on screen and not in
    // the order loaded.
    const auto column = [&list](int c) {
        QStringList texts;
        const QAbstractItemModel* shown = list.lvTrades->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            texts.append(shown->index(r, c).data().toString());
        return texts;
    };
    EXPECT_EQ(column(listcolumns::Symbol), (QStringList{"AAPL", "MSFT", "IBM"})); // by DateTime
    // The list already sorts by DateTime ascending, so the first click on that header turns the
    // order round: 11, 10 and 9 o'clock.
    clickHeader(list, tradecolumns::DateTime);
    EXPECT_EQ(column(listcolumns::Symbol), (QStringList{"IBM", "MSFT", "AAPL"}));
    clickHeader(list, tradecolumns::DateTime);
    EXPECT_EQ(column(listcolumns::Symbol), (QStringList{"AAPL", "MSFT", "IBM"}));
    // Leaves DateTime descending on purpose. If the direction carried over to the next column,
    // Symbol would come out as MSFT, IBM, AAPL.
    clickHeader(list, tradecolumns::DateTime);
    clickHeader(list, listcolumns::Symbol); // another column starts ascending
    EXPECT_EQ(column(listcolumns::Symbol), (QStringList{"AAPL", "IBM", "MSFT"}));
    EXPECT_EQ(list.sortOrder(), Qt::AscendingOrder);
}

TEST_F(TradeListTest, SelectionFollowsTheChecksAfterMouseUp) {
    for (int hour = 9; hour < 12; ++hour)
        trade("ALICE", at(kToday, hour));
    frmTradeList& list = openList(ReportMode::Trades());
    list.show();
    // The cell's rectangle is needed for the click below, so the window must be on screen and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.model()->setChecked(0, true);
    list.model()->setChecked(2, true);
    // The index counts from 1: checking row 2 gives 3, and the later click on row 1 gives 2.
    EXPECT_EQ(list.iLastItemIndex, 3);
    // Clicking row 1 (unchecked) selects it; at mouse-up the checks win.
    const auto* shown = qobject_cast<QAbstractProxyModel*>(list.lvTrades->model());
    // The trades were added in time order, so row 1 of the view is also row 1 of the model. The
    // click goes to column 3 and selects the row without checking it.
    const QRect second = list.lvTrades->visualRect(shown->index(1, 3));
    QTest::mouseClick(list.lvTrades->viewport(), Qt::LeftButton, {}, second.center());
    QList<int> selected;
    for (const QModelIndex& index : list.lvTrades->selectionModel()->selectedRows())
        selected.append(shown->mapToSource(index).row());
    // selectedRows promises no particular order.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (QList<int>{0, 2}));
    EXPECT_EQ(list.iLastItemIndex, 2);
}

TEST_F(TradeListTest, EnlargingMovesButtonsDownAndGrowsTheList) {
    frmTradeList& list = openList(ReportMode::Tickets());
    list.show();
    const int listHeight = list.lvTrades->height();
    const QPoint close = list.cmdClose->pos();
    const QPoint count = list.Label8->pos();
    list.resize(list.width(), list.height() + 40);
    EXPECT_EQ(list.lvTrades->height(), listHeight + 40);
    EXPECT_EQ(list.cmdClose->pos(), close + QPoint(0, 40));
    EXPECT_EQ(list.Label8->pos(), count + QPoint(0, 40));
    // Minimizing and restoring also changes the window's state and size. The buttons must end up
    // 40 pixels lower, not be moved a second time.
    list.showMinimized();
    list.showNormal();
    EXPECT_EQ(list.cmdClose->pos(), close + QPoint(0, 40));
}

TEST_F(TradeListTest, TradesOfTheUsersOrTheirBrokersWithTextsCopyLinesAndTotals) {
    // Price 0.5 and a share count above a million show the padding, the grouping and the four
    // decimals of the texts below.
    trade("ALICE", at(kToday, 9, 30, 5), 1234567, 0.5, "ABC");
    trade("OUTX", at(kToday, 10), 12, 20.5, "MSFT", "BOB"); // through BOB: shown
    trade("ZED", at(kToday, 11), 500, 20.5, "MSFT");        // another office: skipped
    db().exec("update tblExecutions set ExecBroker = 'GSCO', LiquidityFlag = ' ADD ' "
              "where TraderID = 'ALICE'");
    frmTradeList& list = openList(ReportMode::Trades());
    EXPECT_EQ(list.Label8->text(), "2 records");
    // The total covers the shown trades only: 1,234,567 + 12 = 1,234,579. ZED's 500 are left out.
    EXPECT_EQ(list.lblExec->text(), "1,234,579");
    ASSERT_EQ(list.model()->rowCount(), 2);
    const QStringList first = rowTexts(list, 0);
    // Numbers are padded on the left to a fixed width. The price fills twelve characters here,
    // while the share count is longer than its eight and stands unpadded.
    EXPECT_EQ(first.mid(0, 12),
              (QStringList{"ALICE", "", "0", "N", "A01", "EQ", "ABC", "B", "1,234,567",
                           "      0.5000", "0.00", "2026-03-11 09:30:05"}));
    EXPECT_EQ(first[13], "NSDQ"); // MMID cut to four
    EXPECT_EQ(first[15], "       77");
    EXPECT_EQ(first[18], "QBTR");
    EXPECT_EQ(first[20], "N/A");
    EXPECT_EQ(first[28], "GSCO");
    EXPECT_EQ(first[29], "N/A");
    EXPECT_EQ(first[30], "ADD");
    const QStringList second = rowTexts(list, 1);
    EXPECT_EQ(second[0], "OUTX");
    EXPECT_EQ(second[1], "BOB");
    // Two digits are filled up to eight characters.
    EXPECT_EQ(second[8], "      12");
    EXPECT_EQ(second[18], ""); // no account record: no firm
    // The tooltip carries the same number as column 15 without the padding.
    EXPECT_EQ(list.model()->toolTip(0), "77");
    const QStringList copy = lines(list.rtfTradesText());
    ASSERT_EQ(copy.size(), 2);
    // A copied line has 26 fields against the list's 33 columns.
    EXPECT_EQ(copy[0].split('\t').size(), 26);
    // The copy is meant for other programs to read as plain values: no padding, no grouping in the
    // share count, and a two-digit year. The blank after the N is kept, though the list shows the
    // bare letter.
    EXPECT_EQ(copy[0].split('\t').mid(0, 12),
              (QStringList{"ALICE", "", "0", "N ", "A01", "EQ", "ABC", "B", "1234567", "0.5000",
                           "0.00", "03/11/26 09:30:05"}));
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Opened while the trader list still loads (as just after the login): the
// rows are kept for the administrator's traders once it is in.
TEST_F(TradeListTest, OpenedWhileTheTraderListLoadsItShowsTheRowsOnceTheListIsIn) {
    trade("ALICE", at(kToday, 9, 30, 5));
    trade("ZED", at(kToday, 11)); // another office: skipped
    Session& session = qbtest::TestSession();
    // Emptying the traders and holding their load puts the session in the state it has just after
    // the login. The hold must stand before the load starts, or the list could be in before the
    // window opens.
    session.traders = {};
    TraderListHold hold(db());
    StartLoadingTraderList(session, session.cnCurrent.twin(), &ShowListReports);
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    // Opened directly, because the window has to be looked at while it is still waiting for the
    // trader list.
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    ASSERT_TRUE(list_);
    EXPECT_FALSE(list_->cmdPrint->isEnabled()); // Print waits for the load
    hold.release();
    // Covers both steps, the trader list and the rows that wait for it.
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(list_);
    // ZED's trade is dropped, which shows that the rows were measured against the list that came
    // in late.
    ASSERT_EQ(list_->model()->rowCount(), 1);
    EXPECT_EQ(rowTexts(*list_, 0).at(0), "ALICE");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TradeListTest, AForbiddenNullStopsTheLoadKeepingTheRowsBeforeIt) {
    // The table normally refuses a null Symbol, so the rule is lifted before the row is inserted.
    db().exec("alter table tblExecutions alter column Symbol drop not null");
    trade("ALICE", at(kToday, 9));
    trade("BOB", at(kToday, 10));
    db().exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
              "ExecTime) values (1, 5, 1, 'ALICE', null, 'B', ?)",
              {at(kToday, 11)});
    // The box appears while the list loads, so it has to be expected before the window is opened.
    dialogs.expect(errorBoxText(94, "Invalid use of Null"));
    frmTradeList& list = openList(ReportMode::Trades());
    // The row with the null is the latest of the three, so the two before it have been added by
    // then. The counts and the copy text are filled only by a load that reaches its end, and they
    // stay empty here.
    EXPECT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(list.Label8->text(), "");
    EXPECT_EQ(list.lblExec->text(), "");
    EXPECT_EQ(list.rtfTradesText(), "");
}

TEST_F(TradeListTest, ASplitRangeReadsHistoricRowsFirstWithTheShortTimeForm) {
    // The range runs from 6 March to today, 11 March, so it covers past days as well as the
    // current one.
    criteria().startDate = kToday.addDays(-5);
    trade("ALICE", at(kToday, 9, 15), 100);
    trade("ALICE", at(kToday.addDays(-5), 9, 0), 200);
    // The last second of yesterday still belongs to the historic half.
    trade("BOB", at(kToday.addDays(-1), 23, 59, 59), 300);
    trade("BOB", at(kToday.addDays(-6), 9, 0), 400); // before the range
    criteria().action = "optBuyToOpen";              // both halves pass it
    // Gives all four trades the action the filter asks for, so that only the dates decide which
    // rows are shown.
    db().exec("update tblExecutions set Action = 'BO'");
    frmTradeList& list = openList(ReportMode::Trades());
    ASSERT_EQ(list.model()->rowCount(), 3);
    // model() gives the rows in the order they were loaded: the historic ones by time, then
    // today's. Today's trade was inserted first and still comes last. All use the two-digit year,
    // unlike a list of today alone.
    EXPECT_EQ(list.model()->text(0, tradecolumns::DateTime), "03/06/26 09:00:00");
    EXPECT_EQ(list.model()->text(1, tradecolumns::DateTime), "03/10/26 23:59:59");
    EXPECT_EQ(list.model()->text(2, tradecolumns::DateTime), "03/11/26 09:15:00");
    // 200 + 300 + 100 = 600. The 400 from before the range would have made it 1,000.
    EXPECT_EQ(list.lblExec->text(), "600");
    EXPECT_EQ(lines(list.rtfTradesText()).size(), 3);
    EXPECT_TRUE(lines(list.rtfTradesText())[0].startsWith("ALICE\t"));
}

TEST_F(TradeListTest, CancelWhileRowsArriveKeepsTheRowsShown) {
    // 3000 trades one second apart are enough for the rows to arrive in several portions, which
    // leaves time to cancel in between.
    db().exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
              "Market, ExecTime) select 1, 1, 1, 'ALICE', 'MSFT', 'B', 'ISLD', "
              "?::timestamp + g * interval '1 second' from generate_series(1, 3000) g",
              {at(kToday, 9)});
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    // The handler has to be in place before rows arrive, so the form is opened directly and the
    // wait for the load comes afterwards. CommandCanceled keeps later portions from clicking
    // Cancel again.
    QObject::connect(list_->model(), &QAbstractItemModel::rowsInserted, list_, [this] {
        if (auto* wait = list_->findChild<frmPleaseWait*>())
            if (!wait->CommandCanceled)
                QTest::mouseClick(wait->btnCancel, Qt::LeftButton);
    });
    ASSERT_TRUE(qbtest::WaitForOperations());
    const long shown = list_->model()->rowCount();
    // Some rows but not all of them: the cancel struck in the middle of the load.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 3000);
    // The label and the copy text must both match the rows that were kept, not the full result.
    EXPECT_EQ(list_->Label8->text(), QString::number(shown) + " records");
    EXPECT_EQ(lines(list_->rtfTradesText()).size(), shown);
}

// A load held by a locked table: Print and Copy Data wait for it, the wait
// window stands over the list, and Escape in the list cancels the query.
TEST_F(TradeListTest, EscapeInTheListCancelsAHeldLoadAndGivesPrintAndCopyBack) {
    trade("ALICE", at(kToday, 9));
    // The lock needs a session of its own, because it must block the list's query and outlive it.
    ado::Connection holder = db().ownerConnect();
    holder.beginTrans();
    // In PostgreSQL this mode blocks even a plain select.
    holder.execute("lock table tblExecutions in access exclusive mode");
    // Atomic because the callback may run on a thread other than the test's.
    std::atomic<bool> waiting{false};
    qbtest::OnLockWait blocked(db(), [&waiting] {
        waiting = true;
        return true;
    });
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    ASSERT_TRUE(list_);
    // Escape should meet a query that really is waiting for the lock, not one that has yet to
    // start.
    ASSERT_TRUE(QTest::qWaitFor([&waiting] { return waiting.load(); }, 20000));
    blocked.wait();
    auto* wait = list_->findChild<frmPleaseWait*>();
    ASSERT_TRUE(wait);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_EQ(wait->lblWait->text(), "Running query...");
    EXPECT_EQ(wait->parentWidget(), list_); // stays above the list it serves
    EXPECT_FALSE(list_->cmdPrint->isEnabled());
    EXPECT_FALSE(list_->cmdCopy->isEnabled());

    // The key goes to the list itself and not to the wait window above it.
    QTest::keyClick(list_->lvTrades, Qt::Key_Escape);
    // The lock is still held here and is given up only on the next line, so the load can end at
    // this point only by being cancelled.
    ASSERT_TRUE(qbtest::WaitForOperations());
    holder.rollbackTrans();
    ASSERT_TRUE(list_);
    EXPECT_TRUE(list_->isVisible()); // Escape cancelled the load, it did not close the list
    // ALICE's trade was never read, and the label says so with a count of 0 instead of staying
    // empty.
    EXPECT_EQ(list_->model()->rowCount(), 0);
    EXPECT_EQ(list_->Label8->text(), "0 records");
    EXPECT_TRUE(list_->cmdPrint->isEnabled());
    EXPECT_TRUE(list_->cmdCopy->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

// While rows arrive the wait window counts them, and Escape there cancels
// the rest; Print and Copy Data come back with the rows shown so far.
TEST_F(TradeListTest, TheWaitWindowCountsTheRowsSoFarAndEscapeThereCancels) {
    db().exec("insert into tblExecutions (Executor, Shares, Price, TraderID, Symbol, Action, "
              "Market, ExecTime) select 1, 1, 1, 'ALICE', 'MSFT', 'B', 'ISLD', "
              "?::timestamp + g * interval '1 second' from generate_series(1, 3000) g",
              {at(kToday, 9)});
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    QString label;
    // A value of -1 means that nothing has been recorded yet.
    long rowsThen = -1;
    bool printHeld = false;
    bool copyHeld = false;
    QObject::connect(list_->model(), &QAbstractItemModel::rowsInserted, list_, [&, this] {
        auto* wait = list_->findChild<frmPleaseWait*>();
        // Only the first portion is recorded. Later calls return before they could overwrite the
        // values or press Escape again.
        if (!wait || wait->CommandCanceled || rowsThen >= 0)
            return;
        // Label, row count and button states are taken at the same moment, before Escape changes
        // them.
        label = wait->lblWait->text();
        rowsThen = list_->model()->rowCount();
        printHeld = !list_->cmdPrint->isEnabled();
        copyHeld = !list_->cmdCopy->isEnabled();
        QTest::keyClick(wait->btnCancel, Qt::Key_Escape);
    });
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_GT(rowsThen, 0);
    // The label moves in steps of ten: with 37 rows in the list it reads 30.
    EXPECT_EQ(label, "Rendering results... " + QString::number(rowsThen - rowsThen % 10));
    EXPECT_TRUE(printHeld);
    EXPECT_TRUE(copyHeld);
    const long shown = list_->model()->rowCount();
    // Fewer than 3000 rows show that Escape in the wait window stopped the rest.
    EXPECT_LT(shown, 3000);
    EXPECT_EQ(list_->Label8->text(), QString::number(shown) + " records");
    EXPECT_TRUE(list_->cmdPrint->isEnabled());
    EXPECT_TRUE(list_->cmdCopy->isEnabled());
}

TEST_F(TradeListTest, TicketsWithBehalfTotalsCancelTimeAndTheEntryTime) {
    ticket("ALICE", at(kToday, 10, 15), 1234567);
    ticket("OUTX", at(kToday, 11), 500, "BOB"); // on behalf of BOB: shown
    ticket("OUTX", at(kToday, 12), 500, "ZED"); // neither: skipped
    // Only OUTX's tickets get a cancel time, so ALICE's row shows N/A in that column and BOB's row
    // shows the time.
    db().exec("update tblTickets set tkCancelTime = ? where tkUser = 'OUTX'", {at(kToday, 15)});
    frmTradeList& list = openList(ReportMode::Tickets());
    ASSERT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(list.Label8->text(), "2 records");
    // 1,234,567 + 500 = 1,235,067. The ticket entered for ZED is not counted.
    EXPECT_EQ(list.lblTotal->text(), "1,235,067");
    EXPECT_EQ(list.lblExec->text(), "200");
    // ALICE's ticket shows 75 in column 10, half of this total for the two tickets.
    EXPECT_EQ(list.lblCancel->text(), "150"); // killed counted as cancelled
    const QStringList first = rowTexts(list, 0);
    EXPECT_EQ(first[1], "-");
    EXPECT_EQ(first[8], "1,234,567");
    EXPECT_EQ(first[10], "75");
    EXPECT_EQ(first[13], "2026-03-11 10:15:00");
    EXPECT_EQ(first[21], "N/A");
    EXPECT_EQ(first[28], "N/A");
    EXPECT_EQ(rowTexts(list, 1)[1], "BOB");
    // The cancel time uses the two-digit year, while the entry time in column 13 has the full
    // date.
    EXPECT_EQ(rowTexts(list, 1)[21], "03/11/26 15:00:00");
    const QStringList copy = lines(list.rtfTradesText());
    ASSERT_EQ(copy.size(), 2);
    const QStringList fields = copy[0].split('\t');
    // The copied line has 26 fields against the 30 columns of the list, so a column number is not
    // always the number of its field.
    EXPECT_EQ(fields.size(), 26);
    EXPECT_EQ(fields[1], "-");
    EXPECT_EQ(fields[8], "1234567");
    EXPECT_EQ(fields[11], "12.5000");
    // The copy puts a blank on each side of the entry time.
    EXPECT_EQ(fields[13], " 2026-03-11 10:15:00 ");
    EXPECT_EQ(fields[20], "N/A");
}

TEST_F(TradeListTest, PendingOrdersReadTheBackupDatabaseWhateverTheDates) {
    // Points the historic database at port 1 of this machine, where no server is expected. A read
    // that went there would fail and bring up a box, which the last check would catch.
    qbtest::TestSession().sHistoricDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=none;";
    // 300 days back lies inside the range of 365 to 200 days ago, where other reports would turn
    // to the historic database.
    ticket("ALICE", at(kToday.addDays(-300), 9), 400);
    criteria().startDate = kToday.addDays(-365);
    criteria().endDate = kToday.addDays(-200);
    frmTradeList& list = openList(ReportMode::PendingOrders());
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TradeListTest, PriceFilterAndCopiedAmountsKeepEveryTenThousandth) {
    // Neighbours a double cannot tell apart (both read back as ...4568), and
    // a commission a double keeps as ...234.564, which showed as ...234.56.
    trade("ALICE", at(kToday, 9));
    // The hour tells the two rows apart: the updates below give the one from 9 o'clock the price
    // ending in 4567 and the one from 10 o'clock the price ending in 4568.
    trade("ALICE", at(kToday, 10));
    ticket("ALICE", at(kToday, 9));
    ticket("ALICE", at(kToday, 10));
    db().exec("update tblExecutions set Price = case when extract(hour from ExecTime) = 9 "
              "then 1234567890123.4567 else 1234567890123.4568 end, "
              "Commission = 12345678901234.565");
    db().exec("update tblTickets set tkPrice = case when extract(hour from tkEnteredDate) = 9 "
              "then 1234567890123.4567 else 1234567890123.4568 end, "
              "Commission = 12345678901234.565");
    // Only the 9 o'clock row may match. A comparison by double would let both through.
    criteria().txtPrice = "1234567890123.4567";
    const struct {
        ReportMode mode;
        int priceField; // of the copy line; the commission follows it
    } cases[] = {{ReportMode::Trades(), 9}, {ReportMode::Tickets(), 11}};
    for (const auto& c : cases) {
        frmTradeList& list = openList(c.mode);
        // One row means that the filter told the neighbouring prices apart.
        ASSERT_EQ(list.model()->rowCount(), 1);
        const QStringList fields = lines(list.rtfTradesText()).value(0).split('\t');
        // If the copy text were empty, value(0) would give an empty line and a single field. This
        // check stops the test before it indexes past the end.
        ASSERT_GT(fields.size(), c.priceField + 1);
        EXPECT_EQ(fields[c.priceField], "1,234,567,890,123.4567");
        // The exact amount ends in .565 and rounds up to .57. The nearest double lies just below
        // it and would round to .56.
        EXPECT_EQ(fields[c.priceField + 1], "12,345,678,901,234.57");
        list.close();
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TradeListTest, ClosingWhileTheCriteriaStillLoadClosesAtOnceAndEndsTheLoad) {
    trade("ALICE", at(kToday, 9));
    // The list opens this form for its criteria, and the registered one stays in its loading state
    // until endLoad is called.
    forms::Register(qbtest::TestSession(), QStringLiteral("frmTrade"),
                    [] { return new LoadingCriteriaStandIn; });
    CurrentReportMode(qbtest::TestSession()) = ReportMode::Trades();
    QPointer<QWidget> list = forms::Open(qbtest::TestSession(), QStringLiteral("frmTradeList"),
                                         forms::Mode::NewModeless);
    // The hourglass is the sign that the list has begun to wait for the criteria.
    ASSERT_TRUE(QTest::qWaitFor([] { return MousePointer() == vbHourglass; }, 5000));
    auto* reports = qobject_cast<LoadingCriteriaStandIn*>(
        forms::Find(qbtest::TestSession(), QStringLiteral("frmTrade")));
    ASSERT_NE(reports, nullptr);

    EXPECT_TRUE(list->close());
    // The window is deleted from the event loop, so its end has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&list] { return list.isNull(); }, 5000));
    // The pointer is restored by the close itself, while the criteria are still loading.
    EXPECT_EQ(MousePointer(), vbDefault);
    // The load ends after its list is gone. The late result must bring up no box and leave no
    // operation hanging.
    reports->endLoad();
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TradeListTest, ASortAndWidthsGivenByTheAdministratorStayInThisRunAndTheNext) {
    const qbtest::RememberingWindows remembering;
    trade("ALICE", at(kToday, 10), 100, 20, "MSFT");
    trade("BOB", at(kToday, 9), 200, 20, "AAPL");
    trade("ALICE", at(kToday, 11), 300, 20, "IBM");
    // Reads the symbols in the order the view shows them, so the remembered sort is visible in the
    // result.
    const auto symbols = [](const frmTradeList& list) {
        QStringList texts;
        const QAbstractItemModel* shown = list.lvTrades->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            texts.append(shown->index(r, listcolumns::Symbol).data().toString());
        return texts;
    };

    frmTradeList& first = openList(ReportMode::Trades());
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    QHeaderView* header = first.lvTrades->header();
    clickHeader(first, listcolumns::Symbol);
    const int widened = header->sectionSize(listcolumns::Symbol) + 80;
    // The last pixel of the section is where the header takes a press as the start of a resize.
    const int edge = header->sectionViewportPosition(listcolumns::Symbol) +
                     header->sectionSize(listcolumns::Symbol) - 1;
    const int middle = header->height() / 2;
    // A drag by hand in two moves of 40 pixels widens the column by 80. It goes through the mouse
    // because the widths to be remembered are those the administrator gives.
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, middle));
    QTest::mouseMove(header->viewport(), QPoint(edge + 40, middle));
    QTest::mouseMove(header->viewport(), QPoint(edge + 80, middle));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 80, middle));
    // These checks make sure that the drag and the sort took effect, so a later failure points to
    // the remembering.
    ASSERT_EQ(header->sectionSize(listcolumns::Symbol), widened);
    ASSERT_EQ(symbols(first), (QStringList{"AAPL", "IBM", "MSFT"}));
    first.resize(900, 500);
    first.move(30, 40);
    first.close();
    // The first window must be gone before the form is opened again, or its state might not be
    // read back.
    qbtest::FlushDeletes();

    // Compares sort, column width and window geometry with what the first window was left with. It
    // is used for a second window in the same run and for one in the next.
    const auto keptBoth = [&](frmTradeList& list) {
        EXPECT_EQ(symbols(list), (QStringList{"AAPL", "IBM", "MSFT"}));
        EXPECT_EQ(list.lvTrades->header()->sortIndicatorSection(), listcolumns::Symbol);
        EXPECT_EQ(list.lvTrades->header()->sectionSize(listcolumns::Symbol), widened);
        EXPECT_EQ(list.geometry(), QRect(30, 40, 900, 500));
    };
    frmTradeList& again = openList(ReportMode::Trades());
    again.show();
    keptBoth(again);
    again.close();
    qbtest::FlushDeletes();

    // From here on the session behaves as after a new start, so what keptBoth finds must have been
    // stored outside the running program.
    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    frmTradeList& next = openList(ReportMode::Trades());
    next.show();
    keptBoth(next);
    // The list's own sorting goes on from there: a click on Symbol sorts down.
    clickHeader(next, listcolumns::Symbol);
    EXPECT_EQ(symbols(next), (QStringList{"MSFT", "IBM", "AAPL"}));
}

// The rows of a closed list are freed with it, off the interface thread,
// however few they were.
TEST_F(TradeListTest, ClosingFreesTheRowsOffTheInterfaceThread) {
    for (int minute = 0; minute < 30; ++minute)
        trade(minute % 2 ? "ALICE" : "BOB", at(kToday, 9, minute));
    frmTradeList& list = openList(ReportMode::Trades());
    // A guarded pointer turns null when the model is deleted, so the test can ask about it after
    // the window is gone.
    QPointer<QAbstractItemModel> rows = list.model();
    ASSERT_EQ(rows->rowCount(), 30);
    // The counter covers the whole process, so only its growth from here on matters.
    const int asked = ReleasesAsked();

    QTest::mouseClick(list.cmdClose, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([this] { return list_.isNull(); }, 5000));
    // The model ends together with its window, and the higher count below shows that its rows were
    // handed over for release.
    EXPECT_TRUE(rows.isNull());
    EXPECT_GT(ReleasesAsked(), asked);
}

// Closed while a silent server holds its load, the list cancels all it was
// reading (its rights as well as its rows): the work ends before the server
// answers, and nothing is shown for the closed list.
TEST_F(TradeListTest, ClosedDuringAHeldLoadItsReadsEndWithoutABox) {
    trade("ALICE", at(kToday, 9));
    qbtest::HoldingProxy proxy(db().cluster());
    Session& session = qbtest::TestSession();
    // All three databases go through the proxy, so whichever one the list reads from, the read can
    // be held.
    for (QString* database :
         {&session.sProductionDB, &session.sReplicationDB, &session.sHistoricDB})
        *database = proxy.route(*database);
    // Opened once with the traffic flowing: the sessions it leaves are taken
    // at once by the next list, whose commands then wait on the silent server.
    openList(ReportMode::Trades()).close();
    // The first list has to finish and hand back its sessions before the traffic is stopped.
    ASSERT_TRUE(qbtest::WaitForOperations());
    proxy.hold();
    list_ = static_cast<frmTradeList*>(
        forms::Open(session, QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    ASSERT_TRUE(list_);
    // The close must fall into a load that is already stuck at the proxy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.holding(); }, 30000));
    // Confirms that work is still under way. Otherwise the wait for idleness below would prove
    // nothing.
    ASSERT_FALSE(async::Idle());
    list_->close();
    // The proxy is released only after this wait, so the reads end by being cancelled and not by
    // an answer.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !list_ && async::Idle(); }, 10000));
    // Whatever the server still sends now arrives after the close and must not bring up a box.
    proxy.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(dialogs.boxes().empty());
}
