// The one-share and margin-call lists on a fresh trading database: what they
// list and skip, their copy texts, the margin filters with their count, the
// print title, and the double-click into the account editor.
#include "CoreDbFixture.h"
#include "qb/Forms.h"
#include "qb/ReportPrinting.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qb/WorkstationLocale.h"
#include "qb/frmMarginCalls.h"
#include "qb/frmOneShare.h"
#include "qbtest/EditorStandIn.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace qb;
using qbtest::EditorStandIn;

namespace {

// The clipboard is read straight after the click, which relies on the copy being made within the
// click itself.
QString copyOf(QPushButton* copy) {
    QTest::mouseClick(copy, Qt::LeftButton);
    return QApplication::clipboard()->text();
}

// The rule is as long as the captions with their padding, so a wrong column width shows up in both
// lines.
QString header(const QString& captions) {
    return captions + "\r\n" + QString(captions.size(), '-') + "\r\n";
}

// The single click comes first and makes the row current, as it would be for a user. Both events
// go to the viewport, because the row's rectangle is given in its coordinates.
void doubleClickRow(ReportList* list, int row) {
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The "-" sends the text to standard output, and -layout keeps what stands side by side on the
// page on one line, which the title checks depend on.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(process.waitForFinished(60000));
    // pdftotext writes "fi" as its ligature
    return QString::fromUtf8(process.readAllStandardOutput()).replace(QChar(0xFB01), "fi");
}

} // namespace

class ViolationListTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        seedOffices();
        db().exec(R"(
            insert into tblUser (TraderID, AccountCode) values
                ('ALICE', 'NYC01'), ('BOB', 'NYC01'), ('CAROL', 'CHI01'), ('ZED', 'MIA01');
        )");
        qbtest::TestSession().sReplicationDB = db().connectionString();
        // Loaded after the inserts, as the session's lists are a copy that does not follow later
        // changes of the tables.
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Traders});
        EditorStandIn::Register();
    }
    void TearDown() override {
        qbtest::ReleaseLoadedWindows();
        // The print target belongs to the session shared by the tests, so it is reset here;
        // otherwise a later test would print into a file of this one.
        SetPrintToFile(qbtest::TestSession(), {});
        qbtest::TestSession().sReplicationDB.clear();
        CoreDbTest::TearDown();
    }
    // Returns once the load has ended, so the rows can be checked at once. The reference stays
    // usable until the fixture is destroyed, unless the window is deleted earlier.
    template <class T> T& open() {
        auto* window = new T(qbtest::TestSession());
        windows.append(window);
        window->show();
        qbtest::WaitForOperations();
        return *window;
    }
    // An own trader leaves the administrator's offices after the load.
    void moveAway(const QString& trader) {
        // Changing the table is not enough: the permission check uses the loaded trader list, so
        // that is loaded again. Windows already open keep their rows.
        db().exec("update tblUser set AccountCode = 'MIA01' where TraderID = ?", {trader});
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Traders});
    }
    // QPointer turns null when its window is deleted elsewhere, so the destructor does not delete
    // it a second time.
    QList<QPointer<QWidget>> windows;

public:
    ~ViolationListTest() override {
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
    }
};

// ---------------------------------------------------------------- one share

class OneShareTest : public ViolationListTest {
protected:
    void executions(const QString& values) {
        db().exec("insert into tblExecutions (Executor, Shares, Price, MMID, TraderID, Symbol, "
                  "Action, Market, ExecTime) values " +
                  values);
    }
};

// Left out are ZED's row, the trade of two shares and yesterday's trade. B, S and T become words,
// while "t" and "X" leave the action empty, so the codes are case-sensitive. Times are cut and not
// rounded: 14:05:59 shows as 14:05.
TEST_F(OneShareTest, TodaysSingleSharesOfOwnTradersWithWordsAndHoursAndMinutes) {
    executions(
        "(1, 1, 187.25, 'NSDQ', 'ALICE', 'AAPL', 'B', 'ISLD', current_date + time '09:31:07'),"
        "(1, 1, 411.1, 'ARCX', 'CAROL', 'MSFTLONG', 'T', 'ARCA', current_date + time '14:05:59'),"
        "(1, 1, 52.4, 'NSDQ', 'ZED', 'INTC', 'S', 'ISLD', current_date + time '10:00'),"
        "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 'S', 'ISLD', current_date + time '10:30'),"
        "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 't', 'ISLD', current_date + time '10:31'),"
        "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 'X', 'ISLD', current_date + time '10:32'),"
        "(1, 2, 9, 'NSDQ', 'BOB', 'GE', 'B', 'ISLD', current_date + time '10:33'),"
        "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 'B', 'ISLD', current_date - 1 + time '10:33')");
    frmOneShare& w = open<frmOneShare>();
    EXPECT_EQ(w.windowTitle(), "One Share Violation");
    EXPECT_TRUE(dialogs.boxes().empty());
    // A column is as wide as its longest cell plus two, such as 10 for MSFTLONG. Captions do not
    // count towards the width and are not cut, so "Trader ID", with nine characters in a column of
    // seven, touches the next caption.
    EXPECT_EQ(copyOf(w.cmdCopy),
              header("Trader IDTime   Symbol    Action QuantityPrice   MarketMMID  ") +
                  "ALICE  09:31  AAPL      Buy    1  187.25  ISLD  NSDQ  \r\n"
                  "BOB    10:30  GE        Sell   1  9       ISLD  NSDQ  \r\n"
                  "BOB    10:31  GE               1  9       ISLD  NSDQ  \r\n"
                  "BOB    10:32  GE               1  9       ISLD  NSDQ  \r\n"
                  "CAROL  14:05  MSFTLONG  Short  1  411.1   ARCA  ARCX  \r\n");
}

// ZED's row comes back from the procedure but is not listed. It is still enough to give Time and
// Action their width of 7, while Symbol, measured from the listed rows, gets no padding. With no
// rows at all, no width is set.
TEST_F(OneShareTest, CopyWidthsAreSetOnlyWhenTheProcedureHasRows) {
    const QString unset = header("Trader IDTimeSymbolActionQuantityPriceMarketMMID");
    const QString set = header("Trader IDTime   SymbolAction QuantityPriceMarketMMID");
    EXPECT_EQ(copyOf(open<frmOneShare>().cmdCopy), unset);
    executions("(1, 1, 52.4, 'NSDQ', 'ZED', 'INTC', 'S', 'ISLD', current_date + time '10:00')");
    frmOneShare& foreignOnly = open<frmOneShare>();
    EXPECT_EQ(foreignOnly.lvOneShare->rowCount(), 0);
    EXPECT_EQ(copyOf(foreignOnly.cmdCopy), set);
}

TEST_F(OneShareTest, ATimeWithoutAColonEndsTheFill) {
    // PostgreSQL does not let "create or replace" change a function's result type, so the old
    // function is dropped first. The quotes keep the capitals in the column names.
    db().exec("drop function USP_One_Shares_V2()");
    db().exec("create function USP_One_Shares_V2() returns table (\"execUser\" text, "
              "\"Time\" text, \"execSymbol\" text, \"execAction\" text, \"execQuantity\" integer, "
              "\"execPrice\" qb_money, \"execMarket\" text, \"execMMID\" text) language sql as $$ "
              "values ('ALICE', '09:30:15', 'IBM', 'B', 1, 1.5::qb_money, 'ISLD', 'NSDQ'), "
              "('BOB', '0930', 'IBM', 'B', 1, 1.5, 'ISLD', 'NSDQ'), "
              "('CAROL', '09:31:00', 'IBM', 'B', 1, 1.5, 'ISLD', 'NSDQ') $$");
    // BOB's "0930" has no colon to cut at and raises error 5. ALICE, read before him, stays in the
    // list; CAROL, after him, is never reached.
    dialogs.expect(errorBoxText(5, "Invalid procedure call or argument"));
    frmOneShare& w = open<frmOneShare>();
    ASSERT_EQ(w.lvOneShare->rowCount(), 1);
    EXPECT_EQ(w.lvOneShare->text(0, 1), "09:30");
}

TEST_F(OneShareTest, DoubleClickOpensOnlyAnAllowedTrader) {
    executions("(1, 1, 187.25, 'NSDQ', 'ALICE', 'AAPL', 'B', 'ISLD', current_date + time '09:31'),"
               "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 'S', 'ISLD', current_date + time '10:30')");
    frmOneShare& w = open<frmOneShare>();
    doubleClickRow(w.lvOneShare, 1);
    EXPECT_EQ(EditorStandIn::opened, QStringList{"BOB"});

    // ALICE's row is still listed, but the permission is checked at the double-click against the
    // newly loaded list, so the editor stays closed.
    moveAway("ALICE");
    dialogs.expect("Unknown or unpermissioned user");
    doubleClickRow(w.lvOneShare, 0);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Quellborne Trading");
    EXPECT_EQ(EditorStandIn::opened, QStringList{"BOB"});
}

// As just after the login, the main window loads the trader list aside: the
// window waits for it in its own busy state, never in a wait of the list's.
TEST_F(OneShareTest, WhileTheTraderListLoadsTheLoadAndTheDoubleClickWaitForIt) {
    executions("(1, 1, 187.25, 'NSDQ', 'ALICE', 'AAPL', 'B', 'ISLD', current_date + time '09:31'),"
               "(1, 1, 52.4, 'NSDQ', 'ZED', 'INTC', 'S', 'ISLD', current_date + time '10:00'),"
               "(1, 1, 9, 'NSDQ', 'BOB', 'GE', 'S', 'ISLD', current_date + time '10:30')");
    // This window finishes its load before the hold, so only its double-click has to wait; the one
    // opened below has to wait with its load.
    frmOneShare& loaded = open<frmOneShare>();
    {
        TraderListHold hold(db());
        // The load runs on a connection of its own, a twin of the current one, and stays
        // unfinished until the hold is released.
        StartLoadingTraderList(qbtest::TestSession(), qbtest::TestSession().cnCurrent.twin(),
                               &ShowListReports);
        auto* opening = new frmOneShare(qbtest::TestSession());
        windows.append(opening);
        opening->show();
        doubleClickRow(loaded.lvOneShare, 1);
        // The disabled list is the busy state: the double-click has been accepted but not carried
        // out, and no further one can be made meanwhile.
        EXPECT_FALSE(loaded.lvOneShare->isEnabled());
        EXPECT_TRUE(EditorStandIn::opened.isEmpty());
        hold.release();
        // The trader list is waited for first, since the operations of both windows can only
        // finish after it.
        ASSERT_TRUE(WaitForTraderList());
        ASSERT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(opening->lvOneShare->rowCount(), 2); // ZED's office is not the administrator's
        EXPECT_EQ(opening->lvOneShare->text(1, 0), "BOB");
    }
    EXPECT_EQ(EditorStandIn::opened, QStringList{"BOB"});
    EXPECT_TRUE(loaded.lvOneShare->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

// ---------------------------------------------------------------- margin calls

class MarginCallsTest : public ViolationListTest {
protected:
    void SetUp() override {
        ViolationListTest::SetUp();
        // A failure or a skip in the base SetUp only returns from that function, so both are
        // checked here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Accounts A1, B1, A1, C1 in list order; BOB's branch is an office's name.
        db().exec(R"(
            insert into tblMarginCalls (TraderID, SISAccount, Branch, Type, Amount, TradeDate,
                                        Description) values
                ('ALICE', 'A1', 'NY1', 'FED', 12500, current_date, 'Reg T call'),
                ('ZED', 'Z1', 'MI1', 'FED', 5, current_date, 'other office'),
                ('BOB', 'B1', 'Chicago', 'HOUSE', -0.5, current_date, 'O''Neil'),
                ('ALICE', 'A1', 'NY1', 'DAY', 1000, current_date - 1, 'yesterday'),
                ('ALICE', 'A1', 'NY1', 'DAY', 1000, current_date, 'Day call'),
                ('CAROL', 'C1', 'O''BR', 'FED', 20, current_date, 'Reg T call');
        )");
    }
    static QStringList items(const QComboBox* combo) {
        QStringList all;
        for (int i = 0; i < combo->count(); ++i)
            all << combo->itemText(i);
        return all;
    }
    // Chooses an item by keys, as the administrator does.
    static void choose(QComboBox* combo, const QString& item) {
        // An empty item stands for the blank first entry at index 0. For others the index is also
        // the number of Down presses after Home, which works because the list starts at 0 and Down
        // moves by one.
        const int index = item.isEmpty() ? 0 : combo->findText(item);
        // The assertion only leaves this helper; the calling test carries on with the combo
        // unchanged.
        ASSERT_GE(index, 0) << item.toStdString();
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }
    static QStringList accounts(const frmMarginCalls& w) {
        QStringList shown;
        for (int r = 0; r < w.lvCalls->rowCount(); ++r)
            shown << w.lvCalls->text(r, 0);
        return shown;
    }
};

TEST_F(MarginCallsTest, TodaysCallsOfOwnTradersWithFiltersCountAndCopy) {
    frmMarginCalls& w = open<frmMarginCalls>();
    EXPECT_EQ(w.windowTitle(), "Margin Calls");
    const QString today = ShortDate(QDate::currentDate());
    EXPECT_EQ(items(w.cboTrader), (QStringList{"", "ALICE", "BOB", "CAROL"}));
    // The offices are those of the listed traders, so ZED's does not appear. "Chicago" is both
    // CAROL's office and BOB's branch, which lets the cases below tell the two filters apart.
    EXPECT_EQ(items(w.cboOffice), (QStringList{"", "Chicago", "New York"}));
    EXPECT_EQ(items(w.cboBranch), (QStringList{"", "Chicago", "NY1", "O'BR"}));
    // Yesterday's call is never loaded, so today is the only date to choose.
    EXPECT_EQ(items(w.cboDate), (QStringList{"", today}));
    // The count is of accounts, not of rows: four calls on A1, B1, A1 and C1 give 3.
    EXPECT_EQ(w.lblCount->text(), "3");
    EXPECT_EQ(w.lblFiltered->text(), "No");
    auto line = [](const QStringList& cells) {
        // The widths add up to 180, the length of the rule below.
        const int widths[] = {12, 12, 34, 10, 10, 18, 18, 66};
        QString text;
        for (int c = 0; c < cells.size(); ++c)
            text += cells[c].leftJustified(widths[c]);
        return text + "\r\n";
    };
    const QString captions = line(
        {"Account #", "Trader", "Office", "Branch", "Type", "Amount", "Trade Date", "Description"});
    EXPECT_EQ(
        copyOf(w.cmdCopy),
        captions + QString(captions.size() - 2, '-') + "\r\n" +
            line({"A1", "ALICE", "New York", "NY1", "FED", "12,500.00", today, "Reg T call"}) +
            line({"B1", "BOB", "New York", "Chicago", "HOUSE", "-0.50", today, "O'Neil"}) +
            line({"A1", "ALICE", "New York", "NY1", "DAY", "1,000.00", today, "Day call"}) +
            line({"C1", "CAROL", "Chicago", "O'BR", "FED", "20.00", today, "Reg T call"}));

    // The filters combine, so BOB with NY1 finds nothing although each alone has calls. ALICE's
    // two rows share account A1 and count as 1. The apostrophe in O'BR must be taken as plain
    // text. A date of "today" is only a mark: the loop puts the real date in its place.
    const struct {
        const char *trader, *office, *branch, *date;
        QStringList shown;
        const char *count, *filtered;
    } cases[] = {
        {"ALICE", "", "", "", {"A1", "A1"}, "1", "Yes"},
        {"", "Chicago", "", "", {"C1"}, "1", "Yes"},
        {"", "", "Chicago", "", {"B1"}, "1", "Yes"},
        {"", "", "O'BR", "", {"C1"}, "1", "Yes"},
        {"ALICE", "", "NY1", "", {"A1", "A1"}, "1", "Yes"},
        {"BOB", "", "NY1", "", {}, "0", "Yes"},
        {"", "New York", "", "today", {"A1", "B1", "A1"}, "2", "Yes"},
        {"", "", "", "", {"A1", "B1", "A1", "C1"}, "3", "No"},
    };
    // All four combos are set in each pass, so no filter is left over from the case before. The
    // last case clears them all and must bring back the full list and the "No".
    for (const auto& c : cases) {
        choose(w.cboTrader, c.trader);
        choose(w.cboOffice, c.office);
        choose(w.cboBranch, c.branch);
        choose(w.cboDate, QString(c.date).isEmpty() ? QString() : today);
        const std::string at = std::string(c.trader) + "/" + c.office + "/" + c.branch;
        EXPECT_EQ(accounts(w), c.shown) << at;
        EXPECT_EQ(w.lblCount->text(), c.count) << at;
        EXPECT_EQ(w.lblFiltered->text(), c.filtered) << at;
    }
}

TEST_F(MarginCallsTest, ThePrintTitleSaysFilteredDirectlyAfterTheDate) {
    frmMarginCalls& w = open<frmMarginCalls>();
    QTemporaryDir dir;
    const QString title = "Margin Calls as of " + ShortDate(QDate::currentDate());
    const QString all = dir.filePath("all.pdf");
    SetPrintToFile(qbtest::TestSession(), all);
    QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
    // The line break right after the date shows that nothing is added to the title while no filter
    // is set.
    EXPECT_TRUE(pdfText(all).contains(title + "\n")) << pdfText(all).toStdString();
    choose(w.cboBranch, "NY1");
    // A file of its own keeps the first printout from being taken for the second.
    const QString filtered = dir.filePath("filtered.pdf");
    SetPrintToFile(qbtest::TestSession(), filtered);
    QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
    // No blank stands between the date and "(filtered)".
    EXPECT_TRUE(pdfText(filtered).contains(title + "(filtered)"))
        << pdfText(filtered).toStdString();
}

TEST_F(MarginCallsTest, NoCallsGiveEmptyCombosAndZero) {
    db().exec("delete from tblMarginCalls");
    frmMarginCalls& w = open<frmMarginCalls>();
    // Without calls the combos lack even the blank entry that leads them otherwise, so the count
    // is 0 and not 1.
    for (const QComboBox* combo : {w.cboTrader, w.cboOffice, w.cboBranch, w.cboDate})
        EXPECT_EQ(combo->count(), 0) << combo->objectName().toStdString();
    EXPECT_EQ(w.lblCount->text(), "0");
    EXPECT_EQ(w.lblFiltered->text(), "No");
}

TEST_F(MarginCallsTest, DoubleClickOpensOnlyAnAllowedTrader) {
    frmMarginCalls& w = open<frmMarginCalls>();
    doubleClickRow(w.lvCalls, 1);
    EXPECT_EQ(EditorStandIn::opened, QStringList{"BOB"});
    // CAROL's call is still in row 3, since the open window is not refreshed; the refusal comes
    // from the check at the double-click.
    moveAway("CAROL");
    dialogs.expect("Unknown or unpermissioned user");
    doubleClickRow(w.lvCalls, 3);
    EXPECT_EQ(EditorStandIn::opened, QStringList{"BOB"});
}
