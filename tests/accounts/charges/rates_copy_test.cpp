// Copying selected charge and rebate rows to other traders.
#include "RatesFixture.h"

#include "qb/dlgCopyConfirmation.h"
#include "qb/frmAvailableUserList.h"
#include "qbtest/Operations.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// A missing button ends only this helper, not the calling test, because ASSERT_NE returns from the
// function it stands in. The wait lets the work started by the click finish before the caller goes
// on.
void clickButton(QWidget& window, const char* name) {
    auto* button = window.findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
    qbtest::WaitForOperations();
}

} // namespace

// Adds a reader of the stored charges, so that the tests check what the copy wrote to the table
// and not what a list shows.
class RatesCopyTest : public RatesTest {
protected:
    // Each row becomes one text such as "EDGX/A/ALL/N=9 PerTrade N". trim_scale drops trailing
    // zeros, so the stored scale does not matter, and the second sort key only decides between
    // markets that the first one holds equal.
    QStringList chargesOf(const QString& trader) {
        QStringList out;
        for (ado::Recordset rs = cn().execute(
                 "select Market::varchar || '/' || EcnLiquidity || '/' || SymbolListing::varchar "
                 "|| "
                 "'/' || isETF || '=' || trim_scale(Charge)::text || ' ' || ChargeType || ' ' || "
                 "Sliding from tblCommRates where TraderID = ? order by Market, Market collate "
                 "\"C\", EcnLiquidity",
                 {trader});
             !rs.eof(); rs.moveNext())
            out << rs.field(0).text();
        return out;
    }
};

TEST_F(RatesCopyTest, NoSelectedRowShowsAMessageAndOpensNothing) {
    show("ALICE");
    // No step is queued, since neither click should get as far as the pick list.
    ModalScript nothingOpens;
    dialogs.expect("No item selected for copying!");
    QTest::mouseClick(rates().cmdReplicateCharges, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Error");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
    dialogs.expect("No item selected for copying!");
    QTest::mouseClick(rates().cmdReplicateRebates, Qt::LeftButton);
    qbtest::WaitForOperations();
}

TEST_F(RatesCopyTest, SelectedRowsGoToEveryTargetOneCallAndOneRecordEach) {
    show("ALICE");
    // The unsaved edit is copied as shown; BOB's own NASDAQ/A row is replaced.
    edit(charges(), 4, "0.0031");
    // The rows are clicked in the order 2, 4, 3 but expected below as 2, 3, 4: the copy follows
    // the list, not the order of the clicks.
    clickRow(charges(), 2);                      // EDGX Non-Billable
    clickRow(charges(), 4, Qt::ControlModifier); // NASDAQ Add
    clickRow(charges(), 3, Qt::ControlModifier); // EDGX Billable
    QStringList confirmed;
    {
        // The answers are queued before the click, because the dialogs open during the click or
        // the wait after it.
        ModalScript script;
        // CAROL is named before BOB here, yet the message and the audits read BOB,CAROL, so the
        // order of choosing does not show in the result.
        choose(script, {"CAROL", "BOB"});
        proceed(script, &confirmed);
        dialogs.expect("Charges copied from: ALICE\r\nto: BOB,CAROL\r\nsuccessfully!");
        QTest::mouseClick(rates().cmdReplicateCharges, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    // The confirmation shows the labels of the list, such as Non-Billable, while the stored rows
    // and the audits below carry the codes, such as A.
    EXPECT_EQ(confirmed, (QStringList{"EDGX|Non-Billable|ALL|N|9|PerTrade|N",
                                      "EDGX|Billable|ALL|N|0.00005|PerShare|Y",
                                      "NASDAQ|Add|NASDAQ|N|0.0031|PerShare|N"}));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes()[0].buttons(), vbOKCancel);
    const QStringList copied = {"EDGX/A/ALL/N=9 PerTrade N", "EDGX/R/ALL/N=0.00005 PerShare Y",
                                "NASDAQ/A/NASDAQ/N=0.0031 PerShare N"};
    EXPECT_EQ(chargesOf("BOB"), copied);
    EXPECT_EQ(chargesOf("CAROL"), copied);
    // Three rows for two targets give three records, not six, as each record names both targets
    // together.
    EXPECT_EQ(
        audits(AuditChargesChange),
        (QStringList{
            "Charges were modified for BOB,CAROL\r\nEDGX\r\nA\r\nALL\r\nN\r\n9\r\nPerTrade\r\nN",
            "Charges were modified for BOB,CAROL\r\nEDGX\r\nR\r\nALL\r\nN\r\n0.00005\r\n"
            "PerShare\r\nY",
            "Charges were modified for BOB,CAROL\r\nNASDAQ\r\nA\r\nNASDAQ\r\nN\r\n0.0031\r\n"
            "PerShare\r\nN"}));
    // ALICE's own rate waits for Update; her list is neither reloaded nor unmarked.
    EXPECT_EQ(scalar("select trim_scale(Charge) from tblCommRates where TraderID = 'ALICE' and "
                     "Market = 'NASDAQ' and EcnLiquidity = 'A'"),
              "0.003");
    EXPECT_EQ(charges()->topLevelItem(4)->text(4), "0.0031");
    EXPECT_EQ(tag("lstCommRate"), "1");
    // A completed copy clears the selection, whereas the failed copies in a later test leave it in
    // place.
    EXPECT_TRUE(selectedRows(charges()).isEmpty());
}

TEST_F(RatesCopyTest, TheSourceIsTheLoadedTraderAndRebatesCopyTheirCodes) {
    show("ALICE");
    // The user box now differs from the loaded trader, so a copy that took its source from the box
    // would name SOMEONE in the message.
    editor().txtUser->setText("SOMEONE"); // typed, not looked up
    clickRow(rebates(), 1);               // EDGX Billable
    {
        ModalScript script;
        choose(script, {"BOB"});
        proceed(script);
        dialogs.expect("Rebates copied from: ALICE\r\nto: BOB\r\nsuccessfully!");
        QTest::mouseClick(rates().cmdReplicateRebates, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    // The label Billable is stored as the code R, while the schedule D goes over unchanged.
    EXPECT_EQ(scalar("select EcnLiquidity || ' ' || trim_scale(Rebate)::text || ' ' || Schedule "
                     "from upload.tblAdminRebates where TraderID = 'BOB'"),
              "R 0.0004 D");
    EXPECT_EQ(audits(AuditChargesChange),
              QStringList{"Rebates were modified for BOB\r\nEDGX\r\nR\r\nALL\r\nN\r\n0.0004\r\nD"});
}

TEST_F(RatesCopyTest, AFailedRowStopsTheCopyAndKeepsTheSelection) {
    show("ALICE");
    edit(charges(), 3, "12345678901"); // more whole digits than the copy takes
    // The bad row 3 stands between two good ones: row 0 shows that earlier work stays, row 6 that
    // nothing follows the failure.
    clickRow(charges(), 0);
    clickRow(charges(), 3, Qt::ControlModifier);
    clickRow(charges(), 6, Qt::ControlModifier);
    {
        ModalScript script;
        choose(script, {"BOB"});
        proceed(script);
        // Queued in the order in which the boxes open: first the error itself, then the closing
        // message of the copy.
        dialogs.answer(); // the error box
        dialogs.expect("Copy Charges Error!");
        QTest::mouseClick(rates().cmdReplicateCharges, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    ASSERT_EQ(dialogs.boxes().size(), 2u) << dialogs.texts().join(" / ").toStdString();
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(dialogs.boxes()[1].icon(), vbCritical);
    EXPECT_EQ(dialogs.boxes()[1].buttons(), vbOKCancel);
    // BOB holds the copied ARCA row and his own NASDAQ row. The absence of OPTIONS shows that row
    // 6 was not copied after the failure.
    EXPECT_EQ(chargesOf("BOB"), (QStringList{"ARCA/A/ARCA/Y=0.002 PerShare N",
                                             "NASDAQ/A/NASDAQ/N=0.0028 PerShare N"}));
    // One record for the one row that went through; the failed row leaves none.
    EXPECT_EQ(
        audits(AuditChargesChange),
        QStringList{
            "Charges were modified for BOB\r\nARCA\r\nA\r\nARCA\r\nY\r\n0.002\r\nPerShare\r\nN"});
    EXPECT_EQ(selectedRows(charges()), (QList<int>{0, 3, 6}));

    // A target that is no trader any more: the procedure refuses, nothing of the row is written.
    db().exec("delete from tblUser where TraderID = 'CAROL'");
    // Drops the two boxes of the first copy, so that boxes()[0] below belongs to the second one.
    dialogs.clearRecords();
    // A plain click replaces the selection of three rows with row 6 alone.
    clickRow(charges(), 6);
    {
        ModalScript script;
        choose(script, {"BOB", "CAROL"});
        proceed(script);
        dialogs.expect("Unable to copy Comm Rates");
        dialogs.expect("Copy Charges Error!");
        QTest::mouseClick(rates().cmdReplicateCharges, Qt::LeftButton);
        qbtest::WaitForOperations();
    }
    EXPECT_EQ(dialogs.boxes()[0].title, "Save Failed");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
    // Still two rows: BOB is a valid target but gets no OPTIONS row either, because one refused
    // target fails the row for both.
    EXPECT_EQ(chargesOf("BOB").size(), 2);
    // This is the ARCA record from the first copy; the refused row added none.
    EXPECT_EQ(audits(AuditChargesChange).size(), 1);
    EXPECT_EQ(selectedRows(charges()), QList<int>{6});
}

TEST_F(RatesCopyTest, EveryWayOutOfTheDialogsCopiesNothing) {
    show("ALICE");
    const struct {
        const char* what;
        std::function<void(ModalScript&)> script;
    } cases[] = {
        {"Cancel in the pick list",
         [](ModalScript& s) {
             // An entry is clicked before Cancel, so the case covers leaving the list with a
             // choice made and not just an untouched list.
             s.then("frmAvailableUserList", [](QWidget& w) {
                 auto& pickList = static_cast<frmAvailableUserList&>(w);
                 QTest::mouseClick(
                     pickList.lstUserList->viewport(), Qt::LeftButton, Qt::NoModifier,
                     pickList.lstUserList->visualRect(pickList.lstUserList->model()->index(2, 0))
                         .center());
                 qbtest::WaitForOperations();
                 clickButton(w, "cmdCancel");
             });
         }},
        {"OK with no trader chosen", [](ModalScript& s) { choose(s, {}); }},
        {"the pick list's close box",
         [](ModalScript& s) { s.then("frmAvailableUserList", [](QWidget& w) { w.close(); }); }},
        {"Cancel in the confirmation",
         [](ModalScript& s) {
             // BOB is chosen so that the pick list leads on to the confirmation, where the next
             // step then cancels.
             choose(s, {"BOB"});
             s.then("dlgCopyConfirmation", [](QWidget& w) { clickButton(w, "CancelButton"); });
         }},
        {"the confirmation's close box",
         [](ModalScript& s) {
             choose(s, {"BOB"});
             s.then("dlgCopyConfirmation", [](QWidget& w) { w.close(); });
         }},
    };
    for (const auto& c : cases) {
        // The selection is made anew on each pass, as the case before ended with it cleared. Shift
        // extends it from row 0 to row 5, which makes six rows.
        clickRow(charges(), 0);
        clickRow(charges(), 5, Qt::ShiftModifier);
        {
            ModalScript script;
            c.script(script);
            QTest::mouseClick(rates().cmdReplicateCharges, Qt::LeftButton);
            qbtest::WaitForOperations();
        }
        // Leaving a dialog is no error and no success, so no message box follows.
        EXPECT_TRUE(dialogs.boxes().empty()) << c.what;
        // Backing out clears the selection, unlike a failed row, which keeps it.
        EXPECT_TRUE(selectedRows(charges()).isEmpty()) << c.what;
    }
    // The six selected rows would have added to BOB's single row of his own, so one check after
    // the loop covers the five cases.
    EXPECT_EQ(chargesOf("BOB").size(), 1);
    EXPECT_TRUE(audits(AuditChargesChange).isEmpty());
}
