// The Adjust Fees section: the profit-centre adjustment, the firm adjustment
// by market and the firm adjustments window it opens.
#include "CommissionFixture.h"

#include "qb/AuditCode.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ReportList.h"
#include "qb/frmAdjustments.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

// Seeds two profit-centre adjustments for ALICE and three firm adjustments on top of the
// commission data. The firm adjustments take the ids 1 to 3 of the fresh database, which is what
// booked() relies on to tell a test's own rows from the seeded ones.
class AdjustFeesTest : public CommissionTest {
protected:
    void SetUp() override {
        CommissionTest::SetUp();
        db().exec(R"(
            insert into tblAdjustFees (TraderID, AdjustDate, AdjustAmount, AdjustType, comment) values
                ('ALICE', '2026-05-04', 125.5, 'R', 'Outage credit'),
                ('ALICE', '2026-06-15', 40, 'C', 'Late data fee');
            insert into tblFirmAdjustments (SWAccount, TraderID, Kind, Amount, Reason, UploadDate)
            values ('4AL1', 'ALICE', 'DIVO', 150, 'Dividend rebate May', null),
                   ('4AL1', 'ALICE', 'DIVO', 80, 'Dividend rebate April', '2026-04-30 18:00'),
                   ('5BO2', 'BOB', 'LIQFEE', -30, 'PAST DUE MGN CALL LIQUDATION', null);
        )");
    }
    void show(const QString& trader) { showSection(trader, 7); }
    // The firm adjustments booked in this test: kind/market/type=amount.
    QStringList booked() {
        QStringList out;
        // Ids above 3 are the rows added by the test. A null market or trader type prints as "-"
        // and trailing zeros are cut, so a plain rebate of 12.5 reads DIVO/-/-=12.5.
        for (ado::Recordset rs = cn().execute(
                 "select Kind || '/' || coalesce(Market, '-') || '/' || coalesce(TraderType, '-') "
                 "|| '=' || trim_scale(Amount) from tblFirmAdjustments where AdjustmentID > 3 "
                 "order by AdjustmentID");
             !rs.eof(); rs.moveNext())
            out << rs.field(0).text();
        return out;
    }
    // The confirmation or refusal comes up while the click is handled, so its answer must be
    // queued before this call.
    void insertRebate() {
        QTest::mouseClick(fees().cmdInsertRebate, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
};

TEST_F(AdjustFeesTest, LoadShowsTheCurrentAdjustment) {
    show("ALICE");
    fraAdjustFees& f = fees();
    // Of ALICE's two adjustments the later one is shown, that of 15 June, not the one of 4 May.
    EXPECT_EQ(f.txtAdjDate->text(), "06/15/2026");
    EXPECT_EQ(f.txtAdjAmount->text(), "40");
    EXPECT_EQ(f.cboAdjType->currentText(), "C");
    // The total runs over both adjustments: 125.5 + 40 = 165.5.
    EXPECT_EQ(f.txtAdjTotal->text(), "165.5");
    EXPECT_EQ(f.lblReason->text(), "Late data fee");
    EXPECT_EQ(f.cmbMarket->currentText(), "<None>");
    EXPECT_EQ(f.cmbTraderType->currentText(), "Pro");
    // After a load both insert buttons are off, since nothing has been typed yet. With <None> as
    // the market the trader type is closed and the reason is open.
    EXPECT_FALSE(f.cmdAdjInsert->isEnabled());
    EXPECT_FALSE(f.cmdInsertRebate->isEnabled());
    EXPECT_FALSE(f.cmbTraderType->isEnabled());
    EXPECT_TRUE(f.txtRebateReason->isEnabled());
}

TEST_F(AdjustFeesTest, AFailingCommentReadShowsTheErrorsOfItsOwnConnection) {
    // The adjustment is read from the backup database, the comment from the
    // current one; the box names the failed call's own errors.
    db().exec("drop function usp_AdjustFeesSelect");
    // Queued before the load, because the error box comes up during it.
    dialogs.answer();
    show("ALICE");
    // An ASSERT, because lastBox() takes the back of the list and needs at least one box there.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(lastBox().text.startsWith("The following Error occurred:"));
    // PostgreSQL folds unquoted names to lower case, so the error may spell the function
    // differently from the drop statement.
    EXPECT_TRUE(lastBox().text.contains("usp_adjustfeesselect", Qt::CaseInsensitive))
        << lastBox().text.toStdString();
    // The failed comment does not stop the load: the amount read before it stays, and the trader
    // type is still set.
    EXPECT_EQ(fees().txtAdjAmount->text(), "40");
    EXPECT_EQ(fees().cmbTraderType->currentText(), "Pro");
}

// Runs each market entry through one whole booking: type an amount, pick the market, check what
// the pick did to the other fields, confirm, and note what should be stored. The stored rows and
// audit records are compared once after the loop, which also proves their order.
TEST_F(AdjustFeesTest, TheMarketTable) {
    struct Case {
        const char* entry;
        // Also decides the reason box: an entry with trader types closes and empties it, <None>
        // leaves it open with its text.
        bool traderTypes;
        const char* amountAfterPick; // "" when the typed amount stays
        // The row as booked() prints it. The market may be stored under another name than the
        // entry, as with NEWS, booked as DJNEWS.
        const char* booked;
        // The part of the audit text after the head: the typed reason for <None>, a text made from
        // the entry for the others.
        const char* audit;
    };
    const QString head = "Firm adjustment of $%1 for trader ALICE with the following reason: ";
    const Case cases[] = {
        {"<None>", false, "", "DIVO/-/-=12.5", "Test reason"},
        {"AMEX", true, "", "MKTDATA/AMEX/Pro=12.5", "Market Data Fee for AMEX, Trader Type:Pro"},
        {"FUTINDEX", true, "", "MKTDATA/FUTINDEX/Pro=12.5",
         "Market Data Fee for FUTINDEX, Trader Type:Pro"},
        {"DATA BUNDLE", true, "67.75", "MKTDATA/DATA BUNDLE/Pro=67.75",
         "Market Data Fee for DATA BUNDLE, Trader Type:Pro"},
        {"DJ INDICES", true, "", "MKTDATA/INDICES/Pro=12.5",
         "Market Data Fee for INDICES, Trader Type:Pro"},
        {"NEWS", true, "", "MKTDATA/DJNEWS/Pro=12.5",
         "Market Data Fee for DJNEWS, Trader Type:Pro"},
        {"NYSE OB", true, "", "MKTDATA/NYSEOB/Pro=12.5",
         "Market Data Fee for NYSEOB, Trader Type:Pro"},
        {"LIQ FEE", true, "30.00", "LIQFEE/-/-=-30", "PAST DUE MGN CALL LIQUDATION"},
    };
    show("ALICE");
    fraAdjustFees& f = fees();
    QStringList expectedBooked, expectedAudits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The amount, a stale reason and Rebate are set before the market is picked, so that
        // whatever the pick overwrites shows up in the checks below.
        retype(f.txtRebateCharge, "12.5");
        f.txtRebateReason->setText("stale");
        pick(f.cboChargeType, "Rebate");
        pick(f.cmbMarket, c.entry);
        EXPECT_EQ(f.cmbTraderType->isEnabled(), c.traderTypes);
        EXPECT_EQ(f.txtRebateReason->isEnabled(), !c.traderTypes);
        EXPECT_EQ(f.txtRebateReason->text(), c.traderTypes ? "" : "stale");
        // For an empty amountAfterPick the typed 12.5 must survive; DATA BUNDLE puts its own 67.75
        // in its place.
        const QString amount = *c.amountAfterPick ? c.amountAfterPick : "12.5";
        EXPECT_EQ(f.txtRebateCharge->text(), amount);
        // This entry turns the Rebate picked above into a Charge, which is why its 30.00 is booked
        // as -30. Its trader type becomes NonPro but is not stored with the row.
        if (QString(c.entry) == "LIQ FEE") {
            EXPECT_EQ(f.cboChargeType->currentText(), "Charge");
            EXPECT_EQ(f.cmbTraderType->currentText(), "NonPro");
        }
        // Without a market the reason has to be typed; the market entries supply their own.
        if (!c.traderTypes)
            retype(f.txtRebateReason, "Test reason");
        ASSERT_TRUE(f.cmdInsertRebate->isEnabled());
        dialogs.expect("You are about to insert firm adjustment of $" + amount +
                           " for trader ALICE. Are you sure?",
                       vbYes);
        insertRebate();
        EXPECT_EQ(lastBox().title, "Confirm adjustment");
        // The button goes off after each insert, so the next case has to enable it again by its
        // own input.
        EXPECT_FALSE(f.cmdInsertRebate->isEnabled());
        expectedBooked << c.booked;
        expectedAudits << head.arg(amount) + c.audit;
        // DATA BUNDLE's amount follows the trader type.
        if (QString(c.entry) == "DATA BUNDLE") {
            // The row is already booked at this point, so these picks change the box and not the
            // stored 67.75.
            pick(f.cmbTraderType, "NonPro");
            EXPECT_EQ(f.txtRebateCharge->text(), "10.84");
            pick(f.cmbTraderType, "Pro");
            EXPECT_EQ(f.txtRebateCharge->text(), "67.75");
        }
    }
    EXPECT_EQ(booked(), expectedBooked);
    EXPECT_EQ(audits(AuditChargesChange), expectedAudits);
}

TEST_F(AdjustFeesTest, SignFollowsTheChargeType) {
    show("ALICE");
    fraAdjustFees& f = fees();
    retype(f.txtRebateCharge, "12.5");
    retype(f.txtRebateReason, "Fee");
    pick(f.cboChargeType, "Charge");
    dialogs.answer(vbYes);
    insertRebate();
    retype(f.txtRebateCharge, "-12.5");
    retype(f.txtRebateReason, "Refund");
    pick(f.cboChargeType, "Rebate");
    dialogs.answer(vbYes);
    insertRebate();
    EXPECT_EQ(booked(), (QStringList{"DIVO/-/-=-12.5", "DIVO/-/-=12.5"}));
    EXPECT_EQ(audits(AuditChargesChange).last(),
              "Firm adjustment of $-12.5 for trader ALICE with the following reason: Refund");
}

// Walks the refusals in the order the insert checks them: clearing account, amount, charge type,
// reason. Each step mends the fault just refused so that the next one comes to light.
TEST_F(AdjustFeesTest, RefusalsInOrder) {
    show("CAROL"); // no clearing account
    fraAdjustFees& f = fees();
    retype(f.txtRebateCharge, "5");
    // A market makes the button available without a typed reason, so the click gets as far as the
    // account check.
    pick(f.cmbMarket, "AMEX");
    dialogs.expect("Trader lacks DIVO account #. Adjustment cannot be inserted");
    insertRebate();

    loadTrader("ALICE");
    pick(f.cmbMarket, "<None>");
    retype(f.txtRebateReason, "r");
    ASSERT_TRUE(f.cmdInsertRebate->isEnabled());
    // Index -1 leaves no charge type selected. The two amount refusals that follow come up in
    // spite of it, which shows that the amount is checked first.
    f.cboChargeType->setCurrentIndex(-1);
    qbtest::WaitForOperations();
    const char* amountRefusal =
        "Invalid or missing charge amount. Please correct it and try again.";
    f.txtRebateCharge->setText("");
    dialogs.expect(amountRefusal);
    insertRebate();
    f.txtRebateCharge->setText("abc");
    dialogs.expect(amountRefusal);
    insertRebate();
    f.txtRebateCharge->setText("5");
    dialogs.expect("Please select charge type");
    insertRebate();
    pick(f.cboChargeType, "Rebate");
    // Two blanks count as no reason.
    f.txtRebateReason->setText("  ");
    dialogs.expect("Please enter the reason for adjustment");
    insertRebate();
    for (const auto& box : dialogs.boxes()) {
        EXPECT_EQ(box.title, kAppTitle);
        EXPECT_EQ(box.buttons(), vbOKOnly);
    }
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_TRUE(audits(AuditChargesChange).isEmpty());
}

TEST_F(AdjustFeesTest, ANonZeroStatusIsAFailure) {
    show("ALICE");
    fraAdjustFees& f = fees();
    retype(f.txtRebateCharge, "5");
    retype(f.txtRebateReason, "r");
    pick(f.cboChargeType, "Rebate");
    // With a foreign account the insert procedure reports a status other than zero instead of
    // raising an error. The section must treat that as a failure: nothing booked, no audit record,
    // and the button left on for another try.
    editor().msTraderAccount = "ZZ99"; // not the trader's account
    dialogs.answer(vbYes).expect("Unable to insert firm adjustment");
    insertRebate();
    EXPECT_EQ(lastBox().title, "Save failed");
    EXPECT_EQ(lastBox().icon(), vbCritical);
    EXPECT_TRUE(booked().isEmpty());
    EXPECT_TRUE(audits(AuditChargesChange).isEmpty());
    EXPECT_TRUE(f.cmdInsertRebate->isEnabled());
}

// Goes through typed amount, typed reason, market and trader type in turn, since each of these
// inputs could switch the button on, and expects it to stay off without the right.
TEST_F(AdjustFeesTest, WithoutTheInsertRightTheButtonNeverEnables) {
    revoke("cmdInsertRebate");
    show("ALICE");
    fraAdjustFees& f = fees();
    retype(f.txtRebateCharge, "5");
    retype(f.txtRebateReason, "r");
    retype(f.txtRebateCharge, "6");
    pick(f.cmbMarket, "LIQ FEE");
    pick(f.cmbTraderType, "Pro");
    EXPECT_FALSE(f.cmdInsertRebate->isEnabled());
}

TEST_F(AdjustFeesTest, ProfitCentreAdjustment) {
    show("ALICE");
    fraAdjustFees& f = fees();
    // One typed character in the reason is enough to enable the insert.
    retype(f.txtAdjReason, "x");
    EXPECT_TRUE(f.cmdAdjInsert->isEnabled());
    // A blank reason is refused even though the button is on, so the check is made again at the
    // click.
    f.txtAdjReason->setText(" ");
    dialogs.expect("Please provide the reason");
    QTest::mouseClick(f.cmdAdjInsert, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(lastBox().icon(), vbInformation);
    f.txtAdjReason->setText("Refund");
    f.txtAdjAmount->setText("");
    dialogs.expect("Please fill up fields");
    QTest::mouseClick(f.cmdAdjInsert, Qt::LeftButton);
    qbtest::WaitForOperations();

    f.txtAdjAmount->setText("12.50");
    // The type box is editable; its text is set directly, which lets the last part below enter a
    // type that is not in the table.
    f.cboAdjType->setEditText("R");
    QTest::mouseClick(f.cmdAdjInsert, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_FALSE(f.cmdAdjInsert->isEnabled());
    // The newest row carries today's date rather than the date shown in the box, and 12.50
    // compares as 12.5 once trimmed.
    EXPECT_EQ(scalar("select AdjustDate || ' ' || trim_scale(AdjustAmount) || ' ' || AdjustType "
                     "|| ' ' || comment from tblAdjustFees order by AdjustID desc limit 1"),
              QDate::currentDate().toString("yyyy-MM-dd") + " 12.5 R Refund");
    EXPECT_EQ(audits(AuditTraderChange), QStringList{"ALICE, Adjust fees inserted: 12.5,R,Refund"});

    // The record names the amount as stored, every digit of it.
    f.txtAdjReason->setText("Large");
    f.txtAdjAmount->setText("+0123456789012345.67895");
    QTest::mouseClick(f.cmdAdjInsert, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The column keeps four decimals, so .67895 is rounded to .6790, and the plus sign and leading
    // zero are gone. The audit record shows the same value without its last zero.
    EXPECT_EQ(scalar("select AdjustAmount::text from tblAdjustFees order by AdjustID desc limit 1"),
              "123456789012345.6790");
    EXPECT_EQ(audits(AuditTraderChange).last(),
              "ALICE, Adjust fees inserted: 123456789012345.679,R,Large");

    // A type the database does not know goes to the error box and writes nothing.
    f.txtAdjReason->setText("Again");
    f.cboAdjType->setEditText("X");
    dialogs.answer();
    QTest::mouseClick(f.cmdAdjInsert, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_TRUE(lastBox().text.startsWith("The following Error occurred:"));
    // Still the two records of the successful inserts above.
    EXPECT_EQ(audits(AuditTraderChange).size(), 2);
}

TEST_F(AdjustFeesTest, WithoutTheAdjustRightTypingEmptiesTheFields) {
    revoke("cmdAdjInsert");
    show("ALICE");
    fraAdjustFees& f = fees();
    ASSERT_EQ(f.txtAdjAmount->text(), "40");
    // A single key is enough: without the right it empties the reason and also the date, amount,
    // type and total that the load had filled in.
    QTest::keyClick(f.txtAdjReason, Qt::Key_A);
    qbtest::WaitForOperations();
    EXPECT_EQ(f.txtAdjReason->text(), "");
    EXPECT_EQ(f.txtAdjDate->text(), "");
    EXPECT_EQ(f.txtAdjAmount->text(), "");
    EXPECT_EQ(f.txtAdjTotal->text(), "");
    EXPECT_EQ(f.cboAdjType->currentText(), "");
    EXPECT_FALSE(f.cmdAdjInsert->isEnabled());
}

// ---------------------------------------------------------------- firm adjustments window

TEST_F(AdjustFeesTest, ViewOpenRebatesListsTheLoadedTrader) {
    show("ALICE");
    // The look-up gave the box its focus back, its text selected: typed after it.
    editor().txtUser->end(false);
    // The box now reads ALICEBOB while ALICE is still the loaded trader, so the window can be seen
    // to follow the loaded trader and not the text.
    QTest::keyClicks(editor().txtUser, "BOB"); // typed, not looked up
    ASSERT_EQ(editor().txtUser->text(), "ALICEBOB");
    qbtest::WaitForOperations();
    QStringList shown;
    {
        // The inner block ends the script before the rows are compared, so a window that never
        // came up is reported there. The captured list outlives the script.
        ModalScript script;
        script.then("frmAdjustments", [&shown](QWidget& w) {
            auto& window = static_cast<frmAdjustments&>(w);
            EXPECT_EQ(window.windowTitle(), "Firm Adjustments");
            EXPECT_FALSE(window.cmdCopy->isEnabled());
            // The list is filled by this click, and copying becomes available only after it.
            QTest::mouseClick(window.cmdGO, Qt::LeftButton);
            qbtest::WaitForOperations();
            for (int r = 0; r < window.lvRebates->rowCount(); ++r)
                shown << QStringList{window.lvRebates->text(r, 0), window.lvRebates->text(r, 1),
                                     window.lvRebates->text(r, 2)}
                             .join('|');
            EXPECT_TRUE(window.cmdCopy->isEnabled());
            QTest::mouseClick(window.cmdClose, Qt::LeftButton);
            qbtest::WaitForOperations();
        });
        QTest::mouseClick(fees().cmdOpenRebates, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    // Of the three seeded rows one is left: the April one has an upload date and the third belongs
    // to BOB. A null upload date shows as OPEN.
    EXPECT_EQ(shown, QStringList{"150.00000|Dividend rebate May|OPEN"});
}

TEST_F(AdjustFeesTest, TheWindowRefusesWithoutATrader) {
    editor(); // loaded, no trader
    std::unique_ptr<QWidget> window = forms::Create(qbtest::TestSession(), "frmAdjustments");
    // Becomes null if the window gets deleted, so the end of the test can tell a window that
    // closed itself from one that was destroyed under its owner.
    QPointer<QWidget> guard(window.get());
    // Has to be queued first, since the box comes up inside the blocking ShowModal.
    dialogs.expect("Please load trader information first");
    forms::ShowModal(*window); // returns once it closed itself
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(lastBox().icon(), vbCritical);
    EXPECT_EQ(lastBox().title, kAppTitle);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->isVisible());
}
