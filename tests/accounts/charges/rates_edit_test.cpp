// Editing charge and rebate rates and saving them with Update.
#include "RatesFixture.h"

#include "qb/Marks.h"
#include "qb/frmPrompt.h"
#include "qbtest/Operations.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

TEST_F(RatesTest, AnEditNeedsTheRightAndACurrentRow) {
    revoke("UpdateCommRates");
    show("ALICE");
    {
        ModalScript nothingOpens;
        // Row 0 is a valid target, so the missing right is what keeps the prompt from opening.
        doubleClickRow(charges(), 0);
    }
    EXPECT_EQ(charges()->topLevelItem(0)->text(4), "0.002");
    EXPECT_EQ(tag("lstCommRate"), "0");

    // The rebate list asks its own right; double-clicks below its rows, with
    // no row current, and on an empty list do nothing.
    {
        ModalScript nothingOpens;
        // Three pixels above the bottom edge of the viewport lies below the five rebate rows, so
        // the click meets no item.
        QTest::mouseDClick(rebates()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(5, rebates()->viewport()->height() - 3));
        qbtest::WaitForOperations();
        loadTrader("CAROL");
        // CAROL has no rebates, so even the top left corner, where a first row would be, holds no
        // item.
        QTest::mouseDClick(rebates()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        qbtest::WaitForOperations();
    }
    // Neither the missing right nor the missing row is reported; the double-click simply has no
    // effect.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RatesTest, AValueThatIsNoNumberIsRefusedAndTheCellStays) {
    show("ALICE");
    QString caption, prompt;
    // The empty text is refused like the others, so pressing OK with nothing typed does not blank
    // or zero the rate.
    for (const char* typed : {"abc", "", "1,5", "1e3", "1.2.3"}) {
        ModalScript script;
        // This runs while the prompt is open. The caption and label are copied out here because
        // the dialog is gone by the time they are checked.
        script.then("frmPrompt", [&](QWidget& w) {
            auto& dialog = static_cast<frmPrompt&>(w);
            caption = dialog.windowTitle();
            prompt = dialog.lblPrompt->text();
            QTest::keyClicks(dialog.txtValue, typed);
            qbtest::WaitForOperations();
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
            qbtest::WaitForOperations();
        });
        // Queued before the double-click, since the refusal follows OK within that same call.
        dialogs.expect("Comm rate value has to be numeric");
        doubleClickRow(charges(), 2);
    }
    EXPECT_EQ(caption, "Change charge amount for EDGX");
    EXPECT_EQ(prompt, "Enter new comm rate:");
    // Five typed texts give five boxes, one per refusal.
    ASSERT_EQ(dialogs.boxes().size(), 5u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Invalid value");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbExclamation);
    EXPECT_EQ(charges()->topLevelItem(2)->text(4), "9");
    EXPECT_EQ(tag("lstCommRate"), "0");
    // A refused value leaves no mark on the list, so there is nothing to save and Update stays
    // off.
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());

    // The rebate list uses the same prompt type but has its own caption, label and refusal text.
    ModalScript script;
    script.then("frmPrompt", [&](QWidget& w) {
        auto& dialog = static_cast<frmPrompt&>(w);
        caption = dialog.windowTitle();
        prompt = dialog.lblPrompt->text();
        QTest::keyClicks(dialog.txtValue, "x");
        qbtest::WaitForOperations();
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        qbtest::WaitForOperations();
    });
    dialogs.expect("Admin rebate value has to be numeric");
    doubleClickRow(rebates(), 4);
    EXPECT_EQ(caption, "Change rebate amount for OPTIONS");
    EXPECT_EQ(prompt, "Enter new admin rebate:");
}

TEST_F(RatesTest, AnEditMarksTheRowAndCancelKeepsEarlierMarks) {
    show("ALICE");
    edit(charges(), 1, " -.75 ");
    // The cell takes the typed text without its outer blanks; it is not rewritten as -0.75.
    EXPECT_EQ(charges()->topLevelItem(1)->text(4), "-.75");
    // One accepted edit marks the row, its list and the section frame, and turns Update on.
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(1)), 1);
    EXPECT_EQ(tag("lstCommRate"), "1");
    EXPECT_EQ(tag("fraRates"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    {
        ModalScript script;
        // Cancel is pressed on a row that already has a pending edit. Resetting the tags whenever
        // the prompt closes would lose the -.75 at the next save.
        script.then("frmPrompt", [](QWidget& w) {
            QTest::mouseClick(static_cast<frmPrompt&>(w).cmdCancel, Qt::LeftButton);
            qbtest::WaitForOperations();
        });
        doubleClickRow(charges(), 1);
    }
    EXPECT_EQ(charges()->topLevelItem(1)->text(4), "-.75");
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(1)), 1);
    EXPECT_EQ(tag("lstCommRate"), "1");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RatesTest, TheSaversSendTheLiquidityCodesAndWriteOneAuditPerList) {
    show("ALICE");
    // Every label of both lists; charges keep five decimals, rebates seven.
    const struct {
        int row;
        const char* typed;
    } charges_[] = {{0, "0.1"},    {1, "12"}, {2, "0.25"}, {3, "0.123456"},
                    {4, "-0.004"}, {5, "7."}, {6, "1.5"}},
      rebates_[] = {{0, "0.00012345678"}, {1, "0.2"}, {2, "-0.3"}, {3, "0.4"}, {4, "+.5"}};
    edit(charges(), 0, "99"); // edited twice: sent once, with the last value
    for (const auto& c : charges_)
        edit(charges(), c.row, c.typed);
    for (const auto& c : rebates_)
        edit(rebates(), c.row, c.typed);
    update();
    EXPECT_TRUE(
        dialogs.texts().contains("Are you sure you want to save all the changes for ALICE?"));
    // The save question is the only box, so neither list reported an error.
    ASSERT_EQ(dialogs.boxes().size(), 1u) << dialogs.texts().join(" / ").toStdString();

    // The rate expression and the table name go in through arg, because SQL parameters can stand
    // for values only; the trader is fixed in the text. Only literals from this test reach it.
    auto stored = [this](const char* table, const char* rate) {
        QStringList out;
        for (ado::Recordset rs = cn().execute(
                 QString("select Market::varchar || '/' || EcnLiquidity || '=' || %1::text from %2 "
                         "where TraderID = 'ALICE' order by Market, Market collate \"C\", "
                         "EcnLiquidity")
                     .arg(rate, table));
             !rs.eof(); rs.moveNext())
            out << rs.field(0).text();
        return out;
    };
    // The stored charge is rounded to five decimals, so 0.123456 becomes 0.12346, and the typed
    // "7." is stored as 7.
    EXPECT_EQ(stored("tblCommRates", "trim_scale(Charge)"),
              (QStringList{"ARCA/A=0.1", "Arca/R=12", "EDGX/A=0.25", "EDGX/R=0.12346",
                           "NASDAQ/A=-0.004", "NASDAQ/R=7", "OPTIONS/N=1.5"}));
    // Rebates keep seven decimals: 0.00012345678 is stored as 0.0001235.
    EXPECT_EQ(stored("upload.tblAdminRebates", "trim_scale(Rebate)"),
              (QStringList{"EDGX/A=0.0001235", "EDGX/R=0.2", "NASDAQ/A=-0.3", "NASDAQ/R=0.4",
                           "OPTIONS/N=0.5"}));
    // The audit quotes the label and the text as typed, not the code and the rounded value:
    // 0.123456 here against 0.12346 in the table. The ARCA row appears once with 0.1, without a
    // trace of the earlier 99, and the charges' record comes before the rebates'.
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"Comm rates for ALICE have been changed:\r\n"
                           "Comm rate for ARCA/Add set to 0.1\r\n"
                           "Comm rate for Arca/Remove set to 12\r\n"
                           "Comm rate for EDGX/Non-Billable set to 0.25\r\n"
                           "Comm rate for EDGX/Billable set to 0.123456\r\n"
                           "Comm rate for NASDAQ/Add set to -0.004\r\n"
                           "Comm rate for NASDAQ/Remove set to 7.\r\n"
                           "Comm rate for OPTIONS/N/A set to 1.5\r\n",
                           "Admin rebates for ALICE have been changed:\r\n"
                           "Admin rebate for EDGX/Non-Billable set to 0.00012345678\r\n"
                           "Admin rebate for EDGX/Billable set to 0.2\r\n"
                           "Admin rebate for NASDAQ/Add set to -0.3\r\n"
                           "Admin rebate for NASDAQ/Remove set to 0.4\r\n"
                           "Admin rebate for OPTIONS/N/A set to +.5\r\n"}));
    // Saved: no marks left; the cells keep the text as typed until the next load.
    EXPECT_EQ(tag("lstCommRate"), "0");
    EXPECT_EQ(tag("lstAdminRebates"), "0");
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(3)), 0);
    EXPECT_EQ(charges()->topLevelItem(3)->text(4), "0.123456");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());

    // The marks went with the save: the next Update sends only the new edit.
    edit(charges(), 6, "1.5");
    update();
    // Two records come from the first save and one from this. Row 6 already showed 1.5, so
    // entering the same value again still counts as an edit.
    ASSERT_EQ(audits(AuditTraderChange).size(), 3);
    EXPECT_EQ(audits(AuditTraderChange).last(), "Comm rates for ALICE have been changed:\r\n"
                                                "Comm rate for OPTIONS/N/A set to 1.5\r\n");
}

TEST_F(RatesTest, AFailedSaveWritesNothingOfThatListAndKeepsItsMarks) {
    show("ALICE");
    // Three charges are edited so that the row about to vanish lies between two good ones; the
    // rebate edit shows what a failure in one list means for the other.
    edit(charges(), 0, "0.1");
    edit(charges(), 4, "0.2");
    edit(charges(), 6, "0.3");
    edit(rebates(), 2, "0.4");
    // Someone removed the middle row meanwhile: its key matches nothing.
    db().exec("delete from tblCommRates where TraderID = 'ALICE' and Market = 'NASDAQ' and "
              "EcnLiquidity = 'A'");
    // The button is clicked directly here, with both answers queued first, because an error box
    // follows the save question.
    dialogs.answer(vbYes);
    dialogs.answer(); // the error box
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("The following Error occurred:"))
        << dialogs.boxes()[1].text.toStdString();
    // The key in the message is made of market, liquidity code, listing and ETF, so it reads A and
    // not the label Add.
    EXPECT_TRUE(dialogs.boxes()[1].text.contains("No charge of ALICE for NASDAQ/A/NASDAQ/N"))
        << dialogs.boxes()[1].text.toStdString();
    // The row before the failure is not left saved without its record.
    EXPECT_EQ(scalar("select trim_scale(Charge) from tblCommRates where Market = 'ARCA'"), "0.002");
    // The row after the failure keeps its old 0.65 too: a list is saved as a whole or not at all.
    EXPECT_EQ(scalar("select trim_scale(Charge) from tblCommRates where Market = 'OPTIONS'"),
              "0.65");
    // The marks survive the failure, so Update stays on and the same edits can be sent again.
    EXPECT_EQ(tag("lstCommRate"), "1");
    EXPECT_EQ(marks::RowTag(charges()->topLevelItem(0)), 1);
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    // The rebates were saved after it, as the ordered save goes on.
    EXPECT_EQ(audits(AuditTraderChange),
              QStringList{"Admin rebates for ALICE have been changed:\r\n"
                          "Admin rebate for NASDAQ/Add set to 0.4\r\n"});
    // Each list clears its own mark, so the rebates are done while the charges stay pending.
    EXPECT_EQ(tag("lstAdminRebates"), "0");
}

TEST_F(RatesTest, ALiquidityTextOutsideTheTableGoesAsItIs) {
    show("ALICE");
    // A valid edit goes beside the spoilt one, to show that it is not saved alone when the other
    // row fails.
    edit(rebates(), 0, "0.1");
    edit(rebates(), 2, "0.2");
    // One letter goes unchanged (and matches no row); a longer text does not fit.
    const struct {
        const char* shown;
        const char* error;
    } cases[] = {{"X", "No rebate of ALICE for NASDAQ/X/NASDAQ/N"}, {"Partial", "Number: "}};
    // Both passes send the same two edits; a failed save keeps the marks, so nothing has to be
    // typed again.
    for (const auto& c : cases) {
        // The label is read from the cell at save time, so a text set directly on the marked row
        // reaches the saver.
        rebates()->topLevelItem(2)->setText(1, c.shown);
        dialogs.answer(vbYes);
        dialogs.answer();
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        ASSERT_EQ(dialogs.boxes().size(), 2u);
        EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("The following Error occurred:"));
        EXPECT_TRUE(dialogs.boxes()[1].text.contains(c.error))
            << dialogs.boxes()[1].text.toStdString();
        // Without this the second pass would count four boxes instead of two.
        dialogs.clearRecords();
    }
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
    // EDGX/A was edited to 0.1 but still holds 0.0005 after both failures.
    EXPECT_EQ(scalar("select trim_scale(Rebate) from upload.tblAdminRebates where Market = 'EDGX' "
                     "and EcnLiquidity = 'A'"),
              "0.0005");
    EXPECT_EQ(tag("lstAdminRebates"), "1");
    // Back to a shown label, the retry saves every marked row.
    rebates()->topLevelItem(2)->setText(1, "Add");
    update();
    // One record in total: the two failed saves left none, and the retry writes one for the whole
    // list.
    EXPECT_EQ(audits(AuditTraderChange).size(), 1);
    EXPECT_EQ(tag("lstAdminRebates"), "0");
}
