/*
 * Drives the short sale window through its widgets and checks what each click leaves in two
 * permission tables, the audit trail and the message boxes. The fixture sets the session's traders
 * and seeds the tables before a test opens the window, whose trader list does not follow later
 * changes to the session. A test then selects traders, enters a symbol, queues the message it
 * expects and clicks. Results are read straight from the database, so they do not rest on what the
 * window displays.
 */
#include "RefdataFixture.h"
#include "qb/frmShortSaleList.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>

using namespace qb;

namespace {

class ShortSaleTest : public RefdataTest {
protected:
    void SetUp() override {
        RefdataTest::SetUp();
        session().traders = TraderList::OfIds({"AB01", "AB02", "AB03", "ZED"});
        // One stock for each permission letter, so a test can start from N, E or A. The test of
        // refused input counts these three rows and the two below, so a new seed row means
        // changing those counts.
        db().exec("insert into tblShortPermissions values ('XYZ', 'N'), ('EEE', 'E'), "
                  "('AAA', 'A')");
        db().exec("insert into tblUserShortList values ('AB01', 'XYZ'), ('ZED', 'AAA')");
    }

    frmShortSaleList* window() {
        auto* list = open<frmShortSaleList>();
        list->activateWindow();
        // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
        // returns void.
        EXPECT_TRUE(QTest::qWaitForWindowActive(list));
        return list;
    }

    static void select(frmShortSaleList* list, const QStringList& ids) {
        // The loop below only adds to the selection, so without this the traders chosen earlier
        // would stay selected. An id that is not in the list is skipped without a failure.
        list->lstTraders->clearSelection();
        for (int row = 0; row < list->lstTraders->model()->rowCount(); ++row) {
            const QModelIndex entry = list->lstTraders->model()->index(row, 0);
            if (ids.contains(entry.data().toString()))
                list->lstTraders->selectionModel()->select(entry, QItemSelectionModel::Select);
        }
    }
    static QStringList selected(frmShortSaleList* list) {
        QStringList ids;
        // The selection model promises no order for its rows; the tests compare this result only
        // with one id or none.
        for (const QModelIndex& row : list->lstTraders->selectionModel()->selectedRows())
            ids << row.data().toString();
        return ids;
    }
    QString permission(const QString& stock) {
        return scalar("select permission from tblShortPermissions where stock = ?", {stock});
    }
    // Collation "C" sorts by byte value, so the expected lists hold whatever locale the database
    // has.
    QStringList listed(const QString& stock) {
        QStringList ids;
        for (ado::Recordset rs =
                 db().connect().execute("select traderid from tblUserShortList where stock = ? "
                                        "order by traderid collate \"C\"",
                                        {stock});
             !rs.eof(); rs.moveNext())
            ids << rs.field(0).text();
        return ids;
    }
};

} // namespace

TEST_F(ShortSaleTest, AddGrantsEverySelectedTraderOnceAndAuditsEach) {
    frmShortSaleList* list = window();
    EXPECT_EQ(list->windowTitle(), "Short Sale List");
    EXPECT_EQ(list->lstTraders->model()->rowCount(), 4);
    select(list, {"AB01", "AB02"});
    // The leading space stays in the box, yet the rows below are stored under XYZ: the symbol is
    // trimmed when the button is clicked, not while it is typed.
    QTest::keyClicks(list->txtSymbol, " xyz");
    EXPECT_EQ(list->txtSymbol->text(), " XYZ");
    dialogs.expect("Added users short permission!");
    click(list->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    // XYZ was seeded with N and AB01 was already listed for it. Adding raises the letter to A and
    // keeps a single row for AB01, but the audit still gets an entry for both traders.
    EXPECT_EQ(permission("XYZ"), "A");
    EXPECT_EQ(listed("XYZ"), QStringList({"AB01", "AB02"}));
    EXPECT_EQ(auditTrail(),
              QStringList({"10 ADMIN, Short Permissions added for user AB01 and stock XYZ",
                           "10 ADMIN, Short Permissions added for user AB02 and stock XYZ"}));
}

TEST_F(ShortSaleTest, AStockShortableByAllStaysSoWhileItsTradersAreListed) {
    frmShortSaleList* list = window();
    select(list, {"AB03"});
    list->txtSymbol->setText("EEE");
    dialogs.expect("Added users short permission!");
    click(list->cmdAdd);
    EXPECT_EQ(permission("EEE"), "E");
    EXPECT_EQ(listed("EEE"), QStringList({"AB03"}));
}

TEST_F(ShortSaleTest, ChangeSetsTheChosenLetterAndNoneWithoutAChoice) {
    frmShortSaleList* list = window();
    list->txtSymbol->setText("AAA");
    // The case without a choice has to come first, since a click on a radio button cannot be taken
    // back by the later cases. AAA starts with A, so the first N is a real change.
    const struct {
        QRadioButton* option;
        const char* letter;
    } cases[] = {
        {nullptr, "N"}, {list->optBuy, "E"}, {list->optSell, "A"}, {list->optShortSell, "N"}};
    for (const auto& c : cases) {
        if (c.option)
            click(c.option);
        dialogs.expect("Permission Changed");
        click(list->cmdReset);
        EXPECT_EQ(dialogs.boxes().back().title, "Changed Permission");
        EXPECT_EQ(permission("AAA"), c.letter);
        // The trail grows by an entry with each pass, so only the last one belongs to this case.
        EXPECT_EQ(auditTrail().last(),
                  QStringLiteral("10 ADMIN, Reset Permissions for stock AAA with "
                                 "action ") +
                      c.letter);
    }
    EXPECT_EQ(listed("AAA"), QStringList({"ZED"}));
}

TEST_F(ShortSaleTest, TheFindSelectsOneTraderAndEmptiesTheBox) {
    frmShortSaleList* list = window();
    select(list, {"AB02", "AB03"});
    list->txtFindName->setFocus();
    QTest::keyClicks(list->txtFindName, "ab01");
    EXPECT_EQ(list->txtFindName->text(), "AB01");
    QTest::keyClick(list->txtFindName, Qt::Key_Return);
    EXPECT_EQ(selected(list), QStringList({"AB01"}));
    EXPECT_EQ(list->txtFindName->text(), "");

    // An unknown name clears the selection and the box; Return in an empty box, further down,
    // leaves the selection as it is.
    QTest::keyClicks(list->txtFindName, "nobody");
    QTest::keyClick(list->txtFindName, Qt::Key_Return);
    EXPECT_TRUE(selected(list).isEmpty());
    EXPECT_EQ(list->txtFindName->text(), "");
    select(list, {"ZED"});
    QTest::keyClick(list->txtFindName, Qt::Key_Return);
    EXPECT_EQ(selected(list), QStringList({"ZED"}));
}

TEST_F(ShortSaleTest, AFailingStatementStopsWithoutMessageOrAudit) {
    // The trigger lets the other traders in and raises an error for AB02 alone, which makes the
    // add fail in the middle of its work.
    db().exec("create function qb_refuse_ab02() returns trigger language plpgsql as $$ begin "
              "if new.traderid = 'AB02' then raise exception 'AB02 may not short'; end if; "
              "return new; end $$");
    db().exec("create trigger refuse before insert on tblUserShortList for each row "
              "execute function qb_refuse_ab02()");
    frmShortSaleList* list = window();
    // The order given here has no effect: select() walks the rows of the list, and the window adds
    // AB01 before AB02.
    select(list, {"AB02", "AB03", "AB01"});
    list->txtSymbol->setText("XYZ");
    // An answer without a text accepts whatever the box says; the wording comes partly from the
    // database and is checked afterwards.
    dialogs.answer();
    click(list->cmdAdd);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("AB02 may not short"));
    // AB01 came first and stays done; AB03 was never reached.
    EXPECT_EQ(listed("XYZ"), QStringList({"AB01"}));
    // The seeded N has become A, so the change of permission made before the failure is kept too.
    EXPECT_EQ(permission("XYZ"), "A");
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ShortSaleTest, TheButtonsOutOfSightAreNoTabStopsAndStillDoTheirWork) {
    frmShortSaleList* list = window();
    const QList<QPushButton*> unseen = {list->cmdDeleteStock, list->cmdRestoreStock,
                                        list->cmdVevirOzurMode};
    // A left edge at or beyond the window's width puts the whole button past the right border.
    for (QPushButton* button : unseen)
        EXPECT_GE(button->x(), list->width());
    list->lstTraders->setFocus();
    QList<QWidget*> chain;
    // Tab is pressed from the trader list until the focus comes round to it again. The limit of 50
    // ends the loop if it never does.
    do {
        chain.append(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != list->lstTraders && chain.size() < 50);
    EXPECT_EQ(chain.size(), 7) << "list, find, symbol, one option, add, change, close";
    // Each stop is mapped to window coordinates, because its own position is relative to its
    // parent.
    for (QWidget* stop : chain)
        EXPECT_TRUE(list->rect().contains(QRect(stop->mapTo(list, QPoint(0, 0)), stop->size())))
            << stop->objectName().toStdString();

    QTest::keyClicks(list->txtSymbol, "xyz ");
    dialogs.expect("Deleted stock - please reload Executor now!");
    click(list->cmdDeleteStock);
    // The click can return before the work is done, so the tables are read only after this wait.
    waitForWork();
    EXPECT_EQ(permission("XYZ"), "");
    // Deleting the stock removes its permission row and leaves its trader rows, so AB01 is still
    // listed when the stock is restored with N.
    EXPECT_EQ(listed("XYZ"), QStringList({"AB01"}));
    dialogs.expect("Restored stock - please reload Executor now!");
    click(list->cmdRestoreStock);
    waitForWork();
    EXPECT_EQ(permission("XYZ"), "N");
    dialogs.expect("not in use");
    click(list->cmdVevirOzurMode);
    EXPECT_EQ(auditTrail(), QStringList({"10 ADMIN, Short Permissions removed for stock XYZ",
                                         "10 ADMIN, Restore Permissions for stock XYZ"}));
}

TEST_F(ShortSaleTest, BlankSymbolsAndNoSelectedTraderAreRefused) {
    frmShortSaleList* list = window();
    // A trader entry has the focus but none is selected.
    list->lstTraders->selectionModel()->setCurrentIndex(list->lstTraders->model()->index(0, 0),
                                                        QItemSelectionModel::NoUpdate);
    // With a valid symbol in the box, the missing trader is the only thing left to refuse.
    list->txtSymbol->setText("XYZ");
    dialogs.expect("Please hilight trader id");
    click(list->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Add Trades");

    select(list, {"AB02"});
    list->txtSymbol->setText("   ");
    for (QPushButton* button :
         {list->cmdAdd, list->cmdReset, list->cmdDeleteStock, list->cmdRestoreStock}) {
        dialogs.expect("Please enter a symbol");
        click(button);
        EXPECT_EQ(dialogs.boxes().back().title, "Add Trades");
    }
    EXPECT_EQ(count("select count(*) from tblShortPermissions"), 3);
    EXPECT_EQ(count("select count(*) from tblUserShortList"), 2);
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ShortSaleTest, CloseHidesTheWindowWithItsState) {
    frmShortSaleList* list = window();
    select(list, {"ZED"});
    list->txtSymbol->setText("AAA");
    click(list->cmdExit);
    EXPECT_FALSE(list->isVisible());
    // A window that filled its list again on show would now have one row instead of four.
    session().traders = TraderList::OfIds({"NEW"});
    list->show();
    EXPECT_EQ(list->lstTraders->model()->rowCount(), 4);
    EXPECT_EQ(selected(list), QStringList({"ZED"}));
    EXPECT_EQ(list->txtSymbol->text(), "AAA");
}
