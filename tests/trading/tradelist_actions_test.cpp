// The trade list's actions on its trades and its text: break and move of the
// checked trades, Copy Data and Print.
#include "TradeListFixture.h"
#include "qb/ReportPrinting.h"
#include "qb/RowsModel.h"
#include "qb/frmPrompt.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace qb;

namespace {

// Types into the trader prompt once it shows, then OK (or Cancel).
void answerTraderPrompt(const QString& typed, bool ok = true) {
    // The timer fires once an event loop runs, which is the modal prompt's own. So this must be
    // called before the press that opens the prompt, and the arguments are captured by value
    // because the function has returned by then.
    QTimer::singleShot(0, [=] {
        auto* prompt = qobject_cast<frmPrompt*>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr) << "no prompt shown";
        QTest::keyClicks(prompt->txtValue, typed);
        QTest::mouseClick(ok ? prompt->cmdOK : prompt->cmdCancel, Qt::LeftButton);
    });
}

// Converts with -layout, which keeps the horizontal positions that the print test compares; "-"
// sends the text to standard output.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    // Also false when the program could not be started; the caller then goes on with whatever text
    // there is.
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext did not finish";
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Once a server process of the database waits on a lock (the break's, on
// its connection of its own), stops the database from a thread of its own:
// no new connection is let in, none is kept, and that process ends.
class DatabaseStopper {
public:
    // The thread gets its own copies of the cluster and the name, but it writes to this object, so
    // the destructor must join it before the members go.
    DatabaseStopper(const qbtest::Cluster& cluster, const QString& database)
        : thread_([this, cluster, database] {
              ado::Connection admin = cluster.adminConnect();
              QElapsedTimer clock;
              clock.start();
              // Polls every 20 ms for up to a minute. If no process ever waits on a lock, the
              // thread finishes with ended_ still false and the database untouched.
              while (clock.elapsed() < 60000) {
                  ado::Recordset waiter = admin.execute(
                      "select l.pid from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                      "where not l.granted and a.datname = ? limit 1",
                      {database});
                  if (!waiter.eof()) {
                      const int pid = waiter.field(0).toInt();
                      // The order matters: connections are forbidden and pooled sessions closed
                      // before the waiting process is ended. The other way round, the break could
                      // carry on over a new or pooled connection.
                      admin.execute(QStringLiteral("alter database %1 with allow_connections false")
                                        .arg(database));
                      ado::ClosePooledSessions();
                      ado::Recordset rs = admin.execute("select pg_terminate_backend(?)", {pid});
                      ended_ = !rs.eof() && rs.field(0).toBool();
                      return;
                  }
                  QThread::msleep(20);
              }
          }) {}
    ~DatabaseStopper() { wait(); }
    // May be called more than once: the test joins early, and the destructor then finds nothing
    // left to join.
    void wait() {
        if (thread_.joinable())
            thread_.join();
    }
    // Final only after wait(); before that, false may just mean that the thread is still polling.
    bool ended() const { return ended_; }

private:
    // Declared before thread_, since members are initialised in that order and the thread may
    // write the flag as soon as it starts.
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

// The list as the screen shows it: its shown columns in their order, and the
// texts of the shown rows.
QList<int> shownColumns(const frmTradeList& list) {
    // Walks the visual positions and collects logical indexes, so a moved column appears where the
    // screen has it, while the result can still address the model.
    const QHeaderView* header = list.lvTrades->horizontalHeader();
    QList<int> columns;
    for (int visual = 0; visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            columns.append(header->logicalIndex(visual));
    return columns;
}

QStringList shownCaptions(const frmTradeList& list) {
    QStringList captions;
    for (int column : shownColumns(list))
        captions.append(list.lvTrades->model()->headerData(column, Qt::Horizontal).toString());
    return captions;
}

// Gives the position among the shown columns, not the model's column number, or -1 when the
// caption is not shown.
int shownColumn(const frmTradeList& list, const QString& caption) {
    return int(shownCaptions(list).indexOf(caption));
}

QStringList shownTexts(const frmTradeList& list, int row) {
    QStringList texts;
    for (int column : shownColumns(list))
        texts.append(list.lvTrades->model()->index(row, column).data().toString().trimmed());
    return texts;
}

// An unknown caption gives -1, for which value() returns an empty text instead of failing.
QString shownText(const frmTradeList& list, int row, const QString& caption) {
    return shownTexts(list, row).value(shownColumn(list, caption));
}

// The caption must be shown, because value() would turn a missing one into column 0. The click
// lands 5 pixels inside the section, at half height.
void clickHeader(const frmTradeList& list, const QString& caption) {
    QHeaderView* header = list.lvTrades->horizontalHeader();
    const int column = shownColumns(list).value(shownColumn(list, caption));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

// Builds a trade's line as the message boxes print it. It reads the model, so take it before an
// action that removes rows.
QString execLine(const frmTradeList& list, int row) {
    return list.model()->text(row, listcolumns::User) + ", ExecID = " + list.model()->key(row) +
           "\r\n";
}

} // namespace

// Each button has its own wording for an empty choice, and neither may leave an audit record.
TEST_F(TradeListTest, BreakAndMoveWithNoCheckedTradeSaySoAndDoNothing) {
    trade("ALICE", at(kToday, 9));
    grant({"cmdBreak", "cmdMove"});
    frmTradeList& list = openList(ReportMode::Trades());
    dialogs.expect("There is no trade checked!");
    press(list.cmdBreak);
    dialogs.expect("There is no valid trade checked!");
    press(list.cmdMove);
    for (const auto& box : dialogs.boxes()) {
        EXPECT_EQ(box.title, kAppTitle);
        EXPECT_EQ(box.buttons(), vbOKOnly);
    }
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(TradeListTest, BreakConfirmsAsksAReasonBreaksAuditsAndGreysEachCheckedTrade) {
    trade("ALICE", at(kToday, 9));
    trade("BOB", at(kToday, 10));
    trade("ALICE", at(kToday, 11));
    trade("BOB", at(kToday, 12));
    grant({"cmdBreak"});
    frmTradeList& list = openList(ReportMode::Trades());
    ASSERT_EQ(list.model()->rowCount(), 4);
    // Reads the key afresh on each call, which works here because a break greys rows but does not
    // remove them.
    const auto key = [&list](int row) { return list.model()->key(row); };
    checkWithSpace(list, 0);
    checkWithSpace(list, 2);
    const QString lines = execLine(list, 0) + execLine(list, 2);
    dialogs.expect("Brake the following trade(s):\r\n" + lines);
    dialogs.expectInput("Enter reson for breaking the trade(s)", "Reason for breaking trade(s)", "",
                        " "); // one blank is a reason
    dialogs.expect("Trade(s)\r\n" + lines + " broken!");
    press(list.cmdBreak);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Break Trades");
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbOKCancel);
    EXPECT_EQ(dialogs.boxes()[1].title, "Trades Broken");
    // Two blanks follow the colon: one belongs to the fixed text, the other is the reason itself.
    EXPECT_EQ(auditTrail(), (QStringList{"2 Broke trade " + key(0) + " :  ",
                                         "2 Broke trade " + key(2) + " :  "}));
    EXPECT_EQ(column("select ExecutionID::text from tblExecutions where Broken order by 1"),
              (QStringList{key(0), key(2)}));
    for (int row = 0; row < 4; ++row) {
        // Rows 0 and 2 were broken, so the even rows are greyed; the check marks are gone from
        // those rows as well.
        EXPECT_EQ(list.model()->isGhosted(row), row % 2 == 0) << row;
        EXPECT_FALSE(list.model()->isChecked(row)) << row;
    }
    EXPECT_EQ(list.model()->rowCount(), 4);

    // A greyed trade is not taken again; a trade whose break fails is named
    // apart with why, keeps its row and gets no audit record.
    dialogs.clearRecords();
    // Row 0 is already greyed, so the space bar must not check it: the question below names rows 1
    // and 3 only.
    checkWithSpace(list, 0);
    checkWithSpace(list, 1);
    checkWithSpace(list, 3);
    // Deleted behind the open list's back, so the list still offers the trade and the failure only
    // comes up during the break.
    db().exec("delete from tblExecutions where ExecutionID = ?", {key(3).toInt()});
    dialogs.expect("Brake the following trade(s):\r\n" + execLine(list, 1) + execLine(list, 3));
    dialogs.answerInput("late fill");
    dialogs.expect("Trade(s)\r\n" + execLine(list, 1) + " broken!");
    dialogs.expect("The following trade(s) were not broken:\r\n" + execLine(list, 3) +
                   "\r\ntrade " + key(3) + " does not exist");
    press(list.cmdBreak);
    EXPECT_EQ(dialogs.boxes()[2].title, "Trades Broken");
    EXPECT_EQ(dialogs.boxes()[2].icon(), vbExclamation);
    // Two records from the first break and one for row 1; the failed row 3 adds none.
    EXPECT_EQ(auditTrail().size(), 3);
    EXPECT_EQ(auditTrail().last(), "2 Broke trade " + key(1) + " : late fill");
    EXPECT_TRUE(list.model()->isGhosted(1));
    EXPECT_FALSE(list.model()->isGhosted(3));
    // The failed trade stays checked, unlike the ones that were broken.
    EXPECT_TRUE(list.model()->isChecked(3));
}

// The database stops halfway through a break of 30 trades: the console's
// server process ends while it waits for the 15th trade's row, and no new
// connection is let in. Each trade is broken with its audit record or not
// at all, and the failures are named in one box.
TEST_F(TradeListTest, ADatabaseThatStopsMidwayGivesOneBoxOfTheTradesNotBroken) {
    // The minute is the loop index, so the trades run from 09:00 to 09:29 with distinct times.
    for (int i = 0; i < 30; ++i)
        trade(i % 2 ? "BOB" : "ALICE", at(kToday, 9, i));
    grant({"cmdBreak"});
    frmTradeList& list = openList(ReportMode::Trades());
    ASSERT_EQ(list.model()->rowCount(), 30);
    QString all, notBroken;
    for (int row = 0; row < 30; ++row) {
        checkWithSpace(list, row);
        all += execLine(list, row);
        // Row 14 is the 15th trade: rows 0 to 13 are broken before the stop, and the 16 from row
        // 14 on are not.
        if (row >= 14)
            notBroken += execLine(list, row);
    }
    // This open transaction holds the lock on row 14 that makes the break wait. It must be taken
    // before the break starts and kept until the stopper has done its work, or the break would run
    // straight through.
    ado::Connection locker = db().connect();
    locker.beginTrans();
    locker.execute("select 1 from tblExecutions where ExecutionID = ? for update",
                   {list.model()->key(14).toInt()});
    // Started before the press, because the press does not return while the break is waiting.
    DatabaseStopper ender(db().cluster(), db().name());

    QString failures;
    // The failure box ends with the server's own message, so its text is caught here and only its
    // beginning is compared later.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        if (box.text.startsWith("The following trade(s) were not broken:"))
            failures = box.text;
    };
    dialogs.expect("Brake the following trade(s):\r\n" + all);
    dialogs.answerInput("feed error");
    // The lines were added in row order, so cutting the length of notBroken off the end leaves the
    // lines of rows 0 to 13.
    dialogs.expect("Trade(s)\r\n" + all.left(all.size() - notBroken.size()) + " broken!");
    // Answers the failure box without fixing its text, which the onBox hook has recorded.
    dialogs.answer();
    press(list.cmdBreak);
    // Joined before connections are allowed again; a thread still running could forbid them
    // afterwards. It also makes ended() final.
    ender.wait();
    locker.rollbackTrans();
    // Has to come before the checks below, which query the database that was closed to new
    // connections.
    db().cluster().adminExec(
        QStringLiteral("alter database %1 with allow_connections true").arg(db().name()));

    EXPECT_TRUE(ender.ended());
    EXPECT_EQ(dialogs.boxes().size(), 3u); // the question, the broken, the failures
    EXPECT_TRUE(failures.startsWith("The following trade(s) were not broken:\r\n" + notBroken +
                                    "\r\nThe connection to the server was lost"))
        << failures.toStdString();
    EXPECT_EQ(scalar("select count(*) from tblExecutions where Broken"), "14");
    EXPECT_EQ(column("select auditDetails from tblAudit order by auditID").size(), 14);
    // Matches each audit text to a broken trade by its ID. With 14 broken trades and 14 records, a
    // count of 14 means that each record belongs to its own trade.
    EXPECT_EQ(scalar("select count(*) from tblAudit a join tblExecutions e on a.auditDetails = "
                     "'Broke trade ' || e.ExecutionID || ' : feed error' where e.Broken"),
              "14");
    for (int row = 0; row < 30; ++row) {
        // The stop must show in the list too: rows 0 to 13 are greyed and unchecked, rows 14 to 29
        // are plain and still checked.
        EXPECT_EQ(list.model()->isGhosted(row), row < 14) << row;
        EXPECT_EQ(list.model()->isChecked(row), row >= 14) << row;
    }
}

// Cancel at the question must not even ask for a reason; OK goes on to the reason, and an empty
// one ends the break there.
TEST_F(TradeListTest, BreakStopsWithNoCallOnCancelOrAnEmptyReason) {
    trade("ALICE", at(kToday, 9));
    grant({"cmdBreak"});
    frmTradeList& list = openList(ReportMode::Trades());
    checkWithSpace(list, 0);
    struct Case {
        int answer;
        bool asksReason;
    } cases[] = {{vbCancel, false}, {vbOK, true}};
    // The trade is checked once, before the loop: a stopped break leaves the check mark, so the
    // second case starts from the same state.
    for (const Case& c : cases) {
        dialogs.answer(c.answer);
        if (c.asksReason)
            dialogs.answerInput(""); // empty, as after Cancel
        press(list.cmdBreak);
        EXPECT_EQ(dialogs.inputBoxes().size(), c.asksReason ? 1u : 0u);
        // Clears the recorded boxes so that the count of input boxes is for one case alone.
        dialogs.clearRecords();
    }
    EXPECT_TRUE(auditTrail().isEmpty());
    EXPECT_EQ(scalar("select count(*) from tblExecutions where Broken"), "0");
    EXPECT_FALSE(list.model()->isGhosted(0));
}

TEST_F(TradeListTest, MoveRefusesAComplexTradeAndAnUnknownTargetBeforeAnyQuestion) {
    trade("ALICE", at(kToday, 9));
    trade("ALICE", at(kToday, 10));
    // Set before the list is opened, so the list reads the second trade as part of a complex
    // order.
    db().exec("update tblExecutions set LegID = 2 where ExecTime = ?", {at(kToday, 10)});
    grant({"cmdMove"});
    frmTradeList& list = openList(ReportMode::Trades());
    checkWithSpace(list, 0);
    checkWithSpace(list, 1);
    dialogs.expect("Trade with ExecID : " + list.model()->key(1) +
                   " cannnot be moved as it's a part of complex order. Please deselect it.");
    press(list.cmdMove); // no prompt follows
    // A second press of the space bar takes the check off, leaving only the simple trade for the
    // next attempt.
    checkWithSpace(list, 1);
    // Queued before the press, since the press returns only after the prompt has been answered.
    answerTraderPrompt("zed"); // another office's trader
    dialogs.expect("Unknown or unpermissioned user");
    press(list.cmdMove);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].title, kAppTitle);
    EXPECT_EQ(dialogs.boxes()[1].title, "No deal");
    EXPECT_TRUE(auditTrail().isEmpty());
    // Still only ALICE: neither refusal moved a trade.
    EXPECT_EQ(column("select distinct TraderID from tblExecutions"), QStringList{"ALICE"});
    EXPECT_EQ(list.model()->rowCount(), 2);
}

TEST_F(TradeListTest, MoveTakesTheTargetInCapitalsMovesAuditsAndRemovesTheRows) {
    trade("ALICE", at(kToday, 9));
    trade("BOB", at(kToday, 10));
    trade("ALICE", at(kToday, 11));
    grant({"cmdMove"});
    frmTradeList& list = openList(ReportMode::Trades());
    const QString copied = list.rtfTradesText();
    // The keys are copied now because the move removes rows, after which row 0 is the third trade.
    const QString a = list.model()->key(0), b = list.model()->key(1), c = list.model()->key(2);
    // Broken only after the list was read, so the trade can still be checked and is refused during
    // the move itself.
    db().exec("update tblExecutions set Broken = true where ExecutionID = ?", {c.toInt()});
    for (int row = 0; row < 3; ++row)
        checkWithSpace(list, row);
    const QString moved = execLine(list, 0) + execLine(list, 1);
    const QString failed = execLine(list, 2);
    answerTraderPrompt("bob");
    // The question names the three checked trades, including the one that will fail, and shows the
    // typed "bob" as BOB.
    dialogs.expect("Move the following trade(s) to BOB?\r\n" + moved + failed);
    dialogs.expectInput("Enter reson for moving the trade(s)", "Reason for moving trade(s)", "",
                        "desk error");
    dialogs.expect("Trade(s)\r\n" + moved + " moved to BOB!");
    dialogs.expect("The following trade(s) were not moved:\r\n" + failed + "\r\ntrade " + c +
                   " is broken");
    press(list.cmdMove);
    EXPECT_EQ(dialogs.boxes()[0].title, "Move Trades");
    EXPECT_EQ(dialogs.boxes()[1].title, "Trades Moved");
    EXPECT_EQ(dialogs.boxes()[2].title, "Trades Moved");
    // A trade that already belongs to BOB still counts as moved and gets its record, "from BOB to
    // BOB".
    EXPECT_EQ(auditTrail(), (QStringList{"3 Moved trade " + a + " from ALICE to BOB : desk error",
                                         "3 Moved trade " + b + " from BOB to BOB : desk error"}));
    EXPECT_EQ(column("select TraderID from tblExecutions order by ExecutionID"),
              (QStringList{"BOB", "BOB", "ALICE"}));
    // The two moved rows are gone; the refused trade stays and moves up to row 0.
    ASSERT_EQ(list.model()->rowCount(), 1);
    EXPECT_EQ(list.model()->key(0), c);
    EXPECT_EQ(list.rtfTradesText(), copied); // the list text keeps its rows
}

TEST_F(TradeListTest, CopyTakesTheListTextInTheOrderReadWhateverTheListShows) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    frmTradeList& empty = openList(ReportMode::Trades());
    // The marker shows that copying an empty list does replace the clipboard, with an empty text.
    clipboard->setText("before");
    press(empty.cmdCopy);
    EXPECT_EQ(clipboard->text(), "");

    trade("ALICE", at(kToday, 9, 30, 5), 100, 20.5, "ZZTOP");
    trade("BOB", at(kToday, 10), 2500, 1234.5, "AAPL");
    frmTradeList& list = openList(ReportMode::Trades());
    // Sorting puts BOB's AAPL first on the screen, while ZZTOP was read first, so the two orders
    // can be told apart.
    clickHeader(list, "Symbol");
    ASSERT_EQ(shownText(list, 0, "Symbol"), "AAPL"); // sorted on the screen
    clipboard->setText("before");
    press(list.cmdCopy);
    const QString copied = clipboard->text();
    EXPECT_EQ(copied, list.rtfTradesText());
    const QStringList lines = copied.split("\r\n");
    ASSERT_EQ(lines.size(), 3) << copied.toStdString(); // no heading line, CR LF after each
    EXPECT_EQ(lines[2], "");
    // Read order, the quantity without separators, four decimals, the short time.
    const QString tail = "\tISLD\tNSDQ\t";
    EXPECT_TRUE(lines[0].startsWith("ALICE\t\t0\tN \tA01\tEQ\tZZTOP\tB\t100\t20.5000\t0.00\t"
                                    "03/11/26 09:30:05" +
                                    tail + list.model()->key(0) + "\t77\t"))
        << lines[0].toStdString();
    // BOB's line whole: no rep or class of his own, "N/A" where the trade has nothing.
    EXPECT_EQ(lines[1], "BOB\t\t0\tN \t\t\tAAPL\tB\t2500\t1,234.5000\t0.00\t03/11/26 10:00:00" +
                            tail + list.model()->key(1) +
                            "\t77\tA\tA\tKSTR\t0\tN/A\tN/A\tN/A\tN/A\tN/A\tN/A");
    // 26 fields mean 25 tabs: an empty field keeps its tab, so the columns stay aligned when
    // pasted.
    for (const QString& line : lines.mid(0, 2))
        EXPECT_EQ(line.split('\t').size(), 26);
}

// Ctrl+C and the list's right-click Copy are Copy Data; Tab leaves the list.
TEST_F(TradeListTest, CtrlCAndTheListsCopyGiveCopyDataAndTabLeavesTheList) {
    trade("ALICE", at(kToday, 9, 30, 5), 100, 20.5, "ZZTOP");
    trade("BOB", at(kToday, 10), 2500, 1234.5, "AAPL");
    frmTradeList& list = openList(ReportMode::Trades());
    // Sorted away from the read order, so a copy of what the screen shows would not match the list
    // text.
    clickHeader(list, "Symbol");
    ASSERT_EQ(shownText(list, 0, "Symbol"), "AAPL");
    EXPECT_EQ(list.cmdCopy->text(), "Copy &Data");
    list.activateWindow();
    // Keyboard focus takes effect only in an active window, so the key presses must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString copyData = list.rtfTradesText();
    ASSERT_FALSE(copyData.isEmpty());

    list.lvTrades->setFocus();
    clipboard->setText("before");
    QTest::keyClick(list.lvTrades, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), copyData);

    // Reset, so the next check cannot pass on what Ctrl+C left behind.
    clipboard->setText("before");
    bool copied = false;
    // Queued before the click, because the menu has to be found while the click is being handled.
    // Closing the menu lets the click return.
    QTimer::singleShot(0, [&copied] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without a menu, copied stays false and the check after the click reports it.
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->objectName() == "edit-copy" && action->isEnabled()) {
                copied = true;
                action->trigger();
            }
        menu->close();
    });
    // The click goes to the window rather than to the list, since only there does a right press
    // lead to a context menu request; the point must therefore be in window coordinates.
    const QPoint where = list.lvTrades->viewport()->mapTo(&list, QPoint(30, 5));
    QTest::mouseClick(list.windowHandle(), Qt::RightButton, {}, where);
    EXPECT_TRUE(copied);
    EXPECT_EQ(clipboard->text(), copyData);

    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.lvTrades->setFocus();
    QTest::keyClick(list.lvTrades, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list.cmdPrint);
    // The key before moved the focus away, so it is put back on the list before each further key.
    list.lvTrades->setFocus();
    QTest::keyClick(list.lvTrades, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), list.cmdPrint);
    list.lvTrades->setFocus();
    QTest::keyClick(list.lvTrades, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list.cmdClose);
}

// Reads the PDF back as text and compares it with what the list shows, first for the trades, then
// for the tickets.
TEST_F(TradeListTest, PrintSetsEachCaptionOverItsColumnAndEveryTradeOnOneLine) {
    // Enough trades for more than one page.
    for (int i = 0; i < 150; ++i)
        trade(i % 2 ? "BOB" : "ALICE", at(kToday, 9 + i / 60, i % 60), 100 + i, 20.5,
              i ? "MSFT" : "ZZTOP");
    ticket("BOB", at(kToday, 10));
    QTemporaryDir folder;
    for (const ReportMode& mode : {ReportMode::Trades(), ReportMode::Tickets()}) {
        frmTradeList& list = openList(mode);
        SCOPED_TRACE(list.windowTitle().toStdString());
        const QString copied = list.rtfTradesText();
        const QString pdf = folder.filePath(list.windowTitle() + ".pdf");
        SetPrintToFile(qbtest::TestSession(), pdf);
        press(list.cmdPrint);
        // Clears the path in the session, so that a later print does not go to this file.
        SetPrintToFile(qbtest::TestSession(), {});
        // pdftotext ends each page with a form feed, so the empty piece after the last one is
        // dropped.
        const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
        const int rows = list.model()->rowCount();
        // The 150 trades must run over to a second page, while a single row must fit on one.
        if (rows > 1)
            ASSERT_GE(pages.size(), 2);
        else
            ASSERT_EQ(pages.size(), 1);
        // Counts across pages, so the first row of page 2 is compared with the list row after the
        // last one of page 1.
        int printedRows = 0;
        for (int page = 0; page < pages.size(); ++page) {
            QStringList lines;
            for (const QString& line : pages[page].split('\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(line);
            // Title, captions, one row and the page number make four lines; fewer would also leave
            // the indexes below without a line.
            ASSERT_GE(lines.size(), 4);
            EXPECT_TRUE(lines[0].trimmed().startsWith(list.windowTitle())) << page;
            EXPECT_TRUE(lines[0].contains("Printed on ")) << page;
            EXPECT_EQ(lines.last().trimmed(), QString("Page %1").arg(page + 1));
            const QString& header = lines[1];
            EXPECT_EQ(header.simplified(), shownCaptions(list).join(' '));
            // The rows between the header and the page number.
            for (int l = 2; l + 1 < lines.size(); ++l, ++printedRows) {
                const QString& line = lines[l];
                const QStringList cells = shownTexts(list, printedRows);
                // simplified() folds runs of blanks into one, so an empty cell leaves no trace in
                // the line and is left out of the expected text too.
                QStringList filled;
                for (const QString& cell : cells)
                    if (!cell.isEmpty())
                        filled.append(cell);
                EXPECT_EQ(line.simplified(), filled.join(' ')) << "row " << printedRows;
                // Left-aligned columns start under their captions, right-aligned end there.
                for (const char* caption : {"User", "Symbol"})
                    EXPECT_EQ(line.indexOf(cells[shownColumn(list, caption)]),
                              header.indexOf(caption))
                        << caption;
                const QString qty = cells[shownColumn(list, "Qty")];
                // 3 is the length of "Qty". With the caption at position 40, qtyEnd is 43, and for
                // "100" the four characters from 40 must read "100 ", so the number ends exactly
                // under the caption.
                const qsizetype qtyEnd = header.indexOf("Qty") + 3;
                EXPECT_EQ(line.mid(qtyEnd - qty.size(), qty.size() + 1), qty + ' ');
            }
        }
        // No row may be lost or printed twice at a page break.
        EXPECT_EQ(printedRows, rows);
        press(list.cmdCopy); // printing changes nothing
        EXPECT_EQ(list.rtfTradesText(), copied);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(TradeListTest, PrintWithoutAPrinterSavesTheReportAsThePdfNamedInTheSaveDialog) {
    // With a default printer the save dialog would not be the path taken, and the test would print
    // on paper.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer, and tests print only to files";
    trade("ALICE", at(kToday, 9), 100, 20.5, "ZZTOP");
    frmTradeList& list = openList(ReportMode::Trades());
    // No file is set in the session, so the path can only come from the save dialog.
    SetPrintToFile(qbtest::TestSession(), {});
    QTemporaryDir folder;
    const QString pdf = folder.filePath("trades.pdf");
    dialogs.answerSave(pdf).expect(
        "No printer is installed. The pages were saved as a PDF file:\r\n" + pdf);
    press(list.cmdPrint);
    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    // The name offered is the report's title with .pdf added; the answer replaces it with the
    // test's own path.
    EXPECT_EQ(dialogs.fileDialogs()[0].fileName, "Trades Report.pdf");
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Trades Report")) << text.toStdString();
    EXPECT_TRUE(text.contains("ZZTOP")) << text.toStdString();
}
