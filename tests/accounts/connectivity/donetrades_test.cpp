// The Executing Brokers section and its record dialog dlgPrimeBrokerEntries.
#include "ConnectivityFixture.h"

#include "qb/dlgPrimeBrokerEntries.h"
#include "qb/fraDoneTrades.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

// Drives the Executing Brokers section and its modal record dialog with simulated clicks and keys,
// then checks the message boxes, the list rows and the stored table row. The fixture seeds two
// rows for ALICE, one active and one not, and leaves BOB with none. A test queues its dialog
// script and its expected boxes before it clicks, because the script runs inside the click that
// opens the dialog. Refusals are remembered as they are queued, so that checkRefusals can later
// compare the title and icon of just those boxes.
class DoneTradesTest : public ConnectivityTest {
protected:
    void SetUp() override {
        ConnectivityTest::SetUp();
        // RowId 70000 does not fit in 16 bits, so an id cut short anywhere on the way would miss
        // its row. The same row stores Form150 as 'sent ' with a small s and a trailing blank,
        // which the edit and copy tests rely on.
        db().exec(R"(
            insert into tblDoneTradeAcctInfo (RowId, TraderId, ExecutingBroker, ClearingFirm,
                Acronym, DTCNumber, Clearing_Acronym, BrokerAccount, TaxId, BrokerContact,
                Form150, Active) values
                (5, 'ALICE', 'Harbor Execution', 'Apex Clearing', 'ABC', '0158', 'APX',
                 '7730001', '12-3456789', 'J. Reyes', 'Completed', 'Y'),
                (70000, 'ALICE', 'Lakeview Brokers', 'Apex Clearing', 'LKVW', '0221', 'LKVC',
                 '55012', '98-7654321', 'M. Chen', 'sent ', 'N');)");
    }
    fraDoneTrades& brokers() { return *editor().sectionOf<fraDoneTrades>(); }
    QTreeWidget* list() { return brokers().lvDoneTrades; }
    // Each row as "acronym|broker account|active".
    QStringList rows() {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list()->topLevelItem(i);
            // Columns count from 0 in the order of the header in the copy test: 2 is the acronym,
            // 5 the broker account and 17 the active flag.
            out << QStringList{row->text(2), row->text(5), row->text(17)}.join('|');
        }
        return out;
    }
    QString storedRow(int rowId) {
        // concat_ws leaves out a null column together with its bar, while an empty string keeps
        // its place. The expected texts therefore tell null from empty. For a RowId that is not in
        // the table the result is empty.
        return scalar("select concat_ws('|', TraderId, ExecutingBroker, Acronym, DTCNumber, "
                      "Clearing_Acronym, BrokerAccount, BrokerContact, BrokerEmail, Form150, "
                      "Form1toScheduleA, Active) from tblDoneTradeAcctInfo where RowId = ?",
                      {rowId});
    }
    // A click that starts a write returns once its outcome was taken.
    void click(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        // ASSERT_TRUE returns from click only, so after a failure the lines of the calling test
        // still run.
        ASSERT_TRUE(qbtest::WaitForOperations());
    }
    // The dialog of the next Add or Edit, run by `act`.
    void withDialog(ModalScript& script, std::function<void(dlgPrimeBrokerEntries&)> act) {
        // The cast is unchecked and relies on the window handed over being the dialog named here.
        // `act` is copied into the step, but what the callers' lambdas capture by reference must
        // still be alive when the dialog opens.
        script.then("dlgPrimeBrokerEntries",
                    [act](QWidget& w) { act(static_cast<dlgPrimeBrokerEntries&>(w)); });
    }
    // Queues the box like any other expected one and keeps its text for checkRefusals.
    void expectRefusal(const QString& text) {
        dialogs.expect(text);
        expectedRefusals_ << text;
    }
    // Every refusal expected so far came as a critical box titled "Validation Error".
    void checkRefusals() {
        // Boxes whose text was not queued as a refusal are passed over, so confirmations with
        // titles of their own may stand between the refusals.
        for (const auto& box : dialogs.boxes())
            if (expectedRefusals_.contains(box.text)) {
                EXPECT_EQ(box.title, "Validation Error") << box.text.toStdString();
                EXPECT_EQ(box.icon(), vbCritical) << box.text.toStdString();
            }
    }

private:
    QStringList expectedRefusals_;
};

TEST_F(DoneTradesTest, AnEmptyListRefusesEditDeleteAndCopyAndAddWritesTheNewAccount) {
    show("BOB", 12);
    for (QPushButton* b :
         {brokers().cmdDoneTradeEdit, brokers().cmdDoneTradeDelete, brokers().cmdDoneTradeCopy}) {
        // The box must be queued before the click, since it appears while the click is being
        // handled.
        expectRefusal("List is empty!");
        click(b);
    }
    checkRefusals();

    ModalScript script;
    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        EXPECT_EQ(d.windowTitle(), "Prime Broker Info");
        EXPECT_EQ(d.frame_BrokerInfo_TraderId->title(), "BOB");
        // 2 is the value before any button is pressed; the same value is found again after a save
        // that was answered with No.
        EXPECT_EQ(d.Result, 2);
        EXPECT_EQ(d.cmb_DoneTrade_Form150->currentText(), " ");
        QTest::keyClicks(d.txt_DoneTrade_Acronym, "bbxyz"); // capitals, at most 4
        // Twelve digits are typed into a box that keeps ten, so the last two are dropped.
        QTest::keyClicks(d.txt_DoneTrade_BrokerAccount, "123456789012");
        qbtest::WaitForOperations();
        QTest::keyClicks(d.txt_DoneTrade_ExecutingBroker, "Harbor");
        qbtest::WaitForOperations();
        QTest::keyClicks(d.txt_DoneTrade_DTC, "0158");
        qbtest::WaitForOperations();
        // 55 characters are typed, but the stored row below holds 50 of them.
        QTest::keyClicks(d.txt_DoneTrade_BrokerContact, QString(55, 'c'));
        qbtest::WaitForOperations();
        QTest::keyClicks(d.txt_DoneTrade_BrokerEmail, "desk@harbor.example.com");
        qbtest::WaitForOperations();
        EXPECT_EQ(d.txt_DoneTrade_Acronym->text(), "BBXY");
        EXPECT_EQ(d.txt_DoneTrade_BrokerAccount->text(), "1234567890");
        tick(d.chkActive); // passes; the clearing acronym takes the acronym
        EXPECT_TRUE(d.chkActive->isChecked());
        // Nothing was typed into the clearing acronym, so its text can only come from the tick.
        EXPECT_EQ(d.txt_DoneTrade_ClearingAcronym->text(), "BBXY");
        pick(d.cmb_DoneTrade_Form1ScheduleA, "Sent");
        // The two boxes are queued in the order in which they come: the question, then the report
        // of the finished write.
        dialogs.expect("Are You Sure You Want To Add Record\r\nBroker Account = 1234567890\r\n"
                       "Clearing Acronym = BBXY\r\nTo 'Done Trade' Database?",
                       vbYes);
        dialogs.expect("Done Trade Record is added successfully!");
        click(d.OKButton);
    });
    click(brokers().cmdDoneTradeAdd);
    // The success box came last, so the question is the one before it.
    const auto& confirm = dialogs.boxes()[dialogs.boxes().size() - 2];
    EXPECT_EQ(confirm.title, "Add Record: BOB");
    EXPECT_EQ(confirm.icon(), vbQuestion);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);

    // BOB's list was empty before, so the query finds just the new row.
    const int id = count("select RowId from tblDoneTradeAcctInfo where TraderId = 'BOB'");
    // The two bars before Sent enclose Form150: the combo's single blank is stored as an empty
    // string, neither as a blank nor as null.
    EXPECT_EQ(storedRow(id), "BOB|Harbor|BBXY|0158|BBXY|1234567890|" + QString(50, 'c') +
                                 "|desk@harbor.example.com||Sent|Y");
    // Asserted, because the next check reads item 0 and needs the row to exist.
    ASSERT_EQ(rows(), QStringList{"BBXY|1234567890|Y"});
    EXPECT_EQ(fraDoneTrades::RecordOf(list()->topLevelItem(0)).RowId, id);
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_TRUE(audits(10).isEmpty() && audits(16).isEmpty());
}

TEST_F(DoneTradesTest, AddCancelledOrAnsweredNoWritesNothing) {
    show("ALICE", 12);
    EXPECT_EQ(rows(), (QStringList{"ABC|7730001|Y", "LKVW|55012|N"}));
    // A row is selected first, so that the check after the cancelled dialog can show that Add
    // clears the selection.
    clickRow(list(), "Harbor Execution");
    ModalScript script;
    withDialog(script, [&](dlgPrimeBrokerEntries& d) { click(d.CancelButton); });
    click(brokers().cmdDoneTradeAdd);
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        QTest::keyClicks(d.txt_DoneTrade_Acronym, "NEW");
        qbtest::WaitForOperations();
        // Active was not ticked, so the clearing acronym has not taken over NEW and is still empty
        // in the question.
        dialogs.expect("Are You Sure You Want To Add Record\r\nBroker Account = \r\n"
                       "Clearing Acronym = \r\nTo 'Done Trade' Database?",
                       vbNo);
        click(d.OKButton);
        EXPECT_EQ(d.Result, 2);
    });
    click(brokers().cmdDoneTradeAdd);
    EXPECT_EQ(count("select count(*) from tblDoneTradeAcctInfo"), 2);
    // The one box is the question of the second Add; cancelling the first asked nothing.
    EXPECT_EQ(dialogs.boxes().size(), 1u);
}

TEST_F(DoneTradesTest, EditKeepsItsOwnAcronymRefusesAnotherRowsAndWritesTheChange) {
    show("ALICE", 12);
    // Rows are listed but none is selected. This gives another text than an empty list does, under
    // the application's title and without an icon.
    dialogs.expect("Invalid Selection!");
    click(brokers().cmdDoneTradeEdit);
    EXPECT_EQ(dialogs.boxes().back().title, "QuellborneAdmin");
    EXPECT_EQ(dialogs.boxes().back().icon(), 0);

    clickRow(list(), "Lakeview Brokers");
    ModalScript script;
    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        EXPECT_EQ(d.txt_DoneTrade_Acronym->text(), "LKVW");
        EXPECT_EQ(d.cmb_DoneTrade_Form150->currentText(), "Sent"); // stored "sent "
        EXPECT_FALSE(d.chkActive->isChecked());
        // Both clash with the ABC of the other row: small letters and a leading blank do not make
        // an acronym new. A refusal leaves the dialog open, so the next value is tried in the same
        // run.
        for (const char* taken : {" abc", "ABC"}) {
            d.txt_DoneTrade_Acronym->setText(taken);
            expectRefusal("Duplicated Acronym field - Please specify new Acronym!");
            click(d.OKButton);
            EXPECT_TRUE(d.isVisible());
        }
        d.txt_DoneTrade_Acronym->clear();
        expectRefusal("Acronym field must be valid to save!");
        click(d.OKButton);
        // The row's own acronym comes back in small letters. It is not counted as a duplicate of
        // itself, and it is stored as LKVW.
        QTest::keyClicks(d.txt_DoneTrade_Acronym, "lkvw");
        qbtest::WaitForOperations();
        retype(d.txt_DoneTrade_BrokerContact, QString(12, 'm'));
        // Choosing the blank entry clears the stored Form150.
        pick(d.cmb_DoneTrade_Form150, " ");
        dialogs.expect("Are You Sure You Want To Update Record\r\nBroker Account = 55012\r\n"
                       "Clearing Acronym = LKVC\r\nTo 'Done Trade' Database?",
                       vbYes);
        dialogs.expect("Done Trade Record is updated successfully!");
        click(d.OKButton);
    });
    click(brokers().cmdDoneTradeEdit);
    checkRefusals();
    EXPECT_EQ(dialogs.boxes()[dialogs.boxes().size() - 2].title, "Update Record: ALICE");
    // The four bars before N enclose three empty columns: BrokerEmail, Form150 and
    // Form1toScheduleA.
    EXPECT_EQ(storedRow(70000),
              "ALICE|Lakeview Brokers|LKVW|0221|LKVC|55012|" + QString(12, 'm') + "||||N");
    // The id comes through the edit whole; held in 16 bits, 70000 would have turned into 4464.
    EXPECT_EQ(fraDoneTrades::RecordOf(list()->topLevelItem(1)).RowId, 70000);
}

TEST_F(DoneTradesTest, AFailedEditLeavesTheRowsRecordAsItWas) {
    show("ALICE", 12);
    clickRow(list(), "Harbor Execution");
    ModalScript script;
    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        retype(d.txt_DoneTrade_ExecutingBroker, "Changed Broker");
        // The dialog was filled before this delete, so the write fails only after the question was
        // answered with Yes. By then the edited values have been collected, and they must not
        // reach the list.
        db().exec("delete from tblDoneTradeAcctInfo where RowId = 5"); // gone meanwhile
        dialogs.answer(vbYes).answer(); // the confirmation, then the error box
        click(d.OKButton);
    });
    click(brokers().cmdDoneTradeEdit);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    EXPECT_EQ(list()->topLevelItem(0)->text(0), "Harbor Execution");
    // The text in column 0 does not show what the record behind the row holds, so the dialog is
    // opened once more and read.
    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        EXPECT_EQ(d.txt_DoneTrade_ExecutingBroker->text(), "Harbor Execution");
        click(d.CancelButton);
    });
    // Edit needs a selection, so the row is clicked again; the script for the dialog is already
    // queued.
    clickRow(list(), "Harbor Execution");
    click(brokers().cmdDoneTradeEdit);
}

TEST_F(DoneTradesTest, DeleteConfirmsAndRemovesTheRowWithoutAReload) {
    show("ALICE", 12);
    dialogs.expect("Invalid Selection!");
    click(brokers().cmdDoneTradeDelete);
    // This row is added after ALICE's list was loaded. If the delete reloaded the list, LATE would
    // appear in it.
    db().exec("insert into tblDoneTradeAcctInfo (TraderId, Acronym) values ('ALICE', 'LATE')");

    clickRow(list(), "Lakeview Brokers");
    const QString question = "Are you sure you want to remove this entry:\r\n"
                             "Broker Account = 55012\r\nfrom 'Done Trade' database?";
    dialogs.expect(question, vbNo);
    click(brokers().cmdDoneTradeDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Remove Record: ALICE");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbQuestion);
    EXPECT_EQ(storedRow(70000).isEmpty(), false);

    // The row is selected again, so the second attempt does not depend on the selection outlasting
    // the No.
    clickRow(list(), "Lakeview Brokers");
    dialogs.expect(question, vbYes);
    dialogs.expect("Done Trade Record is removed successfully!");
    click(brokers().cmdDoneTradeDelete);
    EXPECT_TRUE(storedRow(70000).isEmpty());
    EXPECT_EQ(rows(), QStringList{"ABC|7730001|Y"}); // the late row is not listed
}

TEST_F(DoneTradesTest, CopyAllPutsTheHeaderAndEveryRowOnTheClipboard) {
    show("ALICE", 12);
    click(brokers().cmdDoneTradeCopy);
    const QString header =
        "Exec.Broker\tClearing Firm\tAcronym\tDTC#\tOffset Acct\tBroker Acct\tTax ID\t"
        "Broker Contact\tBroker Phone\tBroker Fax\tBroker Email\tBackoffice Clearing\t"
        "Contact Phone\tContact Fax\tContact Email\tForm 150\tForm 1 to Sched. A\tActive";
    // Each row ends with a tab after its last column, while the header does not. J. Reyes in
    // column 7 and Completed in column 15 are eight tabs apart, because the seven columns between
    // them are empty.
    const QString first = "Harbor Execution\tApex Clearing\tABC\t0158\tAPX\t7730001\t12-3456789\t"
                          "J. Reyes\t\t\t\t\t\t\t\tCompleted\t\tY\t";
    // The trailing blank of 'sent ' is gone but its small s stays, whereas the dialog's combo
    // shows the same value as "Sent".
    const QString second = "Lakeview Brokers\tApex Clearing\tLKVW\t0221\tLKVC\t55012\t"
                           "98-7654321\tM. Chen\t\t\t\t\t\t\t\tsent\t\tN\t";
    // An empty line parts the header from the rows, and the last row ends with a line break too.
    EXPECT_EQ(QApplication::clipboard()->text(),
              header + "\r\n\r\n" + first + "\r\n" + second + "\r\n");
}

TEST_F(DoneTradesTest, TheButtonsFollowTheRightsWithACapitalCOnEveryVisit) {
    revoke("CmdDoneTradeAdd");
    grant("frmUserMgmt", "cmdDoneTradeAdd"); // the button's own spelling is not enough
    EXPECT_FALSE(brokers().cmdDoneTradeEdit->isEnabled()); // no right of its own name
    show("ALICE", 12);
    EXPECT_FALSE(brokers().cmdDoneTradeAdd->isEnabled());
    // The visit looks up the names with the capital C, so Edit, still off a moment ago, is now on.
    EXPECT_TRUE(brokers().cmdDoneTradeEdit->isEnabled());
    EXPECT_TRUE(brokers().cmdDoneTradeDelete->isEnabled());
    // The button is switched on by hand; leaving for node 4 and coming back must apply the rights
    // again and switch it off.
    brokers().cmdDoneTradeAdd->setEnabled(true);
    clickNode(4);
    clickNode(12);
    EXPECT_FALSE(brokers().cmdDoneTradeAdd->isEnabled());
    // Applying the rights does not count as a change, so the section stays unmarked.
    EXPECT_EQ(tag("fraDoneTrades"), "0");
}

TEST_F(DoneTradesTest, TheMappingTableButtonStaysHiddenWhateverTheRights) {
    grant("frmUserMgmt", "cmdMappingTable");
    show("ALICE", 12);
    // isVisibleTo asks whether the button would show if the editor did, so the answer does not
    // depend on the window being on screen. With the right granted, a missing right cannot be what
    // hides the button.
    EXPECT_FALSE(brokers().cmdMappingTable->isVisibleTo(&editor()));
    clickNode(4);
    clickNode(12);
    EXPECT_FALSE(brokers().cmdMappingTable->isVisibleTo(&editor()));
}

TEST_F(DoneTradesTest, TheActiveChecksRunWhenTickedAndAtSaveButNotAtLoad) {
    // The result is dropped: the dialog is built directly below and not opened by the section.
    editor();
    DoneTradeRecord stored;
    stored.TraderId = "ALICE";
    stored.RowId = 9;
    stored.Acronym = "ABC";
    // A small y counts as active. "Done" is no entry of the Form150 combo, so that box falls back
    // to the blank one.
    stored.Active = "y";
    stored.Form150 = "Done";
    dlgPrimeBrokerEntries d;
    d.Initialize("U", stored, "");
    d.show(); // an active record with no DTC number opens ticked, without a box
    EXPECT_TRUE(d.chkActive->isChecked());
    EXPECT_EQ(d.txt_DoneTrade_ClearingAcronym->text(), "");
    EXPECT_EQ(d.cmb_DoneTrade_Form150->currentText(), " ");
    // aRecord does not carry the loaded record yet: its RowId is 0 although the stored one is 9.
    EXPECT_EQ(d.aRecord.RowId, 0);

    // Save of the ticked record runs the checks and stays open.
    expectRefusal("DTC# field is not valid!");
    click(d.OKButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.chkActive->isChecked());
    // The clearing acronym was empty after the load and has taken ABC although the DTC check
    // refused the save.
    EXPECT_EQ(d.txt_DoneTrade_ClearingAcronym->text(), "ABC");

    // Each of the first three cases breaks one rule and meets the other two; the last breaks none.
    // A broker of a single blank counts as empty.
    const struct {
        const char* acronym;
        const char* dtc;
        const char* broker;
        QString message;
    } cases[] = {
        {"", "1", "B", "Acronym field is not valid!"},
        {"X", "", "B", "DTC# field is not valid!"},
        {"X", "1", " ", "Executing Broker field is not valid!"},
        {"X", "1", "B", {}},
    };
    for (const auto& c : cases) {
        // The checks run on the way from off to on. A refused tick falls back to off, so only the
        // first pass, which starts from the loaded tick, has to untick.
        if (d.chkActive->isChecked())
            tick(d.chkActive); // unticking checks nothing
        EXPECT_FALSE(d.chkActive->isChecked());
        d.txt_DoneTrade_Acronym->setText(c.acronym);
        d.txt_DoneTrade_DTC->setText(c.dtc);
        d.txt_DoneTrade_ExecutingBroker->setText(c.broker);
        if (!c.message.isEmpty())
            expectRefusal(c.message);
        tick(d.chkActive);
        EXPECT_EQ(d.chkActive->isChecked(), c.message.isEmpty()) << c.message.toStdString();
    }
    checkRefusals();

    // The last tick ran with the acronym X, yet the clearing acronym is still ABC: a tick fills
    // that box when it is empty and does not overwrite it.
    dialogs.expect("Are You Sure You Want To Update Record\r\nBroker Account = \r\n"
                   "Clearing Acronym = ABC\r\nTo 'Done Trade' Database?",
                   vbNo);
    click(d.OKButton);
    EXPECT_EQ(d.Result, 2);
    EXPECT_FALSE(d.isVisible());
    // The answer was No, yet aRecord already holds the cleaned values: "y" became "Y", and the
    // unlisted "Done" became empty.
    EXPECT_EQ(d.aRecord.Active, "Y");
    EXPECT_EQ(d.aRecord.Form150, "");
    EXPECT_EQ(stored.Acronym, "ABC"); // the caller's record is never changed
}

TEST_F(DoneTradesTest, TheDtcBoxRefusesOnlyATypedNonDigitAndTheAcronymBoxFourCharacters) {
    editor();
    DoneTradeRecord stored;
    stored.Acronym = "TOOLONG";
    dlgPrimeBrokerEntries d;
    d.Initialize("A", stored, "ABC\r\n");
    // Queued after Initialize and before show, because the seven letters of TOOLONG are refused
    // when the dialog appears. The text is then cut to TOOL.
    expectRefusal("'Acronym' can only 4 characters in length!");
    d.show();
    EXPECT_EQ(d.txt_DoneTrade_Acronym->text(), "TOOL");

    QLineEdit* dtc = d.txt_DoneTrade_DTC;
    QTest::keyClicks(dtc, "123");
    qbtest::WaitForOperations();
    // A keypad digit arrives with a modifier set and must be taken like one from the main row.
    QTest::keyClick(dtc, Qt::Key_4, Qt::KeypadModifier);
    qbtest::WaitForOperations();
    QTest::keyClick(dtc, '5');
    qbtest::WaitForOperations();
    EXPECT_EQ(dtc->text(), "12345");
    // Moving and editing keys move and edit, and ask nothing.
    QTest::keyClick(dtc, Qt::Key_Home);
    qbtest::WaitForOperations();
    QTest::keyClick(dtc, Qt::Key_Delete);
    qbtest::WaitForOperations();
    QTest::keyClick(dtc, Qt::Key_End);
    qbtest::WaitForOperations();
    QTest::keyClick(dtc, Qt::Key_Left);
    qbtest::WaitForOperations();
    QTest::keyClick(dtc, Qt::Key_Backspace);
    qbtest::WaitForOperations();
    // From 12345, Home and Delete take the 1; End, Left and Backspace then take the 4. That leaves
    // 235 with the cursor at 2, before the 5.
    EXPECT_EQ(dtc->text(), "235");
    EXPECT_EQ(dtc->cursorPosition(), 2);
    // The one box so far is the refusal of TOOLONG.
    EXPECT_TRUE(dialogs.boxes().size() == 1u);

    // A typed or pasted non-digit is refused, and nothing is removed.
    for (char typed : {'x', '!', ' '}) {
        expectRefusal("'DTC' must be numeric value!");
        QTest::keyClick(dtc, typed);
        qbtest::WaitForOperations();
    }
    // A mixed text is refused as a whole; its digit is not taken over.
    QApplication::clipboard()->setText("1a");
    expectRefusal("'DTC' must be numeric value!");
    QTest::keyClick(dtc, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    EXPECT_EQ(dtc->text(), "235");
    EXPECT_EQ(dtc->cursorPosition(), 2);
    QApplication::clipboard()->setText("9");
    QTest::keyClick(dtc, Qt::Key_V, Qt::ControlModifier);
    qbtest::WaitForOperations();
    // The cursor is still at 2, so the 9 lands between the 3 and the 5.
    EXPECT_EQ(dtc->text(), "2395");
    checkRefusals();
    // One box for the acronym, three for the typed characters and one for the pasted "1a".
    EXPECT_EQ(dialogs.boxes().size(), 5u);
}

TEST_F(DoneTradesTest, MovingThroughTheDtcBoxAndSavingWithEnterKeepsEveryDigit) {
    show("ALICE", 12);
    const QString dtcOf5 = "select DTCNumber from tblDoneTradeAcctInfo where RowId = 5";
    EXPECT_EQ(scalar(dtcOf5), "0158");
    clickRow(list(), "Harbor Execution");
    ModalScript script;
    withDialog(script, [&](dlgPrimeBrokerEntries& d) {
        QLineEdit* dtc = d.txt_DoneTrade_DTC;
        dtc->setFocus();
        // None of these keys brings a digit, and none may touch the text, whose leading zero would
        // be lost if it were handled as a number.
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_End, Qt::Key_Home, Qt::Key_Right, Qt::Key_Shift})
            QTest::keyClick(dtc, key);
        EXPECT_EQ(dtc->text(), "0158");
        dialogs.expect("Are You Sure You Want To Update Record\r\nBroker Account = 7730001\r\n"
                       "Clearing Acronym = APX\r\nTo 'Done Trade' Database?",
                       vbYes);
        dialogs.expect("Done Trade Record is updated successfully!");
        // Return inside the DTC box starts the save and must not be refused as a non-digit. The
        // wait is written out because this write is not started through click.
        QTest::keyClick(dtc, Qt::Key_Return);
        qbtest::WaitForOperations();
    });
    click(brokers().cmdDoneTradeEdit);
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(scalar(dtcOf5), "0158");
}
