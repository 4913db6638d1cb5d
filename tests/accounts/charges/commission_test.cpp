// The Commission section: loading, key rules, the ordered save and the copy
// to other traders.
#include "CommissionFixture.h"

#include "qb/AuditCode.h"
#include "qb/Dialogs.h"
#include "qb/Marks.h"
#include "qb/WorkstationLocale.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qb;

// These tests drive the commission section of the trader editor with real key and mouse events,
// then compare the boxes, the change marks, the dialogs shown and the rows in the database. A test
// shows the section for one of the traders ALICE, BOB or CAROL, edits boxes, presses Update or
// Copy To, and reads the outcome back with SQL. ALICE starts with a full commission record and
// CAROL with none, so between them they cover changing a record and creating the first one. The
// copy tests build on the same fixture and put a recording wrapper around the database function
// that copies commissions.
class CommissionSectionTest : public CommissionTest {
protected:
    // Joins the stored record into one string, so a single comparison covers every column.
    // trim_scale drops trailing zeros, so 0.0040000000 reads as 0.004. In SQL a null operand makes
    // the whole || chain null, hence the coalesce on the two minimums, which may be null. A trader
    // without a record gives an empty string.
    QString record(const QString& trader) {
        return scalar("select traderCommissionSchedule || '/' || traderCommissionType || '/' || "
                      "trim_scale(traderFlatCommission) || '/' || traderClearingFirm || '/' || "
                      "coalesce(trim_scale(TraderMinEquCommission)::text, 'null') || '/' || "
                      "coalesce(trim_scale(TraderMinOptCommission)::text, 'null') "
                      "from tblTraderCommission where TraderID = ?",
                      {trader});
    }
    // Adds up the rows an Update can leave outside the commission record. Counts are never
    // negative, so a sum of 0 proves that all three are 0. tblTraderCommission is not covered; a
    // test that must show the record unchanged also compares record(). Audit code 16 is the
    // charges change and 10 the trader change.
    int writes() {
        return count("select count(*) from tblCommissionDiscount where TraderID = 'ALICE'") +
               count("select count(*) from tblAddress70A where FDID is not null") +
               count("select count(*) from tblAudit where auditCode in (10, 16)");
    }
};

TEST_F(CommissionSectionTest, LoadShowsTheRecordWithItsDefaults) {
    showSection("ALICE", 2);
    fraCommission& c = commission();
    EXPECT_EQ(c.txtAccount->text(), " 4AL1 ");
    EXPECT_EQ(c.cboClearFirm->currentText(), "Apex Clearing");
    EXPECT_EQ(c.txtSchedule->text(), "3");
    EXPECT_EQ(c.cmbCommType->currentText(), "PerShare");
    EXPECT_EQ(c.txtFlat->text(), "0.0035");
    EXPECT_EQ(c.txtMinEquity->text(), "1"); // null
    EXPECT_EQ(c.txtMinOption->text(), "2.5");
    EXPECT_EQ(c.txtDiscount->text(), "");
    EXPECT_EQ(c.dtpDiscount->date(), QDate::currentDate());
    EXPECT_EQ(c.txtFundingAccount->text(), "700112233");
    EXPECT_EQ(c.txtOfficeCode->text(), "NY1");
    EXPECT_EQ(c.txtOldRep->text(), "R12");
    EXPECT_TRUE(editor().blCommissionExists);
    EXPECT_TRUE(c.cmdCommission_CopyTo->isEnabled());
    EXPECT_EQ(tag("fraCommission"), "0");

    // A clearing code no firm has leaves the firm unselected; a null end date is today.
    loadTrader("BOB");
    EXPECT_EQ(c.cboClearFirm->currentIndex(), -1);
    EXPECT_EQ(c.txtDiscount->text(), "2");
    EXPECT_EQ(c.dtpDiscount->date(), QDate::currentDate());

    // CAROL has no commission record, so there is nothing to copy from and Copy To is disabled,
    // though the right to it has not been revoked.
    loadTrader("CAROL");
    EXPECT_FALSE(editor().blCommissionExists);
    EXPECT_FALSE(c.cmdCommission_CopyTo->isEnabled());
    EXPECT_EQ(c.txtAccount->text(), "");
    EXPECT_EQ(c.cmbCommType->currentIndex(), -1);
    EXPECT_TRUE(dialogs.boxes().empty());
}

// The numbers load as the very digits stored, which a save writes back
// unchanged: no exponent form the save cannot read, no digit lost.
TEST_F(CommissionSectionTest, NumbersLoadAndSaveBackEveryDigit) {
    // The values are picked to break a detour through floating point: 0.00001 tends to print as
    // 1e-05, and 1234567890.0000000001 has 20 significant digits, more than a double can hold.
    db().exec("update tblTraderCommission set traderFlatCommission = 0.00001, "
              "TraderMinEquCommission = 1234567890.0000000001, "
              "TraderMinOptCommission = 0.0000000001 where TraderID = 'ALICE'");
    showSection("ALICE", 2);
    fraCommission& c = commission();
    EXPECT_EQ(c.txtFlat->text(), "0.00001");
    EXPECT_EQ(c.txtMinEquity->text(), "1234567890.0000000001");
    EXPECT_EQ(c.txtMinOption->text(), "0.0000000001");
    // Only the schedule is edited, yet the three numbers must come through the save unchanged from
    // the text in their boxes.
    retype(c.txtSchedule, "4");
    update();
    // The one box is the save question. An error message would be a second, and its text is
    // printed when the check fails.
    EXPECT_EQ(dialogs.boxes().size(), 1u) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(record("ALICE"), "4/PerShare/0.00001/0158/1234567890.0000000001/0.0000000001");
}

TEST_F(CommissionSectionTest, CopyToNeedsItsRight) {
    // The right is revoked before the section is shown. ALICE has a record, so a disabled button
    // here can only come from the missing right.
    revoke("cmdCommission_CopyTo");
    showSection("ALICE", 2);
    EXPECT_FALSE(commission().cmdCommission_CopyTo->isEnabled());
}

TEST_F(CommissionSectionTest, KeyRules) {
    // One key press: the box by object name, its text before and after, and whether the press
    // beeps and marks the box as changed.
    struct Case {
        const char* box;
        const char* before;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* after;
        bool beep;
        bool marked;
    };
    // A beep and a mark are independent. A refused key leaves the text alone but still marks
    // txtSchedule, txtFlat and txtMinOption, while in txtDiscount it does not. Ctrl+C marks
    // txtFlat but not txtAccount, and txtReason takes text without being marked.
    const Case cases[] = {
        {"txtAccount", "4A", Qt::Key_B, Qt::NoModifier, "4AB", false, true},
        {"txtAccount", "4AL1", Qt::Key_C, Qt::ControlModifier, "4AL1", false, false},
        {"txtSchedule", "1", Qt::Key_2, Qt::NoModifier, "12", false, true},
        {"txtSchedule", "1", Qt::Key_Period, Qt::NoModifier, "1", true, true},
        {"txtSchedule", "12", Qt::Key_Backspace, Qt::NoModifier, "1", false, true},
        {"txtFlat", "0", Qt::Key_Period, Qt::NoModifier, "0.", false, true},
        {"txtFlat", "0", Qt::Key_X, Qt::NoModifier, "0", true, true},
        {"txtFlat", "0", Qt::Key_C, Qt::ControlModifier, "0", false, true}, // copies
        {"txtFlat", "0", Qt::Key_V, Qt::ControlModifier, "0", true, true},  // "old" is no number
        {"txtMinEquity", "1", Qt::Key_5, Qt::NoModifier, "15", false, true},
        {"txtMinOption", "1", Qt::Key_Minus, Qt::NoModifier, "1", true, true},
        {"txtDiscount", "", Qt::Key_5, Qt::NoModifier, "5", false, true},
        {"txtDiscount", "", Qt::Key_A, Qt::NoModifier, "", true, false},
        {"txtFdid", "f", Qt::Key_D, Qt::NoModifier, "fd", false, true},
        {"txtOfficeCode", "N", Qt::Key_Y, Qt::NoModifier, "NY", false, true},
        {"txtReason", "", Qt::Key_W, Qt::NoModifier, "w", false, false},
        {"txtSchedule", "1", Qt::Key_Return, Qt::NoModifier, "1", false, false}, // the window's
    };
    showSection("CAROL", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.before);
        auto* box = editor().findChild<QLineEdit*>(c.box);
        ASSERT_NE(box, nullptr);
        box->setText(c.before);
        // Clears the marks after the starting text is set, so that a mark found below comes from
        // the key press and not from setText or an earlier case.
        marks::ResetFrameTags(&commission());
        // A known clipboard text serves two cases: it is the non-numeric paste for Ctrl+V, and
        // Ctrl+C in txtAccount has to replace it.
        QApplication::clipboard()->setText("old");
        // The beep counter runs on over the cases, so each case compares the difference.
        const int beeps = dialogs.beeps();
        QTest::keyClick(box, c.key, c.mods);
        qbtest::WaitForOperations();
        EXPECT_EQ(box->text(), c.after);
        EXPECT_EQ(dialogs.beeps() - beeps, c.beep ? 1 : 0);
        EXPECT_EQ(marks::IsMarked(box), c.marked);
        // The frame carries the same mark as the edited box; a change in a box has to show on the
        // section too.
        EXPECT_EQ(marks::IsMarked(&commission()), c.marked);
        // setText leaves nothing selected, so the copy has to take the whole account text.
        if (QString(c.box) == "txtAccount" && c.mods == Qt::ControlModifier) {
            EXPECT_EQ(QApplication::clipboard()->text(), "4AL1");
        }
    }
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}

TEST_F(CommissionSectionTest, ASecondDecimalPointIsRefusedAsTypedOrPasted) {
    showSection("ALICE", 2);
    fraCommission& c = commission();
    EXPECT_EQ(record("ALICE"), "3/PerShare/0.0035/0158/null/2.5");
    const QString flatRule = "Flat Commission takes a number with at most one decimal point.";
    retype(c.txtFlat, "4.951");
    // The message must be expected before the key that raises it.
    dialogs.expect(flatRule);
    QTest::keyClick(c.txtFlat, Qt::Key_Period);
    qbtest::WaitForOperations();
    QTest::keyClick(c.txtFlat, Qt::Key_2);
    qbtest::WaitForOperations();
    // The second point was refused and the 2 typed after it was accepted: 4.951 becomes 4.9512,
    // with the earlier text intact.
    EXPECT_EQ(c.txtFlat->text(), "4.9512");
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);

    // A paste passes the same rules: the characters, then the number.
    QApplication::clipboard()->setText(".5");
    // The characters of ".5" are all allowed, but the result would be 4.9512.5 with two points, so
    // the message appears. "1a" below already fails on its characters and only beeps.
    dialogs.expect(flatRule);
    QTest::keyClick(c.txtFlat, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    QApplication::clipboard()->setText("1a");
    const int beeps = dialogs.beeps();
    QTest::keyClick(c.txtFlat, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(dialogs.beeps(), beeps + 1);
    EXPECT_EQ(c.txtFlat->text(), "4.9512");
    // With everything selected the paste replaces the text, so "2.5.1" is refused for its own two
    // points. The refusal keeps the selection, which is why the next paste gives 2.75 and not
    // 12.75.
    c.txtMinEquity->selectAll();
    QApplication::clipboard()->setText("2.5.1");
    dialogs.expect("Min Equity Comm takes a number with at most one decimal point.");
    QTest::keyClick(c.txtMinEquity, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    QApplication::clipboard()->setText("2.75");
    QTest::keyClick(c.txtMinEquity, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(c.txtMinEquity->text(), "2.75");
    EXPECT_EQ(tag("txtMinEquity"), "1");

    update();
    EXPECT_EQ(record("ALICE"), "3/PerShare/4.9512/0158/2.75/2.5");
}

TEST_F(CommissionSectionTest, AFirstRecordNeedsEveryFieldThenSavesOnce) {
    showSection("CAROL", 2);
    fraCommission& c = commission();
    // For a trader without a record, one filled field is not enough. The account typed here stays
    // in its box after the refusal and is saved by the second attempt.
    retype(c.txtAccount, "5ca2");
    updateRefused("You need to fill in all commission fields");
    EXPECT_EQ(lastBox().title, "Quellborne Trading");
    EXPECT_EQ(record("CAROL"), "");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // Forgets the boxes of the refused attempt, so the count below covers the second Update alone.
    dialogs.clearRecords();
    retype(c.txtSchedule, "2");
    retype(c.txtFlat, "0.004");
    retype(c.txtMinEquity, "1");
    retype(c.txtMinOption, "1.25");
    pick(c.cmbCommType, "PerTrade");
    pick(c.cboClearFirm, "Apex Clearing");
    update();
    ASSERT_EQ(dialogs.boxes().size(), 1u) << dialogs.texts().join("|").toStdString();
    // The firm is picked by name but stored by its clearing code, 0158 for Apex Clearing.
    EXPECT_EQ(record("CAROL"), "2/PerTrade/0.004/0158/1/1.25");
    // Typed as 5ca2, the account ends up in upper case both in the table and in the editor's own
    // copy.
    EXPECT_EQ(scalar("select traderAccount from tblBrokerageAccount where TraderID = 'CAROL'"),
              "5CA2");
    EXPECT_EQ(editor().msTraderAccount, "5CA2");
    // A first save lists every field in the audit text; the later edit of the schedule lists that
    // field only.
    EXPECT_EQ(audits(AuditChargesChange),
              QStringList{"Commissions were modified for CAROL\r\nAccount = 5CA2\r\n"
                          "Clearing Firm = 0158\r\nSchedule = 2\r\nCommission type = PerTrade\r\n"
                          "Flat rate = 0.004\r\nMin equity = 1\r\nMin option = 1.25\r\n"});
    EXPECT_EQ(tag("fraCommission"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());

    // Saved once: a later edit of one field is not refused, and is written alone.
    retype(c.txtSchedule, "4");
    update();
    EXPECT_EQ(record("CAROL"), "4/PerTrade/0.004/0158/1/1.25");
    EXPECT_EQ(audits(AuditChargesChange).size(), 2);
    EXPECT_EQ(audits(AuditChargesChange).last(),
              "Commissions were modified for CAROL\r\nSchedule = 4\r\n");
}

TEST_F(CommissionSectionTest, RefusalsWriteNothing) {
    showSection("ALICE", 2);
    fraCommission& c = commission();
    // "@" in the account, with an FDID edited too.
    retype(c.txtAccount, "4@L1");
    retype(c.txtFdid, "FD1");
    // The FDID is valid by itself, but a bad account refuses the whole Update, so it is not
    // written either.
    updateRefused("@ sign cannot be used for Account");
    EXPECT_EQ(lastBox().icon(), vbExclamation);
    EXPECT_EQ(writes(), 0);

    // An FDID over 25 characters, after a commission field and a discount.
    dialogs.clearRecords();
    retype(c.txtAccount, "4AL1");
    retype(c.txtFlat, "0.005");
    retype(c.txtDiscount, "3");
    // One character over the limit of 25. The commission and the discount are valid and precede
    // the FDID in a successful save, so this shows that the length is checked before anything is
    // written.
    retype(c.txtFdid, QString(26, 'F'));
    updateRefused("Maximum FDID length is 25 characters");
    EXPECT_EQ(lastBox().title, "Save failed");
    EXPECT_EQ(lastBox().icon(), vbCritical);
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(record("ALICE"), "3/PerShare/0.0035/0158/null/2.5");

    // A number that does not convert goes to the error box, before any write.
    dialogs.clearRecords();
    retype(c.txtFdid, "FD1");
    // A lone point passes the key rules, which allow one decimal point, but it is no number, so
    // the failure comes only at conversion.
    retype(c.txtFlat, ".");
    // Two answers are queued: Yes to the save question, then one to close the error box.
    dialogs.answer(vbYes).answer();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(writes(), 0);
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}

TEST_F(CommissionSectionTest, CommissionDiscountAndFdidInOneUpdate) {
    showSection("ALICE", 2);
    fraCommission& c = commission();
    retype(c.txtFlat, "0.004");
    retype(c.txtDiscount, "5");
    c.dtpDiscount->setDate(QDate(2026, 9, 30));
    retype(c.txtReason, "Loyalty");
    retype(c.txtFdid, "FD-77");
    update();
    ASSERT_EQ(dialogs.boxes().size(), 1u) << dialogs.texts().join("|").toStdString();
    // The null equity minimum loaded as 1, and saving the flat rate writes that shown 1 into the
    // record. The audit text below names only the flat rate, the field that was edited.
    EXPECT_EQ(record("ALICE"), "3/PerShare/0.004/0158/1/2.5");
    // The cast to date drops any time of day stored with the end date.
    EXPECT_EQ(scalar("select trim_scale(commissionDiscount) || ' ' || DiscountEndDate::date "
                     "from tblCommissionDiscount where TraderID = 'ALICE'"),
              "5 2026-09-30");
    EXPECT_EQ(scalar("select FDID from tblAddress70A where TraderID = 'ALICE'"), "FD-77");
    QStringList order;
    // Sorted by auditID, the codes show the order of the save: the commission (16), then the
    // discount and the FDID (both 10).
    for (ado::Recordset rs = cn().execute("select auditCode from tblAudit order by auditID");
         !rs.eof(); rs.moveNext())
        order << rs.field(0).text();
    EXPECT_EQ(order, (QStringList{"16", "10", "10"}));
    EXPECT_EQ(audits(AuditChargesChange),
              QStringList{"Commissions were modified for ALICE\r\nFlat rate = 0.004\r\n"});
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"New commission discount has been saved for ALICE\r\n"
                           "Commission discount: 5\r\nDiscount end date: " +
                               ShortDate(QDate(2026, 9, 30)) + "\r\nReason: Loyalty",
                           "New FDID has been saved for ALICE\r\nFDID: FD-77\r\n"}));
    // The marks are gone: the next Update writes nothing again.
    EXPECT_EQ(tag("fraCommission"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(CommissionSectionTest, ANonZeroReturnIsReportedAndAudited) {
    showSection("ALICE", 2);
    // ALICE's record still uses PerShare, so removing that type makes the save fail in the
    // database, after the editor's own checks have passed.
    db().exec("delete from tblCommTypes where CommType = 'PerShare'");
    retype(commission().txtSchedule, "4");
    updateRefused("Unable to save updated commissions information");
    EXPECT_EQ(lastBox().title, "Save Failed");
    EXPECT_EQ(lastBox().icon(), vbCritical);
    EXPECT_EQ(writes(), 0);
    // A failed save keeps the mark and leaves Update enabled, so the edit can be tried again.
    EXPECT_EQ(tag("fraCommission"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}

TEST_F(CommissionSectionTest, TrainingWritesNothingAndKeepsTheMarks) {
    showSection("ALICE", 2);
    // Picking the Training firm turns Update into a dry run: the question is asked, no message
    // follows, nothing is stored and the edits stay marked.
    pick(commission().cboClearFirm, "Training");
    retype(commission().txtFlat, "9");
    update();
    EXPECT_EQ(dialogs.boxes().size(), 1u); // the save question only
    EXPECT_EQ(record("ALICE"), "3/PerShare/0.0035/0158/null/2.5");
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(tag("fraCommission"), "1");
}

// ---------------------------------------------------------------- copy

class CommissionCopyTest : public CommissionSectionTest {
protected:
    // The base set-up runs first, since the copy function must exist before it can be renamed. The
    // wrapper takes over its name and argument types, so the editor calls it unawares; it stores
    // the target list and passes the call on, so the copy still takes place. One stored row stands
    // for one call.
    void SetUp() override {
        CommissionSectionTest::SetUp();
        // Records each call's target list.
        db().exec(R"(
            create table qb_test_copy_calls (targets text);
            alter function UAD_CopyCommissions(varchar, integer, varchar, numeric)
                rename to qb_test_inner_copy;
            create function UAD_CopyCommissions(TraderID varchar(8000), traderCommissionSchedule integer,
                                                traderCommissionType varchar(15),
                                                traderFlatCommission numeric(20, 10),
                                                out return_value integer)
            language plpgsql as $$
            begin
                insert into qb_test_copy_calls values (TraderID);
                return_value := qb_test_inner_copy(TraderID, traderCommissionSchedule,
                                                   traderCommissionType, traderFlatCommission);
            end $$;
        )");
    }
    // The query states no order, which suits tests that expect one row or none.
    QStringList calls() {
        QStringList out;
        for (ado::Recordset rs = cn().execute("select targets from qb_test_copy_calls"); !rs.eof();
             rs.moveNext())
            out << rs.field(0).text();
        return out;
    }
};

TEST_F(CommissionCopyTest, CopiesTheShownValuesInOneCall) {
    showSection("ALICE", 2);
    retype(commission().txtFlat, "0.006"); // not saved
    {
        // The script has to be in place before the click, because the user list is modal and is
        // worked while the click is still being handled.
        ModalScript script;
        // Chosen as CAROL then BOB, the targets appear as BOB,CAROL in the question, the call and
        // the success message.
        choose(script, {"CAROL", "BOB"});
        dialogs.answer(vbYes).expect(
            "Commission Copied from: ALICE\r\nto: BOB,CAROL\r\nSuccessfully!");
        QTest::mouseClick(commission().cmdCommission_CopyTo, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(dialogs.boxes()[0].text,
              "Are you sure you want to copy Commission values to selected user(s)?\r\n"
              "\tschedule\t=\t3\r\n\ttype\t=\tPerShare\r\n\tflat\t=\t0.006\r\nTo:\r\nBOB,CAROL");
    EXPECT_EQ(dialogs.boxes()[0].title, "Copy Commission");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbYesNo);
    EXPECT_EQ(calls(), QStringList{"BOB,CAROL"});
    // Only schedule, type and flat rate are copied: BOB keeps his firm 7777 and his minimums of 1.
    EXPECT_EQ(record("BOB"), "3/PerShare/0.006/7777/1/1");
    // CAROL had no record, so the copy creates one with an empty clearing firm and null minimums.
    EXPECT_EQ(record("CAROL"), "3/PerShare/0.006//null/null");
    EXPECT_EQ(record("ALICE"), "3/PerShare/0.0035/0158/null/2.5");
    EXPECT_EQ(count("select count(*) from tblAudit where auditCode in (10, 16)"), 0);
    EXPECT_EQ(tag("txtFlat"), "1"); // the edit is still the editor's to save
}

TEST_F(CommissionCopyTest, NoCancelOrAnEmptyPickWriteNothing) {
    showSection("ALICE", 2);
    {
        ModalScript script;
        choose(script, {"BOB"});
        // Only this first round reaches the question; with an empty pick or a cancelled list no
        // box is shown.
        dialogs.answer(vbNo);
        QTest::mouseClick(commission().cmdCommission_CopyTo, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    {
        ModalScript script;
        choose(script, {}); // OK with nothing chosen
        QTest::mouseClick(commission().cmdCommission_CopyTo, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    {
        ModalScript script;
        script.then("frmAvailableUserList", [](QWidget& w) {
            QTest::mouseClick(w.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            qbtest::WaitForOperations();
        });
        QTest::mouseClick(commission().cmdCommission_CopyTo, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    EXPECT_EQ(dialogs.boxes().size(), 1u); // the question answered No
    EXPECT_TRUE(calls().isEmpty());
    // BOB's record as it was before any copy.
    EXPECT_EQ(record("BOB"), "1/PerTrade/4.95/7777/1/1");
}
