/*
 * Tests the stock split window from typing to the stored procedure call. The fixture puts a spy on
 * the procedure, so a test can read the arguments that were passed, or see that a refused entry
 * caused no call. Some tests send real keys, because mirroring, capitals, beeps and focus depend
 * on them; others fill the boxes directly and only look at the click on the split button. Expected
 * messages are queued before that click.
 */
#include "RefdataFixture.h"
#include "qb/frmStockSplit.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace qb;

namespace {

class StockSplitTest : public RefdataTest {
protected:
    void SetUp() override {
        RefdataTest::SetUp();
        // calls() gives back the arguments named in the last string, in that order and joined with
        // a bar, as in LUMQ|LUMQ|1|2|ADMIN|127.0.0.1. The procedure behind the spy still runs and
        // goes by the name with the prefix qb_real_, which one test replaces.
        spyOn("usp_stock_split_v5",
              "OldSymbol varchar(35), NewSymbol varchar(35), OldShares integer, NewShares "
              "integer, AdminUser varchar(15), auditMachine varchar(50), out return_value integer",
              "", "OldSymbol, NewSymbol, OldShares, NewShares, AdminUser, auditMachine");
    }

    frmStockSplit* window() { return open<frmStockSplit>(); }

    static void fill(frmStockSplit* form, const QString& oldSymbol, const QString& newSymbol,
                     const QString& oldShares, const QString& newShares) {
        // The old symbol goes in before the new one, because the window copies what is entered
        // there into the new symbol box. In the other order the copy could overwrite newSymbol.
        form->txtOldSymbol->setText(oldSymbol);
        form->txtSymbol->setText(newSymbol);
        form->txtOldShares->setText(oldShares);
        form->txtNewShares->setText(newShares);
    }
};

} // namespace

TEST_F(StockSplitTest, OpensWithTodayAndMirrorsTheOldSymbolInCapitals) {
    frmStockSplit* form = window();
    const QString today = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_EQ(form->txtAnnounced->text(), today);
    EXPECT_EQ(form->txtEffectiveDate->text(), today);
    EXPECT_FALSE(form->Label2->isVisible());
    EXPECT_FALSE(form->Label4->isVisible());

    QTest::keyClicks(form->txtOldSymbol, "ab");
    EXPECT_EQ(form->txtOldSymbol->text(), "AB");
    EXPECT_EQ(form->txtSymbol->text(), "AB");
    // The copying goes one way. XYZ typed here leaves the old symbol at AB, but the next key there
    // replaces XYZ with the whole old symbol, ABC, rather than appending a C.
    form->txtSymbol->clear();
    QTest::keyClicks(form->txtSymbol, "xyz");
    EXPECT_EQ(form->txtSymbol->text(), "XYZ");
    QTest::keyClicks(form->txtOldSymbol, "c");
    EXPECT_EQ(form->txtSymbol->text(), "ABC");
    QTest::keyClick(form->txtOldSymbol, Qt::Key_Backspace);
    EXPECT_EQ(form->txtSymbol->text(), "AB");
}

TEST_F(StockSplitTest, ShareBoxesTakeDigitsAndBackspaceAndBeepAtTheRest) {
    frmStockSplit* form = window();
    for (QLineEdit* box : {form->txtOldShares, form->txtNewShares}) {
        // The beep counter runs on through both boxes, so each pass compares with its own starting
        // value. Of the five keys, the letter, the point and the minus are refused, which makes
        // three beeps and leaves 12.
        const int before = dialogs.beeps();
        QTest::keyClicks(box, "1a.-2");
        EXPECT_EQ(box->text(), "12");
        EXPECT_EQ(dialogs.beeps(), before + 3);
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "1");
        QTest::keyClicks(box, "234");
        EXPECT_EQ(box->text(), "123"); // at most three
    }
}

// Escape and Alt with a button's letter are the window's keys in the share
// boxes as in every other box: no beep, and Escape closes the window.
TEST_F(StockSplitTest, EscapeFromEachBoxClosesTheWindowAndTheButtonsHaveAltLetters) {
    for (const char* name : {"txtOldSymbol", "txtSymbol", "txtOldShares", "txtNewShares",
                             "txtAnnounced", "txtEffectiveDate"}) {
        SCOPED_TRACE(name);
        // Each box needs a new window, since Escape closes the one it is pressed in. The guarded
        // pointer turns null if closing also deletes the window.
        QPointer<frmStockSplit> form = openGuarded<frmStockSplit>();
        EXPECT_EQ(form->cmdSplit->text(), "&Split");
        EXPECT_EQ(form->cmdClose->text(), "&Close");
        EXPECT_TRUE(escapeCloses(form.data(), name));
    }
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(StockSplitTest, EntriesAreCheckedInOrderWithNewSharesFirst) {
    // The third case leaves both share boxes empty and gets the message for the new shares, which
    // shows that they are checked before the old ones. A count of 0 or 000 is treated like an
    // empty box.
    const struct {
        const char *oldSymbol, *newSymbol, *oldShares, *newShares, *message;
        const char* focus;
    } cases[] = {
        {"   ", "ABC", "1", "2", "Please enter old symbol", "txtOldSymbol"},
        {"ABC", " ", "1", "2", "Please enter new symbol", "txtSymbol"},
        {"ABC", "ABC", "", "", "Please enter the number of new shares", "txtNewShares"},
        {"ABC", "ABC", "1", "0", "Please enter the number of new shares", "txtNewShares"},
        {"ABC", "ABC", "", "2", "Please enter the number of old shares", "txtOldShares"},
        {"ABC", "ABC", "000", "2", "Please enter the number of old shares", "txtOldShares"},
    };
    // One window serves all the cases, so fill() has to set all four boxes each time; a value left
    // over from the case before would change which check fails.
    frmStockSplit* form = window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fill(form, c.oldSymbol, c.newSymbol, c.oldShares, c.newShares);
        dialogs.expect(c.message);
        click(form->cmdSplit);
        EXPECT_EQ(dialogs.boxes().back().icon(), 0);
        // A fatal check, because the next line would dereference the null pointer.
        ASSERT_NE(form->focusWidget(), nullptr);
        EXPECT_EQ(form->focusWidget()->objectName(), c.focus);
    }
    EXPECT_TRUE(calls("usp_stock_split_v5").isEmpty());
}

// A refusal puts the focus on the box it names, and the window's return from
// the box leaves it there: the keys typed next go into that box, not into the
// old symbol (which the new symbol would copy).
TEST_F(StockSplitTest, AfterARefusalTheKeysGoIntoTheBoxItNames) {
    // Lets the message box take the activation from the window, so that the window gets it back
    // afterwards, as the return described above requires.
    dialogs.takeActivation();
    frmStockSplit* form = window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(QApplication::focusWidget(), form->txtOldSymbol);
    QTest::keyClicks(form->txtOldSymbol, "lumq");
    QTest::mouseClick(form->txtOldShares, Qt::LeftButton);
    QTest::keyClicks(form->txtOldShares, "1");
    dialogs.expect("Please enter the number of new shares");
    click(form->cmdSplit);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    // The key goes to whichever widget has the focus, not to a named box. Landing in the old
    // symbol, the 2 would show up there and in its copy.
    QTest::keyClicks(QApplication::focusWidget(), "2");
    EXPECT_EQ(form->txtOldSymbol->text(), "LUMQ");
    EXPECT_EQ(form->txtSymbol->text(), "LUMQ");
    EXPECT_EQ(form->txtNewShares->text(), "2");
    EXPECT_TRUE(calls("usp_stock_split_v5").isEmpty());

    dialogs.expect("Operation Completed Successfully");
    // The same window now holds a complete entry, so the refusal has left nothing behind that
    // blocks the split.
    click(form->cmdSplit);
    EXPECT_EQ(calls("usp_stock_split_v5"), QStringList({"LUMQ|LUMQ|1|2|ADMIN|127.0.0.1"}));
}

TEST_F(StockSplitTest, SharesPastedAsTheConsoleShowsThemLoseTheirGrouping) {
    frmStockSplit* form = window();
    const auto paste = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    // The pasted text has five characters and the box holds three, so the spaces must be dropped
    // before the length is judged.
    paste(form->txtOldShares, " 100 ");
    EXPECT_EQ(form->txtOldShares->text(), "100");
    // Refused whole, with a beep: a character of no number, and a number
    // longer than the box holds (cut short, it would be another one).
    paste(form->txtNewShares, "2x");
    // Without its comma this is 2500, four digits; cut to three it would read 250. The two beeps
    // counted below belong to this paste and the one before, so the accepted paste made none.
    paste(form->txtNewShares, "2,500");
    EXPECT_EQ(form->txtNewShares->text(), "");
    EXPECT_EQ(dialogs.beeps(), 2);
}

TEST_F(StockSplitTest, TheSplitPassesTheAdministratorAndAddressAndShowsTheResult) {
    frmStockSplit* form = window();
    // The spaces around the old symbol do not reach the procedure, but the box keeps them, as the
    // check after the call shows.
    fill(form, " LUMQ ", "LUMQ", "1", "2");
    dialogs.expect("Operation Completed Successfully");
    click(form->cmdSplit);
    EXPECT_EQ(dialogs.boxes().back().title, "Action Completed");
    EXPECT_EQ(calls("usp_stock_split_v5"), QStringList({"LUMQ|LUMQ|1|2|ADMIN|127.0.0.1"}));
    EXPECT_EQ(scalar("select OldShares || ':' || NewShares || ' ' || AdminUser from "
                     "tblStockSplitHistory"),
              "1:2 ADMIN");
    EXPECT_EQ(form->txtOldSymbol->text(), " LUMQ ");

    // The database refuses what it cannot record.
    db().exec("alter table tblStockSplitHistory add constraint only_small check (NewShares < 5)");
    // Replaces the procedure behind the spy with one that returns 3. No error is raised, so the
    // failure message comes from the return value alone.
    db().exec("create or replace function qb_real_usp_stock_split_v5(OldSymbol varchar(35), "
              "NewSymbol varchar(35), OldShares integer, NewShares integer, AdminUser "
              "varchar(15), auditMachine varchar(50), out return_value integer) language sql as "
              "$$ select 3 $$");
    dialogs.expect("Operation failed");
    click(form->cmdSplit);
    EXPECT_EQ(dialogs.boxes().back().title, "Unable to complete the action");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    // The entries stay in the boxes after a failure, so they can be corrected or sent again.
    EXPECT_EQ(form->txtNewShares->text(), "2");
}

TEST_F(StockSplitTest, ADatabaseErrorShowsTheErrorBox) {
    frmStockSplit* form = window();
    fill(form, "LUMQ", "LUMQ", "1", "2");
    // Dropped only after the window is open, so the error arises in the call made by the click.
    // The rest of its text comes from the database, hence the check of the beginning alone.
    db().exec("drop function usp_stock_split_v5");
    dialogs.answer();
    click(form->cmdSplit);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
}
