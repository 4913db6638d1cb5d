// The trade list's executor link: orders cancelled and killed on loopback
// executors that record what they receive.
#include "TradeListFixture.h"
#include "qb/Async.h"
#include "qb/ListActions.h"
#include "qb/NetListeners.h"
#include "qb/RowsModel.h"
#include "qbtest/Operations.h"

#include <QPointer>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <poll.h>
#include <utility>

using namespace qb;
using qb::test::TcpListener;

namespace {

// Puts executors and orders into the fixture's database for the tests below. Each test adds its
// rows first and then opens the list, because the list reads them while it opens.
class OrderLinkTest : public TradeListTest {
protected:
    // Stores the address exactly as given, so a test can also pass text that no socket could
    // connect to.
    void executor(int id, const QString& address) {
        db().exec("insert into tblExecutors (Executor, Address) values (?, ?)", {id, address});
    }
    // An open order of the trader at `hour` today, on the executor (none: 0).
    void order(const QString& trader, int hour, int executorId) {
        ticket(trader, at(kToday, hour));
        // ticket() takes no executor, so the link is set afterwards on the highest tkID. That is
        // the order just added as long as ids grow with each insert. With 0 the update is skipped.
        if (executorId)
            db().exec("update tblTickets set Executor = ? where tkID = (select max(tkID) "
                      "from tblTickets)",
                      {executorId});
    }
    // Reads the id from the row's tooltip. Sent orders leave the list and the rows below move up,
    // so a test has to fetch its ids before it presses a button.
    static QString idOf(const frmTradeList& list, int row) { return list.model()->toolTip(row); }
};

} // namespace

TEST_F(OrderLinkTest, CancelAndKillOfOneOrderArriveAsExactTextsOnOneConnection) {
    TcpListener ex(kOrderExecutorPort);
    executor(1, ex.address());
    order("ALICE", 9, 1);
    order("BOB", 10, 1);
    grant({"cmdKillOrder"});
    frmTradeList& list = openList(ReportMode::Tickets());
    const QString first = idOf(list, 0), second = idOf(list, 1);
    checkWithSpace(list, 0);
    dialogs.expect("Order to Cancel - " + first + " for user - ALICE\r\non Executor " +
                   ex.address());
    // Another action asked for while this one runs is refused.
    dialogs.onBox = [&](const qb::test::RecordedBox&) {
        // This click lands while the cancel still waits for its box. Had it started a kill, a K
        // text would show up in the bytes compared below.
        QTest::mouseClick(list.cmdKillOrder, Qt::LeftButton);
    };
    press(list.cmdCancelOrder);
    // Without this the hook would run again for the kill's own box.
    dialogs.onBox = nullptr;
    ASSERT_TRUE(ex.waitForReceived(0, "C|" + first.toLatin1() + "@"));
    // ALICE's row has left the list, so row 0 is now BOB's order.
    ASSERT_EQ(list.model()->rowCount(), 1);
    checkWithSpace(list, 0);
    dialogs.expect("Order to Kill - " + second + " for user - BOB\r\non Executor " + ex.address());
    press(list.cmdKillOrder);
    // A kill sends a cancel for the order first and then the kill. With ids 1 and 2 the whole
    // stream reads C|1@C|2@K|2@.
    const QByteArray both =
        "C|" + first.toLatin1() + "@C|" + second.toLatin1() + "@K|" + second.toLatin1() + "@";
    ASSERT_TRUE(ex.waitForReceived(0, both));
    // The count is read after the probe has arrived, so a further connection from the list would
    // already have been noticed.
    ASSERT_TRUE(ex.waitForProbeConnection());
    EXPECT_EQ(ex.connectionCount(), 1);
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKCancel | vbInformation);
    // The kill leaves one audit entry although it sent two texts.
    EXPECT_EQ(auditTrail(),
              (QStringList{"2 Canceled Order ID#" + first, "2 Killed Order ID#" + second}));
}

TEST_F(OrderLinkTest, CancelAllGoesFromTheLastRowUpWithOneQuestionReconnectingAtEachExecutor) {
    // Both executors listen on the same port, so only their addresses tell them apart.
    TcpListener a(kOrderExecutorPort), b(kOrderExecutorPort);
    executor(1, a.address());
    executor(2, b.address());
    order("ALICE", 9, 1);
    order("BOB", 10, 2);
    order("ALICE", 11, 1);
    frmTradeList& list = openList(ReportMode::PendingOrders());
    ASSERT_EQ(list.model()->rowCount(), 3);
    // All ids are taken now because the run empties the list.
    const QByteArray id0 = idOf(list, 0).toLatin1(), id1 = idOf(list, 1).toLatin1(),
                     id2 = idOf(list, 2).toLatin1();
    dialogs.expect("Are you sure you want to cancel all displayed orders ?", vbYes);
    press(list.cmdCancelDisplayedOrders);
    EXPECT_EQ(dialogs.boxes()[0].style, vbYesNo | vbQuestion);
    ASSERT_TRUE(a.waitForReceived(0, "C|" + id2 + "@"));
    ASSERT_TRUE(b.waitForReceived(0, "C|" + id1 + "@"));
    // The run goes a, b, a. Moving to b gave up the first link to a, so the last order arrives on
    // a's second connection, index 1.
    ASSERT_TRUE(a.waitForReceived(1, "C|" + id0 + "@"));
    EXPECT_EQ(list.model()->rowCount(), 0);
    EXPECT_EQ(auditTrail(), (QStringList{"2 Canceled Order ID#" + id2, "2 Canceled Order ID#" + id1,
                                         "2 Canceled Order ID#" + id0}));
}

// Exit names a run over the displayed orders; its Stop, given once the
// first order is sent, leaves the others unsent, while the first is recorded.
TEST_F(OrderLinkTest, ExitsStopLeavesTheOrdersNotYetSent) {
    TcpListener ex(kOrderExecutorPort);
    executor(1, ex.address());
    order("ALICE", 9, 1);
    order("BOB", 10, 1);
    order("ALICE", 11, 1);
    frmTradeList& list = openList(ReportMode::PendingOrders());
    ASSERT_EQ(list.model()->rowCount(), 3);
    const QByteArray id2 = idOf(list, 2).toLatin1();
    QStringList running;
    QTimer watch;
    // An interval of 0 fires on each pass of the event loop, so the watch sees the first row go
    // before the run gets much further.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Three rows mean that no order has been dealt with yet.
        if (list.model()->rowCount() == 3)
            return;
        watch.stop();
        // The names are read before the cancel, while the run still counts as unfinished.
        running = async::Unfinished();
        async::CancelUnfinished();
    });
    watch.start();
    dialogs.expect("Are you sure you want to cancel all displayed orders ?", vbYes);
    press(list.cmdCancelDisplayedOrders);
    // The stopped run has to wind up before its rows, audit entries and bytes are compared.
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(running, QStringList{"A cancel of 3 orders"});
    EXPECT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(auditTrail(), QStringList{"2 Canceled Order ID#" + id2});
    ASSERT_TRUE(ex.waitForProbeConnection());
    EXPECT_EQ(ex.received(0), "C|" + id2 + "@");
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    // The list takes an action again.
    dialogs.expect("Are you sure you want to cancel all displayed orders ?", vbNo);
    // A second box proves that the stopped run no longer blocks the list. Answering No leaves the
    // two remaining orders alone.
    press(list.cmdCancelDisplayedOrders);
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

TEST_F(OrderLinkTest, ARefusedConnectIsReportedAndTriedAgainForTheNextOrder) {
    const QString address = qb::test::OwnLoopbackAddress(); // nobody listens there yet
    executor(1, address);
    order("ALICE", 9, 1);
    frmTradeList& list = openList(ReportMode::Tickets());
    const QString id = idOf(list, 0);
    checkWithSpace(list, 0);
    // One failed connect brings two boxes in this order: the socket's error, then the list's own
    // message.
    dialogs.expect("Communication error - Connection refused");
    dialogs.expect("Connection to executor " + address +
                   " was not established.\r\nClose this form and try again");
    press(list.cmdCancelOrder);
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKOnly | vbExclamation);
    EXPECT_EQ(dialogs.boxes()[1].style, vbOKOnly | vbExclamation);
    EXPECT_EQ(list.model()->rowCount(), 1);

    // The listener takes the very address stored for the executor, so the second attempt reaches
    // it without any change to the database.
    TcpListener ex(kOrderExecutorPort, address);
    ASSERT_TRUE(ex.isListening());
    dialogs.answer(vbOK);
    // The row kept its check through the failure, so pressing the button again is enough.
    press(list.cmdCancelOrder);
    ASSERT_TRUE(ex.waitForReceived(0, "C|" + id.toLatin1() + "@"));
    // One entry for two attempts: the refused one left no trace in the audit.
    EXPECT_EQ(auditTrail(), QStringList{"2 Canceled Order ID#" + id});
}

TEST_F(OrderLinkTest, CancellingTheConfirmationSendsNothingAndKeepsTheRow) {
    TcpListener ex(kOrderExecutorPort);
    executor(1, ex.address());
    order("ALICE", 9, 1);
    frmTradeList& list = openList(ReportMode::Tickets());
    checkWithSpace(list, 0);
    dialogs.answer(vbCancel);
    press(list.cmdCancelOrder);
    // The marker goes out through the list's own socket. TCP keeps the order of bytes, so a cancel
    // text sent earlier would have arrived ahead of it, and an empty record is conclusive.
    ASSERT_TRUE(
        ex.waitForMarker([&](const QByteArray& marker) { list.wsCancelOrder->write(marker); }));
    EXPECT_EQ(ex.received(0), "");
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(OrderLinkTest, AConnectionResetBeforeTheBytesGoKeepsTheRowWithoutAudit) {
    TcpListener ex(kOrderExecutorPort);
    executor(1, ex.address());
    order("ALICE", 9, 1);
    frmTradeList& list = openList(ReportMode::Tickets());
    const QString id = idOf(list, 0);
    checkWithSpace(list, 0);
    // While the confirmation is open the executor resets the link; the
    // window learns of it only when it sends.
    bool reset = false;
    dialogs.onBox = [&](const qb::test::RecordedBox&) {
        // The hook runs for every box, including the two error boxes that follow, but the link may
        // be reset only once.
        if (std::exchange(reset, true))
            return;
        ASSERT_TRUE(ex.waitForConnections(1));
        ex.resetConnections();
        // Polling the descriptor waits up to five seconds for the reset to reach this side without
        // running Qt's event loop, so the QTcpSocket has not been told when the box is answered.
        pollfd link{int(list.wsCancelOrder->socketDescriptor()), POLLIN, 0};
        ASSERT_EQ(::poll(&link, 1, 5000), 1);
    };
    dialogs.answer(vbOK);
    dialogs.answer(); // the socket error
    dialogs.expect("Failed canceling order - " + id + " for user - ALICE\r\non Executor " +
                   ex.address());
    press(list.cmdCancelOrder);
    dialogs.onBox = nullptr;
    // The rest of the text depends on how the system words the error, so only its start is
    // compared.
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("Communication error - "));
    EXPECT_EQ(list.model()->rowCount(), 1);
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(OrderLinkTest, AnOrderWithoutExecutorAddressIsNamedAloneOrInTheClosingList) {
    TcpListener ex(kOrderExecutorPort);
    executor(1, ex.address());
    // This executor has a record, but its address is unusable. The order linked to it is treated
    // like the one with no executor at all.
    executor(2, "not an address");
    order("ALICE", 9, 0);
    order("BOB", 10, 1);
    order("ALICE", 11, 2);
    grant({"cmdKillOrder"});
    frmTradeList& list = openList(ReportMode::PendingOrders());
    const QString id0 = idOf(list, 0), id1 = idOf(list, 1), id2 = idOf(list, 2);
    checkWithSpace(list, 0);
    // A single order is named at once, and no confirmation is asked for.
    dialogs.expect("No executor address was found for order - " + id0 +
                   " for user - ALICE\r\nThe order was not killed.");
    press(list.cmdKillOrder);
    dialogs.expect("Are you sure you want to kill all displayed orders ?", vbYes);
    // The closing list follows the run from the last row up, so id2 comes before id0. BOB's order
    // between them is still sent.
    dialogs.expect("No executor address was found for the following order(s); they were not "
                   "killed:\r\nOrder - " +
                   id2 + " for user - ALICE\r\nOrder - " + id0 + " for user - ALICE\r\n");
    press(list.cmdKillDisplayedOrders);
    ASSERT_TRUE(ex.waitForReceived(0, "C|" + id1.toLatin1() + "@K|" + id1.toLatin1() + "@"));
    EXPECT_EQ(list.model()->rowCount(), 2);
    EXPECT_EQ(auditTrail(), QStringList{"2 Killed Order ID#" + id1});
}

TEST_F(OrderLinkTest, ClosingTheWindowDuringAnOrderEndsItQuietly) {
    const QString address = qb::test::OwnLoopbackAddress();
    executor(1, address);
    order("ALICE", 9, 1);
    order("BOB", 10, 1);
    frmTradeList& list = openList(ReportMode::PendingOrders());
    // Closing may delete the window, so the hook reaches it through a guarded pointer.
    QPointer<frmTradeList> window(&list);
    dialogs.answer(vbYes);
    dialogs.onBox = [&](const qb::test::RecordedBox& box) {
        if (box.text.startsWith("Communication error"))
            window->close();
    };
    dialogs.answer(); // the socket error; nothing follows
    press(list.cmdCancelDisplayedOrders);
    dialogs.onBox = nullptr;
    // The two boxes are the question and the first socket error. Neither the message about the
    // missing connection nor an attempt for the other order follows the close.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(auditTrail().isEmpty());
}
