// The positions window on a fresh trading database: listings by trader,
// office and symbol, Copy and Print state, row clicks, the header sort, and
// moves through the database's move procedure.
#include "CoreDbFixture.h"
#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/ReportList.h"
#include "qb/SharedLists.h"
#include "qb/SimpleCombo.h"
#include "qb/StopAtBox.h"
#include "qb/frmPosition.h"
#include "qbtest/EditorStandIn.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace qb;

// Gives each test a seeded database, the administrator's rights and lists, and helpers that work
// the window with real mouse and key events. Most helpers wait until the database work they start
// has ended, so a test can compare the listing straight afterwards.
class PositionTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        seedOffices();
        // Options carry their stock in UnderLier, stocks have null there. ZED's office is not one
        // of the administrator's, so his MSFT rows are there to be found by any listing that
        // forgets the limit.
        db().exec(R"(
            insert into tblUser (TraderID, AccountCode) values
                ('ALICE', 'NYC01'), ('BOB', 'NYC01'), ('CAROL', 'CHI01'), ('ZED', 'MIA01');
            insert into tblOpenPositions (openTrader, openSymbol, UnderLier, quantity, price) values
                ('ALICE', 'IBM', null, 1000, 12.5),
                ('ALICE', 'MSFT', null, 40000, 410.1234),
                ('ALICE', 'MSFT260116C400', 'MSFT', 5, 3.2),
                ('BOB', 'MSFT', null, -300, 411),
                ('BOB', 'AAPL', null, 200, 0.25),
                ('CAROL', 'MSFT', null, 100, 1),
                ('ZED', 'MSFT', null, 900, 411.9),
                ('ZED', 'MSFT260116C400', 'MSFT', 20, 1);
        )");
        // The rights, the listings and the moves run on connections of their own.
        qbtest::TestSession().sProductionDB = qbtest::TestSession().sReplicationDB =
            db().connectionString();
        // Rights are read when a window opens, so they must be in place before open().
        grant({});
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Traders});
        qbtest::EditorStandIn::Register();
    }
    void TearDown() override {
        // The window goes first, while the database it uses still exists. If a test has already
        // deleted it, the QPointer is null and this does nothing.
        delete window.data();
        qbtest::ReleaseLoadedWindows();
        qbtest::TestSession().sProductionDB.clear();
        qbtest::TestSession().sReplicationDB.clear();
        CoreDbTest::TearDown();
    }
    // Every right of the window but the ones named.
    void grant(const QStringList& withheld) {
        // Replaces the rights instead of adding to them, so a test can call this again with other
        // names before it opens another window.
        db().exec("delete from UA2_UserObject where UserID = 'ADMIN'");
        // The withheld names travel as one text joined with commas, which the statement splits
        // again. Every other object of the window gets the right F.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', "
                  "ObjectID, 'F' from UA2_Object where FormName = 'frmPosition' and "
                  "not (ObjectName = any (string_to_array(?, ',')))",
                  {withheld.join(',')});
    }
    frmPosition& open() {
        window = new frmPosition(qbtest::TestSession());
        window->show();
        // Showing the window starts reading the rights, and boxes are enabled or disabled by them,
        // so a test must not look before this has ended.
        EXPECT_TRUE(qbtest::WaitForOperations()); // the rights
        return *window;
    }
    void clickTrader(const QString& id) {
        QListWidget* list = window->lstUsers->list();
        const auto found = list->findItems(id, Qt::MatchExactly);
        // Ends only this helper: the test goes on, but without a click on an item that is not
        // there.
        ASSERT_EQ(found.size(), 1) << id.toStdString();
        // A real click at the middle of the item, in the coordinates of the viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
        qbtest::WaitForOperations();
    }
    void clickOffice(const QString& name) {
        QListWidget* list = window->lstOffices;
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found[0]).center());
        qbtest::WaitForOperations();
    }
    // Does not wait, as a row click only fills the boxes from the list. With Ctrl as modifier it
    // adds the row to the selection.
    void clickRow(int row, Qt::KeyboardModifiers keys = {}) {
        ReportList* list = window->lstPositions;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys,
                          list->visualRect(list->model()->index(row, 0)).center());
    }
    // Sets both check boxes every time, so a search does not depend on the one before it.
    void searchSymbol(const QString& typed, bool equity, bool option) {
        window->chkEquity->setChecked(equity);
        window->chkOption->setChecked(option);
        window->txtSymbol->setText(typed);
        QTest::mouseClick(window->cmdStockGo, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    // "trader symbol quantity price" per row, in list order.
    QStringList rows() const {
        QStringList shown;
        ReportList* list = window->lstPositions;
        for (int r = 0; r < list->rowCount(); ++r)
            shown << QStringList{list->text(r, 0), list->text(r, 1), list->text(r, 2),
                                 list->text(r, 3)}
                         .join(' ');
        return shown;
    }
    // Read from the table and not from the window, so it shows what was really moved. Quantities
    // are plain here, 1000, where the list shows 1,000.
    QStringList positions(const QString& trader) {
        return column("select openSymbol || ' ' || quantity from tblOpenPositions "
                      "where openTrader = ? order by openSymbol",
                      {trader});
    }
    void fillMove(const QString& id, const QString& size, const QString& reason) {
        // The destination is typed key by key as a user would; the other boxes are set directly.
        window->txtID->clear();
        QTest::keyClicks(window->txtID, id);
        window->txtSize->setText(size);
        window->txtReason->setPlainText(reason);
    }
    void go() {
        QTest::mouseClick(window->cmdGO, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations()); // the moves, then the listing again
    }

    // A QPointer turns null when the window is deleted, which lets a test tell a hidden window
    // from a destroyed one.
    QPointer<frmPosition> window;
};

TEST_F(PositionTest, ListsByTraderAndOfficeOnlyTheAdministratorsTraders) {
    frmPosition& w = open();
    EXPECT_EQ(w.windowTitle(), "Positions");
    EXPECT_FALSE(w.cmdCopy->isEnabled());
    EXPECT_TRUE(w.cmdPrint->isEnabled());
    // Three of the four traders and two offices: ZED and his office are left out.
    EXPECT_EQ(w.lstUsers->count(), 3);
    EXPECT_EQ(w.lstOffices->count(), 2);

    clickTrader("ALICE");
    EXPECT_EQ(w.msSelectedTrader, "ALICE");
    EXPECT_EQ(rows(), (QStringList{"ALICE IBM 1,000 12.5000", "ALICE MSFT 40,000 410.1234",
                                   "ALICE MSFT260116C400 5 3.2000"}));
    EXPECT_TRUE(w.cmdCopy->isEnabled());
    QTest::mouseClick(w.cmdCopy, Qt::LeftButton);
    // The columns are 12, 12, 18 and 12 characters wide, which makes the 54 dashes. A symbol
    // longer than its column is not cut: MSFT260116C400 has 14 characters and pushes the rest of
    // its row to the right.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "Trader      Symbol      Quantity          Price       \r\n" + QString(54, '-') +
                  "\r\n"
                  "ALICE       IBM         1,000             12.5000     \r\n"
                  "ALICE       MSFT        40,000            410.1234    \r\n"
                  "ALICE       MSFT260116C400      5                 3.2000      \r\n");

    clickOffice("New York");
    // An office lists its traders in order and each one's symbols in order.
    EXPECT_EQ(rows(), (QStringList{"ALICE IBM 1,000 12.5000", "ALICE MSFT 40,000 410.1234",
                                   "ALICE MSFT260116C400 5 3.2000", "BOB AAPL 200 0.2500",
                                   "BOB MSFT -300 411.0000"}));
    EXPECT_EQ(w.msSelectedTrader, "ALICE"); // an office listing keeps it

    // Removed behind the window's back, so that the office is a valid choice with nothing to list.
    // Copy and Print are then both off.
    db().exec("delete from tblOpenPositions where openTrader = 'CAROL'");
    clickOffice("Chicago");
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(w.cmdCopy->isEnabled());
    EXPECT_FALSE(w.cmdPrint->isEnabled());
}

TEST_F(PositionTest, SymbolSearchBySecurityType) {
    frmPosition& w = open();
    EXPECT_TRUE(w.chkEquity->isChecked());
    EXPECT_TRUE(w.chkOption->isChecked());
    // An option is found through the stock it belongs to, so MSFT brings up MSFT260116C400. ZED
    // holds both and appears in no case.
    const struct {
        bool equity, option;
        QStringList expected;
    } cases[] = {
        {true,
         false,
         {"ALICE MSFT 40,000 410.1234", "BOB MSFT -300 411.0000", "CAROL MSFT 100 1.0000"}},
        {false, true, {"ALICE MSFT260116C400 5 3.2000"}},
        {true,
         true,
         {"ALICE MSFT 40,000 410.1234", "ALICE MSFT260116C400 5 3.2000", "BOB MSFT -300 411.0000",
          "CAROL MSFT 100 1.0000"}},
    };
    for (const auto& c : cases) {
        // Blanks and lower case do not matter to the search, and the box keeps the text as it was
        // typed.
        searchSymbol(" msft ", c.equity, c.option);
        EXPECT_EQ(rows(), c.expected) << c.equity << c.option;
        EXPECT_EQ(w.txtSymbol->text(), " msft ");
    }

    dialogs.expect("Please specify a valid security type");
    searchSymbol("MSFT", false, false);
    dialogs.expect("Please specify a valid stock symbol");
    searchSymbol("  ", true, true);
    for (const auto& box : dialogs.boxes())
        EXPECT_EQ(box.icon(), vbExclamation);
    EXPECT_EQ(rows().size(), 4); // refused searches leave the list
}

TEST_F(PositionTest, RowClickFillsTheMoveBoxesItsRightsAllow) {
    frmPosition& w = open();
    clickOffice("New York");
    // Row 1 is ALICE's MSFT. Its quantity is listed as 40,000 and goes into the box as 40000.
    clickRow(1);
    EXPECT_EQ(w.msSelectedTrader, "ALICE");
    EXPECT_EQ(w.txtStock->text(), "MSFT");
    EXPECT_EQ(w.txtSize->text(), "40000");
    // Row 4 is BOB's short MSFT position, so the size keeps its minus sign. The destination is
    // never filled from a row.
    clickRow(4);
    EXPECT_EQ(w.msSelectedTrader, "BOB");
    EXPECT_EQ(w.txtSize->text(), "-300");
    EXPECT_TRUE(w.txtID->text().isEmpty());

    // A window reads its rights once, on opening, so the old one is closed before they change.
    delete window.data();
    grant({"txtStock", "Label5"});
    frmPosition& limited = open();
    EXPECT_FALSE(limited.txtStock->isEnabled());
    EXPECT_FALSE(limited.Label5->isEnabled());
    EXPECT_TRUE(limited.txtSize->isEnabled());
    clickOffice("New York");
    clickRow(0);
    // A row click skips the box that is withheld and still fills the size next to it.
    EXPECT_EQ(limited.txtStock->text(), "");
    EXPECT_EQ(limited.txtSize->text(), "1000");
}

TEST_F(PositionTest, HeaderSortsByTextAndLaterListingsKeepIt) {
    frmPosition& w = open();
    clickTrader("ALICE");
    QHeaderView* header = w.lstPositions->horizontalHeader();
    // Clicks a little inside the left edge of a column's header, wherever the column currently
    // stands.
    const auto clickHeader = [&](int section) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    };
    // Quantities are compared as text: "1,000", "40,000", "5". Compared as numbers, the 5 would
    // come first.
    clickHeader(2);
    EXPECT_EQ(rows(), (QStringList{"ALICE IBM 1,000 12.5000", "ALICE MSFT 40,000 410.1234",
                                   "ALICE MSFT260116C400 5 3.2000"}));
    clickHeader(3);
    clickHeader(3); // not reversed
    // As text, "12.5000" comes before "3.2000" and that before "410.1234". The second click on the
    // same header must leave this order.
    EXPECT_EQ(rows(), (QStringList{"ALICE IBM 1,000 12.5000", "ALICE MSFT260116C400 5 3.2000",
                                   "ALICE MSFT 40,000 410.1234"}));
    clickOffice("New York");
    // The new listing comes sorted by the price chosen earlier and not by trader: 0.2500, 12.5000,
    // 3.2000, 410.1234, 411.0000, again as text.
    EXPECT_EQ(rows(), (QStringList{"BOB AAPL 200 0.2500", "ALICE IBM 1,000 12.5000",
                                   "ALICE MSFT260116C400 5 3.2000", "ALICE MSFT 40,000 410.1234",
                                   "BOB MSFT -300 411.0000"}));
}

TEST_F(PositionTest, DoubleClickOpensTheRowsTraderInTheEditor) {
    frmPosition& w = open();
    clickOffice("New York");
    ReportList* list = w.lstPositions;
    // Row 3 is BOB's first position, after the three of ALICE, so opening the first listed trader
    // by mistake would be noticed.
    const QPoint bob = list->visualRect(list->model()->index(3, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, bob);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, bob);
    // One entry: the click and double click together open the editor a single time.
    EXPECT_EQ(qbtest::EditorStandIn::opened, QStringList{"BOB"});
}

TEST_F(PositionTest, MoveRefusalsInTheirOrder) {
    frmPosition& w = open();
    clickTrader("ALICE");
    clickRow(0);
    // In each row one value is unacceptable and the others are good. ZED exists but is not the
    // administrator's. "1,00" is refused for its misplaced comma, although 1,000 is accepted
    // elsewhere.
    const struct {
        const char *id, *stock, *size, *reason, *box;
    } cases[] = {
        {"", "IBM", "10", "r", "enter valid destination ID."},
        {"ZED", "IBM", "10", "r", "enter valid destination ID."},
        {"BOB", "", "10", "r", "enter valid symbol."},
        {"BOB", "123", "10", "r", "enter valid symbol."},
        {"BOB", "IBM", "", "r", "enter valid amount of shares."},
        {"BOB", "IBM", "100.5", "r", "enter valid amount of shares."},
        {"BOB", "IBM", "1,00", "r", "enter valid amount of shares."},
        {"BOB", "IBM", "ten", "r", "enter valid amount of shares."},
        {"BOB", "IBM", "10", "", "enter a reson to move the position."},
    };
    for (const auto& c : cases) {
        w.txtStock->setText(c.stock);
        fillMove(c.id, c.size, c.reason);
        dialogs.expect(c.box);
        QTest::mouseClick(w.cmdGO, Qt::LeftButton);
    }
    for (const auto& box : dialogs.boxes())
        EXPECT_EQ(box.icon(), vbExclamation);
    // No refusal may have moved anything, so ALICE still holds her full quantities.
    EXPECT_EQ(positions("ALICE"), (QStringList{"IBM 1000", "MSFT 40000", "MSFT260116C400 5"}));
}

// The window's return from a refusal leaves the focus where the
// administrator was: the keys typed next go into the box he clicked, not
// into the trader box.
TEST_F(PositionTest, AfterABoxTheKeysGoWhereTheAdministratorClicked) {
    // Makes the boxes take the activation from the window, so that it comes back from the refusal
    // as it would for a user.
    dialogs.takeActivation();
    frmPosition& w = open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    clickTrader("ALICE");
    clickRow(0); // IBM 1,000
    fillMove("BOB", "", "desk error");
    dialogs.expect("enter valid amount of shares.");
    QTest::mouseClick(w.cmdGO, Qt::LeftButton);
    // A click into the size box as the window comes back from the box, then typing.
    QTest::mouseClick(w.txtSize, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The keys go to whichever box has the focus. If the return had moved it, the 300 would end up
    // in the trader box, which is checked below.
    QTest::keyClicks(QApplication::focusWidget(), "300");
    EXPECT_EQ(w.txtSize->text(), "300");
    EXPECT_EQ(w.lstUsers->text(), "");
    EXPECT_EQ(positions("BOB"), (QStringList{"AAPL 200", "MSFT -300"}));

    // The entry is complete once the size is typed, so the same move now goes through: 300 of the
    // 1,000 leave 700.
    dialogs.expect("Move position IBM (300) to BOB trader?", vbOK);
    go();
    EXPECT_EQ(positions("ALICE"), (QStringList{"IBM 700", "MSFT 40000", "MSFT260116C400 5"}));
    EXPECT_EQ(positions("BOB"), (QStringList{"AAPL 200", "IBM 300", "MSFT -300"}));
}

TEST_F(PositionTest, OneRowMovesTheTypedQuantityOfThatRow) {
    frmPosition& w = open();
    clickTrader("BOB"); // an earlier trader: the source is the selected row's
    clickOffice("New York");
    w.lstPositions->setFocus();
    QTest::keyClick(w.lstPositions, Qt::Key_Down);
    // Down and Up end on row 0 without a mouse click. Choosing by keys selects the row but does
    // not change msSelectedTrader, which stays BOB.
    QTest::keyClick(w.lstPositions, Qt::Key_Up); // ALICE IBM 1,000, chosen by keys
    ASSERT_EQ(w.lstPositions->selectedRows(), QList<int>{0});
    EXPECT_EQ(w.msSelectedTrader, "BOB");
    // The symbol box is made to disagree with the row; the question names IBM, so the row decides
    // what is moved.
    w.txtStock->setText("XYZ");
    // Blanks and case in the destination do not matter: " bob " becomes BOB in the question and
    // the record.
    fillMove(" bob ", "300", "desk error");
    dialogs.expect("Move position IBM (300) to BOB trader?", vbOK);
    go();
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbOKCancel);
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbInformation);
    EXPECT_EQ(positions("ALICE"), (QStringList{"IBM 700", "MSFT 40000", "MSFT260116C400 5"}));
    EXPECT_EQ(positions("BOB"), (QStringList{"AAPL 200", "IBM 300", "MSFT -300"}));
    EXPECT_EQ(auditTrail(),
              QStringList{"3 Position move: 300 IBM from ALICE to BOB. Reason: desk error"});
    EXPECT_EQ(scalar("select auditUser || ' ' || auditMachine from tblAudit"), "ADMIN 127.0.0.1");
    // Listed again: the office as it is now.
    EXPECT_EQ(rows(), (QStringList{"ALICE IBM 700 12.5000", "ALICE MSFT 40,000 410.1234",
                                   "ALICE MSFT260116C400 5 3.2000", "BOB AAPL 200 0.2500",
                                   "BOB IBM 300 12.5000", "BOB MSFT -300 411.0000"}));

    clickRow(0);
    // The comma is accepted and the question shows 1000. ALICE has 700 left, so the database
    // refuses the move after it was confirmed, and a second box says so.
    fillMove("CAROL", "1,000", "too many");
    dialogs.expect("Move position IBM (1000) to CAROL trader?", vbOK);
    dialogs.expect("Position IBM was not moved to CAROL.");
    go();
    EXPECT_EQ(positions("CAROL"), QStringList{"MSFT 100"});
}

TEST_F(PositionTest, TheReasonHoldsTheHundredCharactersOfTheMoveAndALongerPasteIsRefused) {
    frmPosition& w = open();
    clickOffice("New York");
    clickRow(0); // ALICE IBM 1,000
    fillMove("BOB", "300", "");
    w.txtReason->setFocus();
    // Typing past the limit is simply not taken: of 160 characters the first 100 stay, with no
    // box.
    QTest::keyClicks(w.txtReason, QString(160, 'r'));
    EXPECT_EQ(w.txtReason->toPlainText(), QString(100, 'r'));
    // With everything selected the paste would replace the text, so the box speaks of 160
    // characters and not of 260.
    w.txtReason->selectAll();
    QApplication::clipboard()->setText(QString(160, 'p'));
    dialogs.expect("Reason can hold at most 100 characters; with the pasted text it would hold "
                   "160.");
    QTest::keyClick(w.txtReason, Qt::Key_V, Qt::ControlModifier);
    // A paste that is too long is refused whole; it is not cut to 100, and the old reason stays.
    EXPECT_EQ(w.txtReason->toPlainText(), QString(100, 'r'));
    EXPECT_EQ(positions("BOB"), (QStringList{"AAPL 200", "MSFT -300"}));
    dialogs.expect("Move position IBM (300) to BOB trader?", vbOK);
    go();
    EXPECT_EQ(positions("BOB"), (QStringList{"AAPL 200", "IBM 300", "MSFT -300"}));
    // The full 100 characters reach the audit record.
    EXPECT_EQ(auditTrail(), QStringList{"3 Position move: 300 IBM from ALICE to BOB. Reason: " +
                                        QString(100, 'r')});
}

TEST_F(PositionTest, SeveralRowsMoveWholeQuantitiesUntilARefusal) {
    open();
    clickTrader("ALICE");
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    // With several rows selected the typed size is not used: each row moves its whole quantity, as
    // the questions show with 1000, 40000 and 5.
    fillMove("CAROL", "1", "closing the desk");
    dialogs.expect("Move position IBM (1000) to CAROL trader?", vbOK);
    // Cancel skips this one row. The next question still comes, and the option is moved.
    dialogs.expect("Move position MSFT (40000) to CAROL trader?", vbCancel);
    dialogs.expect("Move position MSFT260116C400 (5) to CAROL trader?", vbOK);
    go();
    EXPECT_EQ(positions("ALICE"), QStringList{"MSFT 40000"});
    EXPECT_EQ(positions("CAROL"), (QStringList{"IBM 1000", "MSFT 100", "MSFT260116C400 5"}));

    clickTrader("CAROL");
    // The new listing starts with nothing selected, so a Ctrl click on the first row selects it
    // too.
    for (int r = 0; r < 3; ++r)
        clickRow(r, Qt::ControlModifier);
    // The list still shows this row, so the move is asked for and then fails in the database.
    db().exec("delete from tblOpenPositions where openTrader = 'CAROL' and openSymbol = 'IBM'");
    fillMove("BOB", "1", "back");
    dialogs.expect("Move position IBM (1000) to BOB trader?", vbOK);
    // A refusal by the database ends the whole run, unlike Cancel: no question follows for the
    // other two rows, and they stay with CAROL.
    dialogs.expect("Position IBM was not moved to BOB.");
    go();
    EXPECT_EQ(positions("CAROL"), (QStringList{"MSFT 100", "MSFT260116C400 5"}));
    // The listing is read again after the refusal as well, so the vanished IBM row is gone from
    // it.
    EXPECT_EQ(rows(), (QStringList{"CAROL MSFT 100 1.0000", "CAROL MSFT260116C400 5 3.2000"}));
}

// Exit names the moves while they run; its Stop, given at the second
// move's question, leaves that move and the ones after it unmade.
TEST_F(PositionTest, ExitsStopLeavesTheMovesNotYetMade) {
    open();
    clickTrader("ALICE");
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    fillMove("CAROL", "1", "closing the desk");
    // The blank at the end matters: without it the text would also match the question for
    // MSFT260116C400.
    test::StopAtBox stop(dialogs, "Move position MSFT ");
    dialogs.expect("Move position IBM (1000) to CAROL trader?", vbOK);
    // Answered OK, yet the move is not made, because the stop given at this box comes before it.
    dialogs.expect("Move position MSFT (40000) to CAROL trader?", vbOK);
    go();
    // The whole run counts as one operation, named by its destination, and not as one per row.
    EXPECT_EQ(stop.named(), QStringList{"A move of positions to CAROL"});
    EXPECT_TRUE(async::Unfinished().isEmpty());
    EXPECT_EQ(positions("ALICE"), (QStringList{"MSFT 40000", "MSFT260116C400 5"}));
    EXPECT_EQ(positions("CAROL"), (QStringList{"IBM 1000", "MSFT 100"}));
    // A stopped run must give the button back, or no further move could be started from this
    // window.
    EXPECT_TRUE(window->cmdGO->isEnabled());
}

TEST_F(PositionTest, CloseHidesAndKeepsListsAndSelection) {
    frmPosition& w = open();
    clickTrader("ALICE");
    clickRow(1);
    QTest::mouseClick(w.cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Close only hides the window; had it been destroyed, the QPointer would be null and the lines
    // below would use a dead window.
    ASSERT_FALSE(window.isNull());
    w.show();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(w.lstPositions->selectedRows(), QList<int>{1});
    EXPECT_EQ(w.txtStock->text(), "MSFT");
}

TEST_F(PositionTest, ShowTraderListsATypedIdOnlyWhenListed) {
    frmPosition& w = open();
    // The id is matched without regard to blanks and case, and its entry in the trader list is
    // selected as well.
    w.ShowTrader(" alice ");
    qbtest::WaitForOperations();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(w.lstUsers->list()->currentRow(), 0);
    // ZED is not in the administrator's list, so ALICE's three rows stay and FindID() reports -1.
    w.ShowTrader("ZED");
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(w.FindID(), -1);
}

// The move procedure's statuses, called as the window calls it.
TEST_F(PositionTest, MoveProcedureStatuses) {
    // The cases run one after another on the same data, so each expects what the earlier ones
    // left: ALICE's IBM goes from 1000 to 600 and then to nothing. Status -1 is an unknown
    // destination or the source itself, -2 a symbol the source does not hold, and -3 a quantity
    // that is zero, of the wrong sign or larger than the position.
    const struct {
        int shares;
        const char *source, *destin, *symbol;
        int status;
        const char* alice;
        const char* bob;
    } cases[] = {
        {10, "ALICE", "NOBODY", "IBM", -1, "IBM 1000", "AAPL 200,MSFT -300"},
        {10, "ALICE", "alice", "IBM", -1, "IBM 1000", "AAPL 200,MSFT -300"},
        {10, "ALICE", "BOB", "GOOG", -2, "IBM 1000", "AAPL 200,MSFT -300"},
        {0, "ALICE", "BOB", "IBM", -3, "IBM 1000", "AAPL 200,MSFT -300"},
        {-10, "ALICE", "BOB", "IBM", -3, "IBM 1000", "AAPL 200,MSFT -300"},
        {1001, "ALICE", "BOB", "IBM", -3, "IBM 1000", "AAPL 200,MSFT -300"},
        {400, "ALICE", " bob ", "IBM", 0, "IBM 600", "AAPL 200,IBM 400,MSFT -300"},
        {600, "ALICE", "BOB", "IBM", 0, "", "AAPL 200,IBM 1000,MSFT -300"},
        {-200, "BOB", "ALICE", "MSFT", 0, "MSFT -200", "AAPL 200,IBM 1000,MSFT -100"},
    };
    // Leaves ALICE with IBM alone, to keep the expected texts short.
    db().exec("delete from tblOpenPositions where openTrader = 'ALICE' and openSymbol <> 'IBM'");
    for (const auto& c : cases) {
        // The status comes back twice, as the return value and as an output, and both must agree:
        // a good move reads "0 0".
        const QString status =
            scalar("select return_value || ' ' || returnout from usp_MovePosition_V2(?, ?, ?, ?, "
                   "'ADMIN', '127.0.0.1', 'r', 0)",
                   {c.shares, c.source, c.destin, c.symbol});
        EXPECT_EQ(status, QString("%1 %1").arg(c.status)) << c.shares << c.destin;
        EXPECT_EQ(positions("ALICE").join(','), c.alice) << c.shares << c.destin;
        // A short position moves with a negative quantity: -200 of BOB's -300 leaves him -100 and
        // gives ALICE -200. A position moved whole leaves no row behind.
        EXPECT_EQ(positions("BOB").join(','), c.bob) << c.shares << c.destin;
    }
    // Three of the nine calls succeed, and a refused one leaves no audit record.
    EXPECT_EQ(auditTrail().size(), 3);
    // One of the moves named " bob " and the other BOB, and both must have ended in the same row.
    EXPECT_EQ(scalar("select string_agg(distinct openTrader, ',') from tblOpenPositions "
                     "where openSymbol = 'IBM'"),
              "BOB"); // spelled as the trader's row spells it
}

TEST_F(PositionTest, EnterInTheTraderBoxListsAListedIdAndLeavingTheBoxEmptiesIt) {
    frmPosition& w = open();
    QLineEdit* box = w.lstUsers->edit();
    box->setFocus();
    // ZED is not the administrator's and NOBODY does not exist, so BOB's two rows from the first
    // case stay listed through both.
    const struct {
        const char* typed;
        int rows;
    } cases[] = {{"bob", 2}, {"ZED", 2}, {"NOBODY", 2}, {" carol ", 1}};
    for (const auto& c : cases) {
        box->clear();
        QTest::keyClicks(box, c.typed);
        QTest::keyClick(box, Qt::Key_Return);
        qbtest::WaitForOperations();
        EXPECT_EQ(rows().size(), c.rows) << c.typed;
    }
    EXPECT_EQ(w.msSelectedTrader, "CAROL");
    QTest::mouseClick(w.txtSymbol, Qt::LeftButton);
    // Sets the focus explicitly, so that the trader box is left for certain before its text is
    // read.
    w.txtSymbol->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box->text(), "");
    // The highlighted trader is dropped along with the text, while the list itself keeps its three
    // entries.
    EXPECT_EQ(w.lstUsers->list()->currentRow(), -1);
    EXPECT_EQ(w.lstUsers->count(), 3);
}
