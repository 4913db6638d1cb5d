// The Futures section against the real procedures, with the futures buying
// power pushed to a loopback configuration server.
#include "SectionsFixture.h"

#include "qb/Forms.h"
#include "qb/Marks.h"
#include "qb/fraFutures.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// Drives the section through its widgets and judges it by three things: the marks read with tag(),
// the rows left in the futures tables, and what the loopback server received. The helpers read the
// product list and the product table separately, so a test can tell what is shown from what is
// stored.
class FuturesTest : public SectionsTest {
protected:
    // Looks the section up again on each call and dereferences the result unchecked, so the tests
    // call showSection() first.
    fraFutures& futures() { return *editor().sectionOf<fraFutures>(); }

    // Matches symbol and type together, since a symbol alone need not name one row. When nothing
    // matches, ADD_FAILURE records the failure without ending the test, and the caller gets
    // nullptr.
    QTreeWidgetItem* row(const QString& symbol, const QString& type = "SPEC") {
        QTreeWidget* list = futures().lvProducts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == symbol && list->topLevelItem(i)->text(1) == type)
                return list->topLevelItem(i);
        ADD_FAILURE() << "no product row " << symbol.toStdString();
        return nullptr;
    }

    // A click on the row's check box, as the administrator makes it.
    void clickCheck(QTreeWidgetItem* item) {
        QTreeWidget* list = futures().lvProducts;
        // The row is scrolled into view first because visualItemRect() gives an empty rectangle
        // for an item that is not visible. That rectangle is in viewport coordinates, which is why
        // the click goes to the viewport and not to the list itself.
        list->scrollToItem(item);
        const QRect rect = list->visualItemRect(item);
        // Aims near the middle of the check box: with an indicator 16 pixels wide the click lands
        // 16 / 2 + 4 = 12 pixels from the row's left edge. A click further right would hit the
        // text and toggle nothing.
        const int indent = list->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 4;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + indent, rect.center().y()));
        qbtest::WaitForOperations();
    }

    // Returns the stored products as "symbol/type", sorted by the query, so a test can compare the
    // whole list whatever order the rows were inserted in.
    QStringList storedProducts(const QString& trader) {
        QStringList products;
        for (ado::Recordset rs =
                 cn().execute("select FutSymbol || '/' || FutType from tblFutTraderProducts "
                              "where FutTrader = ? order by 1",
                              {trader});
             !rs.eof(); rs.moveNext())
            products << rs.field(0).text();
        return products;
    }

    // One flag per listed row, from top to bottom. Its length is also the number of rows shown, so
    // comparing it with a list checks both at once.
    QList<bool> checks() {
        QList<bool> out;
        for (int i = 0; i < futures().lvProducts->topLevelItemCount(); ++i)
            out << (futures().lvProducts->topLevelItem(i)->checkState(0) == Qt::Checked);
        return out;
    }
};

} // namespace

TEST_F(FuturesTest, LoadShowsTheAccountAndChecksTheStoredProducts) {
    db().exec(
        "insert into tblFutTraderProducts values ('ALICE', 'C', 'SPEC'), ('ALICE', 'A', 'SPEC')");
    // The rows above were inserted as C, then A; the checks must follow the order of the list,
    // giving true, false, true.
    showSection("ALICE", 9);
    fraFutures& f = futures();
    EXPECT_EQ(f.txtFuturesAccount->text(), "F-100");
    EXPECT_EQ(f.cmbMember->currentText(), "SPEC");
    EXPECT_EQ(f.txtFuturesBuyingPower->text(), "5000");
    EXPECT_EQ(f.txtFuturesEquity->text(), "2500");
    EXPECT_EQ(f.txtFuturesReq->text(), "1200");
    EXPECT_EQ(f.txtFBPDelta->text(), "-1.5");
    EXPECT_EQ(f.txtFBPMultiple->text(), "2");
    ASSERT_EQ(f.lvProducts->topLevelItemCount(), 3); // the SPEC products only
    EXPECT_EQ(f.lvProducts->topLevelItem(2)->text(2), "Gamma");
    EXPECT_EQ(checks(), (QList<bool>{true, false, true}));
    // Setting the checks while loading must not count as an edit, or a freshly shown trader would
    // already have something to save.
    EXPECT_EQ(tag("fraFutures"), "0");
}

TEST_F(FuturesTest, TraderWithoutFuturesAccountShowsEveryProductUnchecked) {
    showSection("BOB", 9);
    fraFutures& f = futures();
    for (QLineEdit* box : {f.txtFuturesAccount, f.txtFuturesBuyingPower, f.txtFuturesEquity,
                           f.txtFuturesReq, f.txtFBPDelta, f.txtFBPMultiple})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(f.cmbMember->currentText().isEmpty());
    // With no member type to narrow the list, four products appear, against the three SPEC ones
    // that ALICE gets.
    EXPECT_EQ(f.lvProducts->topLevelItemCount(), 4);
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false}));

    // A check without an account number is taken back with its box.
    dialogs.expect("Futures products cannot be set for the user with no futures account");
    clickCheck(row("A"));
    EXPECT_EQ(dialogs.boxes().back().title, "No Futures Account");
    EXPECT_EQ(row("A")->checkState(0), Qt::Unchecked);
    // Compared with "1" and not for equality with "0", so a mark that was never set passes as
    // well.
    EXPECT_NE(tag("fraFutures"), "1");
    dialogs.expect("Futures products cannot be set for the user with no futures account");
    // Select All meets the same refusal as a single check, and one box is queued for it although
    // four rows are listed.
    QTest::mouseClick(f.cmdFutSelectAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false}));

    // An account number first: the check sticks and marks the section.
    QTest::keyClicks(f.txtFuturesAccount, "F-9");
    // F-9 is not saved at this point. The check that follows is accepted on the strength of the
    // text in the box, not of a row in the database.
    qbtest::WaitForOperations();
    clickCheck(row("A"));
    EXPECT_EQ(row("A")->checkState(0), Qt::Checked);
    EXPECT_EQ(tag("lvProducts"), "1");
    EXPECT_EQ(tag("fraFutures"), "1");
}

TEST_F(FuturesTest, ProductSaveInsertsAndDeletesExactlyTheDifferences) {
    startMessaging();
    // A stored; A and C checked: one insert, C.
    db().exec("insert into tblFutTraderProducts values ('ALICE', 'A', 'SPEC')");
    showSection("ALICE", 9);
    // A is already checked from the load, so this click leaves A and C checked against a stored A.
    clickCheck(row("C"));
    update();
    EXPECT_EQ(storedProducts("ALICE"), (QStringList{"A/SPEC", "C/SPEC"}));
    EXPECT_EQ(tag("fraFutures"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());

    // A and C stored; only A checked: one delete, C; B, unchecked, stays out.
    clickCheck(row("C"));
    // The second click on C clears it again, which makes the stored C/SPEC the one row to delete.
    update();
    EXPECT_EQ(storedProducts("ALICE"), (QStringList{"A/SPEC"}));
    // A product the list does not show is not touched.
    db().exec("insert into tblFutTraderProducts values ('ALICE', 'ES', 'HEDGE')");
    // ES/HEDGE was added behind the section's back and is not in ALICE's SPEC list. A save that
    // deleted every stored product without a check would remove it here; comparing listed rows
    // alone adds B and leaves ES/HEDGE in place.
    clickCheck(row("B"));
    update();
    EXPECT_EQ(storedProducts("ALICE"), (QStringList{"A/SPEC", "B/SPEC", "ES/HEDGE"}));
}

TEST_F(FuturesTest, SelectAllAndDeselectAllAreSaved) {
    db().exec("insert into tblFutTraderProducts values ('ALICE', 'A', 'SPEC')");
    showSection("ALICE", 9);
    // A is stored already, so saving after this click has to add B and C without inserting A a
    // second time.
    QTest::mouseClick(futures().cmdFutSelectAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(checks(), (QList<bool>{true, true, true}));
    EXPECT_EQ(tag("fraFutures"), "1");
    update();
    EXPECT_EQ(storedProducts("ALICE"), (QStringList{"A/SPEC", "B/SPEC", "C/SPEC"}));

    QTest::mouseClick(futures().cmdFutDeselectAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    update();
    EXPECT_TRUE(storedProducts("ALICE").isEmpty());
    // Nothing changes: nothing to save.
    QTest::mouseClick(futures().cmdFutDeselectAll, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The last Deselect All found no check to clear. The mark follows a real change of the checks,
    // not the press of the button.
    EXPECT_EQ(tag("fraFutures"), "0");
}

TEST_F(FuturesTest, ChecksByHandNeedTheRight) {
    // The right named after the Select All button governs single checks too. Without it the click
    // is undone silently: the test ends by requiring that no box came up.
    revoke("cmdFutSelectAll");
    showSection("ALICE", 9);
    clickCheck(row("B"));
    EXPECT_EQ(row("B")->checkState(0), Qt::Unchecked);
    EXPECT_NE(tag("fraFutures"), "1");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(FuturesTest, BlankAccountRefusesTheSave) {
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesAccount->selectAll();
    QTest::keyClick(f.txtFuturesAccount, Qt::Key_Backspace);
    qbtest::WaitForOperations();
    // Typed at the end of the loaded "2", this makes the multiple 23, a second pending change that
    // the refused save must leave unwritten.
    QTest::keyClicks(f.txtFBPMultiple, "3");
    qbtest::WaitForOperations();
    // Answers are used up in order: vbYes for the save question, then the refusal.
    dialogs.answer(vbYes).expect("Unable to save trader with no futures account #");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().title, "Futures Account required");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    // Still 2, not 23: the missing account number stops the section before its formula is written,
    // and the mark checked next stays set so the edit is still pending.
    EXPECT_EQ(scalar("select Multiple from tblFutTraders where TraderID = 'ALICE'"), "2");
    EXPECT_EQ(tag("fraFutures"), "1");
}

TEST_F(FuturesTest, CreationRefusedStopsTheSave) {
    // Replaces the creation procedure with one that just returns 2. ALICE already has a futures
    // account, yet the save below fails on this result, so the call is made for existing traders
    // as well as new ones.
    db().exec("create or replace function usp_CreateFuturesTrader(TraderID varchar(8), FutAccount "
              "varchar(10), "
              "out return_value integer) language sql as 'select 2'");
    showSection("ALICE", 9);
    QTest::keyClicks(futures().txtFBPMultiple, "5");
    qbtest::WaitForOperations();
    dialogs.answer(vbYes).expect("Unable to save futures account information");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().title, "Save failed");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    // The box holds 25 by now. The stored 2 and the empty audit list show that a refused creation
    // ends the save before the fields are written or recorded.
    EXPECT_EQ(scalar("select Multiple from tblFutTraders where TraderID = 'ALICE'"), "2");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}

TEST_F(FuturesTest, CreationJudgedByItsOwnCall) {
    showSection("ALICE", 9);
    // An earlier failure leaves its errors on the connection: not this save's.
    EXPECT_THROW(qbtest::TestSession().cnCurrent.execute("select no_such_column from tblUser"),
                 RuntimeError);
    // Confirms the starting point: the failed statement has left its errors on the connection. If
    // the list were empty here, the save below would prove nothing about ignoring old errors.
    ASSERT_FALSE(qbtest::TestSession().cnCurrent.errors().isEmpty());
    QTest::keyClicks(futures().txtFBPMultiple, "5"); // "25"
    update();
    qbtest::WaitForOperations();
    EXPECT_EQ(scalar("select Multiple from tblFutTraders where TraderID = 'ALICE'"), "25");

    // A message the creation itself raises stops the save.
    db().exec("create or replace function usp_CreateFuturesTrader(TraderID varchar(8), FutAccount "
              "varchar(10), "
              "out return_value integer) language plpgsql as "
              "$$ begin raise warning 'futures desk offline'; return_value := 1; end $$");
    // The replaced procedure returns 1 and also raises a warning. The box title checked below is
    // "Database Error", where a returned 2 gives "Save failed", so it tells which of the two
    // stopped the save.
    QTest::keyClicks(futures().txtFBPMultiple, "1"); // "251"
    dialogs.answer(vbYes).expect("Unable to save futures account information");
    qbtest::WaitForOperations();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().title, "Database Error");
    // 25 comes from the first save in this test; 251 was typed but never written.
    EXPECT_EQ(scalar("select Multiple from tblFutTraders where TraderID = 'ALICE'"), "25");
}

TEST_F(FuturesTest, NewFuturesTraderIsCreatedFirst) {
    showSection("BOB", 9);
    // The keys come first because typing is what marks the field; setText() below then swaps in
    // the padded text without passing the key filter.
    QTest::keyClicks(futures().txtFuturesAccount, "f-77");
    qbtest::WaitForOperations();
    futures().txtFuturesAccount->setText("  f-77 "); // blanks pasted around it
    update();
    EXPECT_EQ(scalar("select FUTAccount from tblFutTraders where TraderID = 'BOB'"), "f-77");
    // The stored account is trimmed, but the record keeps the box's text as it stands: the three
    // blanks after "=" are the separator's one and the two that were pasted.
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"BOB, New Futures Account =   f-77 "}));
}

TEST_F(FuturesTest, LoweredBuyingPowerIsWrittenThenPushed) {
    // The right to raise is taken away to show that it is not needed here: 1000 is below the
    // stored 5000.
    revoke("phRaiseBP");
    startMessaging();
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesBuyingPower->selectAll();
    QTest::keyClicks(f.txtFuturesBuyingPower, "1000");
    qbtest::WaitForOperations();
    dialogs.answer(vbYes).expect("Updated futures buying power for ALICE to 1000");
    QString storedAtTheBox;
    // The hook runs while a box is up, so it reads the table at that very moment. The test on
    // "Updated" keeps a box with another text, such as the save question, from filling in the
    // value too early.
    dialogs.onBox = [&](const test::RecordedBox& box) {
        if (box.text.startsWith("Updated"))
            storedAtTheBox = scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'");
    };
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The hook holds a reference to a local variable, so it is taken out before that variable goes
    // away.
    dialogs.onBox = nullptr;
    EXPECT_EQ(storedAtTheBox, "1000"); // the success box comes once the database took it
    EXPECT_TRUE(configServer->waitForReceived(0, "ALICE|%FP|1000|ALICE@"));
    EXPECT_EQ(dialogs.boxes().back().title, "Quellborne Trading");
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "1000");
    // The write is on record first; the push follows it.
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, New Futures Buying Power = 1000",
                           "ALICE, Modi-flyed Futures Buying Power = 1000\r\n"}));
    // That nothing arrived can be judged only after traffic has had time to come in. The two
    // channels stay empty because a futures amount goes to the configuration server alone, unlike
    // the account's own buying power.
    awaitTraffic();
    EXPECT_TRUE(updateChannel->datagrams().isEmpty());
    EXPECT_TRUE(adminChannel->datagrams().isEmpty());
}

// Eighteen digits are more than a double keeps: the amount is stored, put on
// record, told and shown again as typed, not as 12345678901234.568.
TEST_F(FuturesTest, ALargeAmountIsKeptToItsLastDecimal) {
    startMessaging();
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesBuyingPower->selectAll();
    QTest::keyClicks(f.txtFuturesBuyingPower, "12345678901234.5678");
    qbtest::WaitForOperations();
    dialogs.answer(vbYes).expect("Updated futures buying power for ALICE to 12345678901234.5678");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Read as text so that the comparison does not itself pass through a floating-point number and
    // lose the digits under test.
    EXPECT_EQ(scalar("select FutBP::text from tblFutTraders where TraderID = 'ALICE'"),
              "12345678901234.5678");
    EXPECT_TRUE(configServer->waitForReceived(0, "ALICE|%FP|12345678901234.5678|ALICE@"));
    EXPECT_EQ(audits(AuditTraderChange).first(),
              "ALICE, New Futures Buying Power = 12345678901234.5678");
    // Showing the trader again reads the amount back from the database; the text left in the box
    // would not prove that.
    showSection("ALICE", 9);
    EXPECT_EQ(futures().txtFuturesBuyingPower->text(), "12345678901234.5678");
}

TEST_F(FuturesTest, RaiseWithoutRightIsRefused) {
    revoke("phRaiseBP");
    startMessaging();
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesBuyingPower->selectAll();
    // One cent above the stored 5000 is enough to count as a raise, so the comparison has to keep
    // the decimals.
    QTest::keyClicks(f.txtFuturesBuyingPower, "5000.01");
    qbtest::WaitForOperations();
    dialogs.answer(vbYes).expect("You are not allowed to raise trader's futures buying power");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    // A refused raise puts the stored amount back in the box, so the refused figure is not left
    // there looking valid.
    EXPECT_EQ(f.txtFuturesBuyingPower->text(), "5000");
    awaitTraffic();
    EXPECT_TRUE(configServer->received().isEmpty());
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "5000");
}

// A trader whose futures trading is switched off: the database refuses the
// amount, and nothing is told to the servers or put on record.
TEST_F(FuturesTest, NoRowAffectedMeansNotPermissionedForFutures) {
    startMessaging();
    db().exec("update tblFutTraders set Permissioned = false where TraderID = 'ALICE'");
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesBuyingPower->selectAll();
    // Lower than the stored 5000, so the rule about raises cannot be what refuses it; the box must
    // come from the update that touched no row.
    QTest::keyClicks(f.txtFuturesBuyingPower, "4000");
    qbtest::WaitForOperations();
    dialogs.answer(vbYes).expect("Trader 'ALICE' has not been permissioned for Futures trading");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(dialogs.boxes().size(), 2u); // the save question and the refusal
    EXPECT_TRUE(nothingSent());
    // Here the box is emptied, while a refused raise restores the old amount.
    EXPECT_TRUE(f.txtFuturesBuyingPower->text().isEmpty());
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "5000");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}

TEST_F(FuturesTest, FormulaSendsNonNumbersAsZero) {
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFBPDelta->selectAll();
    // The key filter lets a lone minus through because it may begin a negative number. By itself
    // it is no number, and the save writes it as 0.
    QTest::keyClicks(f.txtFBPDelta, "-");
    qbtest::WaitForOperations();
    f.txtFBPMultiple->selectAll();
    QTest::keyClicks(f.txtFBPMultiple, "1.5");
    qbtest::WaitForOperations();
    update();
    EXPECT_EQ(scalar("select Delta from tblFutTraders where TraderID = 'ALICE'"), "0");
    EXPECT_EQ(scalar("select Multiple from tblFutTraders where TraderID = 'ALICE'"), "1.5");
    // Both values changed, so one record names both. A change to just one of them gives a record
    // with that one alone.
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"Trader ALICE has FBP delta of 0 and FBP Multiple of 1.5"}));
}

// Two places, halves rounded as the digits are written: through a binary
// fraction -1.005 was saved as -1.00 and 2.675 as 2.67.
TEST_F(FuturesTest, FormulaRoundsHalvesAsTyped) {
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFBPDelta->selectAll();
    // The negative half settles the direction: -1.01 means halves move away from zero. Rounding
    // halves to an even digit, or always upward, would give -1.00, while 2.675 would become 2.68
    // under any of these rules.
    QTest::keyClicks(f.txtFBPDelta, "-1.005");
    qbtest::WaitForOperations();
    f.txtFBPMultiple->selectAll();
    QTest::keyClicks(f.txtFBPMultiple, "2.675");
    qbtest::WaitForOperations();
    update();
    EXPECT_EQ(scalar("select Multiple || ' ' || Delta from tblFutTraders where TraderID = 'ALICE'"),
              "2.68 -1.01");
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"Trader ALICE has FBP delta of -1.01 and FBP Multiple of 2.68"}));
}

// Another console writes ALICE's futures account between this section's
// load and its save (a second connection plays it): the save writes only
// what was changed here, and never over what the other one wrote; a field
// changed on both sides is left as the other console stored it, named in a
// box and kept marked.
TEST_F(FuturesTest, ASaveKeepsWhatAnotherConsoleChangedMeanwhile) {
    startMessaging();
    showSection("ALICE", 9);
    fraFutures& f = futures();
    // Joins the four fields into one string, so a single comparison shows both what was written
    // and what was left alone. The cast gives the amount two decimals whatever its stored scale.
    auto stored = [&] {
        return scalar("select FUTAccount || ' ' || FutBP::numeric(12, 2) || ' ' || Multiple || "
                      "' ' || Delta from tblFutTraders where TraderID = 'ALICE'");
    };
    ASSERT_EQ(stored(), "F-100 5000.00 2.00 -1.50");
    f.txtFBPDelta->selectAll();
    QTest::keyClicks(f.txtFBPDelta, "3");
    qbtest::WaitForOperations();
    clickCheck(row("B"));
    // A connection of its own, so its writes reach the section only through the database.
    ado::Connection other = db().connect();
    other.execute("update tblFutTraders set Multiple = 4, FUTAccount = 'F-200' "
                  "where TraderID = 'ALICE'");
    other.execute("insert into tblFutTraderProducts values ('ALICE', 'C', 'SPEC')");
    update();
    // Account and multiple are the other console's, the delta is this one's. Writing back all the
    // loaded fields would have restored F-100 and 2.
    EXPECT_EQ(stored(), "F-200 5000.00 4.00 3.00");
    // C was stored elsewhere after the load and is unchecked here. Deleting whatever is unchecked
    // would drop it; the save has to add B, the one check that was changed in this section.
    EXPECT_EQ(storedProducts("ALICE"), (QStringList{"B/SPEC", "C/SPEC"}));
    EXPECT_EQ(audits(AuditTraderChange), QStringList{"Trader ALICE has FBP delta of 3"});
    EXPECT_EQ(tag("fraFutures"), "0");

    // The same fields changed here and there: theirs stay.
    f.txtFuturesAccount->selectAll();
    QTest::keyClicks(f.txtFuturesAccount, "F-300");
    qbtest::WaitForOperations();
    f.txtFuturesBuyingPower->selectAll();
    QTest::keyClicks(f.txtFuturesBuyingPower, "1000");
    qbtest::WaitForOperations();
    f.txtFBPMultiple->selectAll();
    QTest::keyClicks(f.txtFBPMultiple, "5");
    qbtest::WaitForOperations();
    // Now the other console changes the same three fields that were just edited here, each to a
    // third value, so neither side's text can be mistaken for the other's.
    other.execute("update tblFutTraders set Multiple = 6, FUTAccount = 'F-400', FutBP = 4500 "
                  "where TraderID = 'ALICE'");
    dialogs.answer(vbYes).expect(
        "These fields of ALICE were changed by someone else since they were loaded and were not "
        "saved: Account #, Futures BP, Multiple.\r\nLook up ALICE again to see what is stored.");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    // The three conflicting fields hold the other console's values, and 3.00 is the delta from the
    // first save. No record is added and nothing is sent, though a new buying power was among the
    // edits.
    EXPECT_EQ(stored(), "F-400 4500.00 6.00 3.00");
    EXPECT_EQ(audits(AuditTraderChange), QStringList{"Trader ALICE has FBP delta of 3"});
    EXPECT_TRUE(nothingSent());
    for (const char* marked :
         {"txtFuturesAccount", "txtFuturesBuyingPower", "txtFBPMultiple", "fraFutures"})
        EXPECT_EQ(tag(marked), "1") << marked;

    // The very values saved there too: nothing differs, no conflict.
    loadTrader("ALICE");
    f.txtFuturesAccount->selectAll();
    QTest::keyClicks(f.txtFuturesAccount, "F-500");
    f.txtFBPMultiple->selectAll();
    QTest::keyClicks(f.txtFBPMultiple, "7");
    // Writes exactly what was typed in the section. Both sides have moved away from the loaded
    // values, but to the same ones.
    other.execute("update tblFutTraders set Multiple = 7, FUTAccount = 'F-500' "
                  "where TraderID = 'ALICE'");
    update();
    // The last box is still the save question, so no conflict box followed it.
    EXPECT_EQ(dialogs.boxes().back().text,
              "Are you sure you want to save all the changes for ALICE?");
    EXPECT_EQ(stored(), "F-500 4500.00 7.00 3.00");
    // mid(1) skips the delta record of the first save. The two fields are recorded even though the
    // database already held these values.
    EXPECT_EQ(
        audits(AuditTraderChange).mid(1),
        (QStringList{"ALICE, New Futures Account = F-500", "Trader ALICE has FBP Multiple of 7"}));
    EXPECT_EQ(tag("txtFuturesAccount"), "0");
    EXPECT_EQ(tag("txtFBPMultiple"), "0");
}

TEST_F(FuturesTest, KeyFilters) {
    showSection("ALICE", 9);
    fraFutures& f = futures();
    // A refused key beeps; in the buying-power box it still marks.
    QTest::keyClicks(f.txtFuturesBuyingPower, "x");
    qbtest::WaitForOperations();
    EXPECT_EQ(f.txtFuturesBuyingPower->text(), "5000");
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(tag("txtFuturesBuyingPower"), "1");
    EXPECT_EQ(tag("fraFutures"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    loadTrader("ALICE"); // marks reset
    QTest::keyClicks(f.txtFuturesAccount, "_");
    qbtest::WaitForOperations();
    QTest::keyClicks(f.txtFBPDelta, "a");
    qbtest::WaitForOperations();
    QTest::keyClicks(f.txtFBPMultiple, "-");
    qbtest::WaitForOperations();
    // The count runs on through the test: one for the "x" above, then one each for "_", "a" and
    // "-". A minus is refused in the multiple although the delta accepts it.
    EXPECT_EQ(dialogs.beeps(), 4);
    // Unlike the buying-power box, these three leave no mark when they refuse a key.
    EXPECT_EQ(tag("fraFutures"), "0");
    EXPECT_EQ(f.txtFuturesAccount->text(), "F-100");

    QTest::keyClicks(f.txtFuturesAccount, "ab");
    qbtest::WaitForOperations();
    EXPECT_EQ(f.txtFuturesAccount->text(), "F-100ab");
    EXPECT_EQ(tag("txtFuturesAccount"), "1");
    EXPECT_EQ(tag("fraFutures"), "1");

    // A buying power copied as the console shows it pastes without its grouping.
    loadTrader("ALICE");
    QApplication::clipboard()->setText("12,500.25");
    f.txtFuturesBuyingPower->selectAll();
    QTest::keyClick(f.txtFuturesBuyingPower, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.txtFuturesBuyingPower->text(), "12500.25");
    EXPECT_EQ(tag("txtFuturesBuyingPower"), "1");
    // The count has not moved, so the comma dropped from the pasted text was not treated as a
    // refused key.
    EXPECT_EQ(dialogs.beeps(), 4);
}

TEST_F(FuturesTest, TabDeleteAndAltAreNotFiltered) {
    showSection("ALICE", 9);
    fraFutures& f = futures();
    for (QLineEdit* box :
         {f.txtFuturesAccount, f.txtFuturesBuyingPower, f.txtFBPMultiple, f.txtFBPDelta}) {
        // With Alt held, "a" stands for the keys a number box refuses and "1" for those it
        // accepts. Neither may beep, and neither may mark the field as an accepted digit would.
        QTest::keyClick(box, Qt::Key_A, Qt::AltModifier);
        qbtest::WaitForOperations();
        QTest::keyClick(box, Qt::Key_1, Qt::AltModifier);
        qbtest::WaitForOperations();
        EXPECT_NE(tag(box->objectName()), "1") << box->objectName().toStdString();
        // Taken after the Alt keys, so the comparison below measures the deletion alone. With the
        // cursor at 0, "F-100" becomes "-100".
        const QString before = box->text();
        box->setFocus();
        box->setCursorPosition(0);
        // Delete as X11 reports it, with the text "\x7f".
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
        // Because the event carries a text, a filter that judges keys by their text would see an
        // unknown character and swallow the deletion.
        QApplication::sendEvent(box, &del);
        EXPECT_EQ(box->text(), before.mid(1)) << box->objectName().toStdString();
        QTest::keyClick(box, Qt::Key_Tab);
        qbtest::WaitForOperations();
        // Tab has to get past the filter and move the focus, or the keyboard could not leave the
        // box.
        EXPECT_NE(box->window()->focusWidget(), box) << box->objectName().toStdString();
    }
    EXPECT_EQ(dialogs.beeps(), 0);
}

TEST_F(FuturesTest, OnTheFlyWritesTheAmountThenPushesIt) {
    revoke("phRaiseBP");
    startMessaging();
    showSection("ALICE", 9);
    {
        // Lower than the stored value: no right needed; the amount goes as typed.
        PromptAnswers answers({"alice", "4,000"});
        // The typed "4,000" keeps its comma in this box, in the message to the server and in the
        // push record, while the table and the record of the write hold 4000. The id typed as
        // "alice" comes out as ALICE.
        dialogs.expect("Updated futures buying power for ALICE to 4,000");
        QString storedAtTheBox;
        // One box is expected in this block, so the hook needs no test of its text.
        dialogs.onBox = [&](const test::RecordedBox&) {
            storedAtTheBox = scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'");
        };
        QTest::mouseClick(futures().cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
        dialogs.onBox = nullptr;
        EXPECT_EQ(answers.prompts_, (QStringList{"Enter trader id:", "Enter new buying power:"}));
        EXPECT_EQ(storedAtTheBox, "4000");
    }
    EXPECT_TRUE(configServer->waitForReceived(0, "ALICE|%FP|4,000|ALICE@"));
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, New Futures Buying Power = 4000",
                           "ALICE, Modi-flyed Futures Buying Power = 4,000\r\n"}));
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "4000");
    {
        // 4000.01 is below the 5000 the section loaded but above the 4000 just stored. The refusal
        // shows that a raise is judged against the database, not against what the section shows.
        PromptAnswers answers({"alice", "4000.01"});
        dialogs.expect("You are not allowed to raise trader's futures buying power");
        QTest::mouseClick(futures().cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    {
        // A single answer is supplied: the trader is refused before an amount is asked for.
        PromptAnswers answers({"ivan"}); // another office's trader
        dialogs.expect("Unknown or unpermissioned user");
        QTest::mouseClick(futures().cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    {
        PromptAnswers answers({"alice", "lots"});
        dialogs.expect("Bad buying power value");
        QTest::mouseClick(futures().cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    awaitTraffic();
    // Comparing everything received shows that the three refused attempts added no message to the
    // first one.
    EXPECT_EQ(configServer->received(), QByteArray("ALICE|%FP|4,000|ALICE@"));
    EXPECT_EQ(audits(AuditTraderChange).size(), 2);
}

// The button for a trader without futures rights (or without a futures
// account): the refusal is the only box; nothing is sent, written or recorded.
TEST_F(FuturesTest, OnTheFlyForATraderWithoutFuturesRightsShowsTheRefusalOnly) {
    startMessaging();
    // BOB has a futures row that is switched off, while CAROL has no row at all. Both must end in
    // the same refusal.
    db().exec("insert into tblFutTraders (TraderID, FUTAccount, FutBP, Permissioned) "
              "values ('BOB', 'F-200', 0, false)");
    showSection("ALICE", 9);
    for (const char* trader : {"BOB", "CAROL"}) {
        PromptAnswers answers({trader, "5000"});
        dialogs.expect(QStringLiteral("Trader '%1' has not been permissioned for Futures trading")
                           .arg(trader));
        QTest::mouseClick(futures().cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    }
    // One refusal for each of the two traders; a success box after either would make the count
    // larger.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'BOB'"), "0");
    // The refusal must not create the missing row as a side effect.
    EXPECT_EQ(count("select count(*) from tblFutTraders where TraderID = 'CAROL'"), 0);
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}

TEST_F(FuturesTest, AReadThatFailsIsReportedAndTheBalancesAreStillShown) {
    db().exec("insert into tblFutTraderProducts values ('ALICE', 'C', 'SPEC')");
    // Losing the product read keeps the account and the list but leaves stored C unchecked; losing
    // the account read empties both. The buying power is expected to be 5000 in either case, so it
    // does not depend on these two procedures.
    const struct {
        const char* procedure;
        const char* account;
        int products; // listed, none checked
    } cases[] = {
        {"UAD_GetTraderProducts", "F-100", 3},
        {"UAD_GetTraderFuturesInfo", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        withoutProcedure(c.procedure, [this] { showSection("ALICE", 9); });
        EXPECT_EQ(futures().txtFuturesAccount->text(), c.account);
        // The parentheses matter: this builds a list of c.products false values, empty for 0,
        // where braces would make a list of two elements.
        EXPECT_EQ(checks(), QList<bool>(c.products, false));
        EXPECT_EQ(futures().txtFuturesBuyingPower->text(), "5000");
    }
}

// The stored futures buying power judges a raise: when it cannot be read,
// its error box is the only one, nothing is written, asked for or sent, and
// a typed amount stays marked for the next Update.
TEST_F(FuturesTest, AFailedReadOfTheStoredBuyingPowerWritesAndSendsNothing) {
    startMessaging();
    showSection("ALICE", 9);
    fraFutures& f = futures();
    f.txtFuturesBuyingPower->selectAll();
    QTest::keyClicks(f.txtFuturesBuyingPower, "6000");
    qbtest::WaitForOperations();
    // Renamed after the load, so the section has its 5000 and the failure hits the read made while
    // saving.
    db().exec("alter function UA_Fut_SelTraders rename to qb_test_gone");
    {
        dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
        // No text is given because the wording comes from the database. The check below looks for
        // the function's name without regard to case, as PostgreSQL folds unquoted names to lower
        // case.
        dialogs.answer(); // the error box
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_TRUE(dialogs.boxes().back().text.contains("UA_Fut_SelTraders", Qt::CaseInsensitive));
        EXPECT_EQ(f.txtFuturesBuyingPower->text(), "6000");
        EXPECT_EQ(tag("txtFuturesBuyingPower"), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    }
    {
        PromptAnswers answers({"alice", "7000"});
        dialogs.answer(); // the error box
        QTest::mouseClick(f.cmdFBPOnFly, Qt::LeftButton);
        qbtest::WaitForOperations();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        // The amount was never asked for: the stored value is read between the two prompts, and
        // its failure ends the run there.
        EXPECT_EQ(answers.prompts_, (QStringList{"Enter trader id:"}));
    }
    db().exec("alter function qb_test_gone rename to UA_Fut_SelTraders");
    awaitTraffic();
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "5000");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());

    // Nothing is typed again. The 6000 left in the box and its mark are enough for the next Update
    // once the function is back.
    dialogs.answer(vbYes).expect("Updated futures buying power for ALICE to 6000");
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'ALICE'"), "6000");
}
