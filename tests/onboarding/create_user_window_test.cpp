// The trader creation window and its id dialog.
#include "CreationFixture.h"
#include "qb/TraderSourceCombo.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

// Works on the dialog alone, without the creation window, so what is refused here is refused by
// the dialog itself.
TEST_F(CreationTest, TheDialogTypesCapitalsWithoutBlanksAndChecksItsFields) {
    diaTraderID d(qbtest::TestSession());
    d.show();
    EXPECT_EQ(d.windowTitle(), "New Trader ID");
    // Tells the caller how the dialog was left: it stays 0 after OK and becomes 1 after Cancel,
    // Escape or the close box.
    EXPECT_EQ(d.cancelled, 0);
    EXPECT_EQ(d.cboFirm->count(), 2);
    // No choice looks different in the two boxes. The firm box holds just the two firms and stands
    // at -1; the class box has a blank first entry and stands at 0.
    EXPECT_EQ(d.cboFirm->currentIndex(), -1);
    EXPECT_EQ(d.cboClass->currentIndex(), 0);
    EXPECT_EQ(d.cboClass->currentText(), "");
    // The blank is dropped and the letters are raised, which leaves ABC1234. That is seven
    // characters for a field of six, so the final 4 is lost.
    QTest::keyClicks(d.txtID, "ab c1234");
    EXPECT_EQ(d.txtID->text(), "ABC123");
    QTest::keyClicks(d.txtSWAccount, "4x 9");
    EXPECT_EQ(d.txtSWAccount->text(), "4X9");

    struct Refusal {
        const char* id;
        const char* name;
        const char* email;
        const char* text;
        const char* title;
    };
    // Each row has one bad field and good values in the others, so the message can come from that
    // field alone. The last two rows show that an address needs plain characters and a dot in the
    // part after the @.
    const Refusal refusals[] = {
        {" ", "Ann", "a@b.c", "You have to specify trader id", "Invalid Trader ID"},
        {"a-1", "Ann", "a@b.c", "Trader ID may hold only letters and digits", "Invalid Trader ID"},
        {"AB1", " ", "a@b.c", "You have to specify trader name", "Invalid Trader Name"},
        {"AB1", "Ann", "  ", "You have to specify primary email", "Invalid Primary Email"},
        {"AB1", "Ann", "A|B@C%D", "Primary Email must be an address such as name@example.com",
         "Invalid Primary Email"},
        {"AB1", "Ann", "ann@desk", "Primary Email must be an address such as name@example.com",
         "Invalid Primary Email"},
    };
    for (const Refusal& r : refusals) {
        // setText() sends no key events, so a value that typing would have altered, such as a lone
        // blank, can be put in front of the OK button.
        d.txtID->setText(r.id);
        d.txtTraderName->setText(r.name);
        d.txtPrimaryEmail->setText(r.email);
        dialogs.expect(r.text);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxes().back().title, r.title);
        EXPECT_EQ(dialogs.boxes().back().style, vbOKOnly);
        // A refusal keeps the dialog open, which also lets the next row go on with the same
        // dialog.
        EXPECT_TRUE(d.isVisible());
    }
    // Id and name still hold "AB1" and "Ann" from the last row, so the address was the one thing
    // in the way. Dots, a plus sign and a hyphen are accepted in it.
    d.txtPrimaryEmail->setText("ann.lee+desk@b-c.example");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.cancelled, 0);
    // The fields must keep their values after the dialog is hidden, so that they can be read once
    // it has closed.
    EXPECT_EQ(d.txtID->text(), "AB1");
    EXPECT_EQ(d.txtSWAccount->text(), "4X9");

    for (int way = 0; way < 3; ++way) {
        // A new dialog for each way, because each way closes it and `cancelled` has to start from
        // 0.
        diaTraderID again(qbtest::TestSession());
        again.show();
        if (way == 0)
            QTest::mouseClick(again.CancelButton, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(&again, Qt::Key_Escape);
        else
            again.close(); // the close box
        EXPECT_EQ(again.cancelled, 1) << way;
        EXPECT_FALSE(again.isVisible());
    }
}

TEST_F(CreationTest, APasteIntoTheDialogPassesTheTypingRulesAndAnOverLongOneIsRefusedWhole) {
    diaTraderID d(qbtest::TestSession());
    d.show();
    // Goes through the clipboard and Ctrl+V, the way a user pastes. The text is inserted at the
    // cursor and does not replace what the box holds unless that is selected.
    auto paste = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    paste(d.txtID, " ab 1 ");
    EXPECT_EQ(d.txtID->text(), "AB1");
    // The field holds the 3 characters of "AB1" and 10000 more would come in, hence 10003. The
    // paste is refused as a whole and not cut to the 3 that would fit, so "AB1" stays.
    dialogs.expect("Trader ID can hold at most 6 characters; with the pasted text it would hold "
                   "10003.");
    paste(d.txtID, QString(10000, 'A'));
    EXPECT_EQ(d.txtID->text(), "AB1");
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    // Line ends are removed along with blanks, as happens when a cell copied from a sheet brings
    // one along.
    paste(d.txtSWAccount, " 4x 9\r\n");
    EXPECT_EQ(d.txtSWAccount->text(), "4X9");
    dialogs.expect("Trader Name can hold at most 50 characters; with the pasted text it would "
                   "hold 51.");
    // One character over the limit in an empty box. As nothing of it is kept, the next paste
    // starts from an empty box again; the blank inside "Ann Lee" survives, since names may hold
    // blanks.
    paste(d.txtTraderName, QString(51, 'n'));
    paste(d.txtTraderName, "Ann Lee");
    // A malformed address can be pasted in, because its form is checked at OK and not on entry.
    paste(d.txtPrimaryEmail, "A|B@C%D");
    EXPECT_EQ(d.txtPrimaryEmail->text(), "A|B@C%D");
    dialogs.expect("Primary Email must be an address such as name@example.com");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    // Cleared first, or the new address would be inserted into the refused one.
    d.txtPrimaryEmail->clear();
    paste(d.txtPrimaryEmail, "ann@example.com");
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.cancelled, 0);
    EXPECT_EQ(d.txtTraderName->text(), "Ann Lee");
}

TEST_F(CreationTest, AddIdRefusesKnownListedAndBlankIdsAndKeepsTheList) {
    EXPECT_EQ(window().windowTitle(), "Create New User");
    EXPECT_EQ(window().lblIDCount->text(), "0");
    // Id and account are given in small letters on purpose and are expected as NEW1 and 4N1 in the
    // list.
    addId({"new1", "New One", "n1@x.com", "4n1", "", "Pro External", "QBTR", "V1"});
    addId({"NEW2", "New Two", "n2@x.com", "", "F22", "", "", ""});
    // The columns follow the order of IdData. Values not given stay as empty columns, so NEW2,
    // without account, classification, firm and last value, shows "||F22|||".
    const QStringList rows{"NEW1|New One|n1@x.com|4N1||Pro External|QBTR|V1",
                           "NEW2|New Two|n2@x.com||F22|||"};
    EXPECT_EQ(rowsOfList(), rows);
    EXPECT_EQ(window().lblIDCount->text(), "2");

    struct Case {
        const char* id;
        const char* text;
    };
    // Ids are compared without regard to case. ALICE and BOB are existing traders, while NEW2 is
    // known just from the list of this window, and so it gets a different message.
    const Case cases[] = {
        {"alice", "Specified trader ID already exists"},
        {"Bob", "Specified trader ID already exists"},
        {"nEw2", "Specified trader ID was already added"},
    };
    for (const Case& c : cases) {
        dialogs.expect(c.text);
        addId({c.id, "Someone", "s@x.com", "", "", "", "", ""});
        EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
        EXPECT_EQ(dialogs.boxes().back().style, vbOKOnly);
        // The whole list is compared, so a refused id may neither add a row nor change the one it
        // clashes with.
        EXPECT_EQ(rowsOfList(), rows) << c.id;
    }
    // Blank ids and e-mails are refused by the dialog itself; Cancel adds nothing.
    dialogs.expect("You have to specify primary email");
    // Set up before Add ID is clicked, because the dialog is handled within that click. OK is
    // refused for the missing address and leaves the dialog open, which is why Cancel can still be
    // clicked after it.
    whenDialog([](diaTraderID& d) {
        QTest::keyClicks(d.txtID, "NEW3");
        QTest::keyClicks(d.txtTraderName, "N");
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(window().cmdAddUserID, Qt::LeftButton);
    EXPECT_EQ(rowsOfList(), rows);
    EXPECT_EQ(window().lblIDCount->text(), "2");
}

TEST_F(CreationTest, EditKeepsTheIdAndDeleteAsksAndRecounts) {
    // Nothing is selected yet, so Edit has to answer with a box and not open the dialog.
    dialogs.expect("Please select id you want to edit");
    QTest::mouseClick(window().cmdEdit, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing To Edit");
    EXPECT_EQ(dialogs.boxes().back().style, vbExclamation);
    addId({"NEW1", "New One", "n1@x.com", "", "", "Non Pro", "VOZR", ""});
    addId({"NEW2", "New Two", "n2@x.com", "", "", "", "", ""});

    clickRow(1);
    whenDialog([](diaTraderID& d) {
        // The id is shown but locked, so an edit cannot turn one entry into another or bring in a
        // duplicate.
        EXPECT_FALSE(d.txtID->isEnabled());
        EXPECT_EQ(d.txtID->text(), "NEW2");
        // NEW2 was added without firm and class. The dialog must show both as not chosen, and not
        // with a value left over from elsewhere.
        EXPECT_EQ(d.cboFirm->currentIndex(), -1);
        EXPECT_EQ(d.cboClass->currentIndex(), 0);
        d.txtTraderName->setText("Renamed");
        // Index 2 is "Pro External", as the list shows afterwards; the blank entry takes index 0.
        d.cboClass->setCurrentIndex(2);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(window().cmdEdit, Qt::LeftButton);
    clickRow(0);
    whenDialog([](diaTraderID& d) {
        EXPECT_EQ(d.cboFirm->currentText(), "VOZR");
        EXPECT_EQ(d.cboClass->currentIndex(), 3);
        // Changed and then cancelled: "Dropped" must not reach the list, where NEW1 keeps its
        // name.
        d.txtTraderName->setText("Dropped");
        QTest::mouseClick(d.CancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(window().cmdEdit, Qt::LeftButton);
    EXPECT_EQ(rowsOfList(), (QStringList{"NEW1|New One|n1@x.com|||Non Pro|VOZR|",
                                         "NEW2|Renamed|n2@x.com|||Pro External||"}));

    // The click on row 0 has left it selected, so without this Delete would have an id to work on.
    window().lvNewUsers->clearSelection();
    dialogs.expect("Please select a trader id you want to delete");
    QTest::mouseClick(window().cmdDeleteUserID, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Delete");
    clickRow(0);
    dialogs.expect("Are you sure you want to delete selected trader id?", vbNo);
    QTest::mouseClick(window().cmdDeleteUserID, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Delete");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
    EXPECT_EQ(rowsOfList().size(), 2);
    // Row 0 is deleted twice. After NEW1 has gone, NEW2 moves up into row 0, so the same click
    // picks it, and the count goes from 2 to 1 to 0.
    for (int left : {1, 0}) {
        clickRow(0);
        dialogs.expect("Are you sure you want to delete selected trader id?", vbYes);
        QTest::mouseClick(window().cmdDeleteUserID, Qt::LeftButton);
        EXPECT_EQ(rowsOfList().size(), left);
        EXPECT_EQ(window().lblIDCount->text(), QString::number(left));
    }
}

TEST_F(CreationTest, CopyStepsTakeTheFirstTraderAndSourceBoxesCheckTheTypedId) {
    frmCreateUser& w = window();
    // The ids stand in the order ALI, ALICE, BOB, CAROL, which gives them the indexes 0 to 3 used
    // below. IVAN is not among them.
    EXPECT_EQ(w.cboAccountTraders->count(), 4); // ADMIN's traders in id order
    EXPECT_EQ(w.cboAccountTraders->itemText(0), "ALI");
    EXPECT_EQ(w.cboAccountTraders->listIndex(), -1);
    EXPECT_EQ(w.cboOffice->currentText(), "Chicago"); // the first office of the list
    EXPECT_FALSE(w.cboCommRateTrader->isEnabled());
    // Checking the step enables its source box, picks the first trader and puts the cursor there.
    // Unchecking it must undo the choice as well, or a disabled box would still carry a source.
    QTest::mouseClick(w.chkCommRate, Qt::LeftButton);
    EXPECT_TRUE(w.cboCommRateTrader->isEnabled());
    EXPECT_EQ(w.cboCommRateTrader->listIndex(), 0);
    EXPECT_EQ(w.cboCommRateTrader->text(), "ALI");
    EXPECT_TRUE(w.cboCommRateTrader->edit()->hasFocus());
    QTest::mouseClick(w.chkCommRate, Qt::LeftButton);
    EXPECT_FALSE(w.cboCommRateTrader->isEnabled());
    EXPECT_EQ(w.cboCommRateTrader->listIndex(), -1);

    struct Case {
        const char* typed;
        const char* message; // empty: none
        int selected;
    };
    const Case cases[] = {
        {"nobody", "nobody is not a valid trader id", -1},
        {"", "", -1}, // no source yet: left empty, nothing to refuse
        {"ivan", "ivan is not a valid trader id", -1}, // another administrator's trader
        {" bob", "", 2},
    };
    // Tab sets off the check. " bob" is accepted with its blank and small letters, giving index 2,
    // and the text is rewritten to "BOB". A refusal quotes the text as it was typed and leaves no
    // entry chosen.
    for (const Case& c : cases) {
        if (*c.message)
            dialogs.expect(c.message);
        typeAndLeave(w.cboAccountTraders, c.typed);
        if (*c.message) {
            EXPECT_EQ(dialogs.boxes().back().title, "Invalid trader id");
            EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
        }
        EXPECT_EQ(w.cboAccountTraders->listIndex(), c.selected) << c.typed;
    }
    EXPECT_EQ(w.cboAccountTraders->text(), "BOB");
    // A chosen entry is not checked again; the Admin Servers box has no check.
    const size_t boxes = dialogs.boxes().size();
    typeAndLeave(w.cboAccountTraders, "");
    pickSource(w.cboAccountTraders, "CAROL");
    // Moving the focus on is what would set off the check of the source just picked.
    w.txtPassword->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(w.chkAdminServers, Qt::LeftButton);
    // An unknown id is left in this box without a message.
    typeAndLeave(w.cboAdminServerTrader, "nobody");
    EXPECT_EQ(dialogs.boxes().size(), boxes);
    EXPECT_EQ(w.cboAccountTraders->listIndex(), 3);
}

TEST_F(CreationTest, CategoriesKeepTheirSourcesThroughChecksAndClicks) {
    frmCreateUser& w = window();
    ASSERT_EQ(w.lstQBKeysCategories->count(), 2);
    EXPECT_EQ(w.lstQBKeysCategories->item(1)->text(), "Alerts");
    // The ids are kept as text under the category's description, hence "2" and not 2.
    EXPECT_EQ(w.dictCategoryID.Item("Alerts"), "2");
    EXPECT_FALSE(w.lstTraders->isEnabled());
    EXPECT_FALSE(w.txtTraders->isEnabled());

    // A category checked for the first time takes trader 0, ALI, as its source, and the focus goes
    // to the trader list so that another can be chosen at once.
    clickCategory("Hotkeys", true);
    EXPECT_EQ(sources(), QStringList{"Hotkeys=0"});
    EXPECT_TRUE(w.lstTraders->isEnabled());
    EXPECT_EQ(w.txtTraders->text(), "ALI");
    EXPECT_TRUE(w.lstTraders->hasFocus());
    // A click on a trader sets the source of the category that is current, here Hotkeys, to that
    // trader's row.
    clickTrader("BOB");
    EXPECT_EQ(sources(), QStringList{"Hotkeys=2"});
    EXPECT_EQ(w.txtTraders->text(), "BOB");

    clickCategory("Alerts", true);
    clickTrader("CAROL");
    EXPECT_EQ(sources(), (QStringList{"Hotkeys=2", "Alerts=3"}));
    // A click on the text selects the category without touching its check mark. Its stored source,
    // BOB in row 2, comes back into both the text box and the list.
    clickCategory("Hotkeys", false);
    EXPECT_EQ(w.txtTraders->text(), "BOB");
    EXPECT_EQ(w.lstTraders->selectionModel()->selectedRows().value(0).row(), 2);

    clickCategory("Hotkeys", true); // unchecked
    // Unchecking throws the source of Hotkeys away. Alerts is still checked, but the trader list
    // is disabled all the same, because it follows the current category.
    EXPECT_EQ(sources(), QStringList{"Alerts=3"});
    EXPECT_FALSE(w.lstTraders->isEnabled());
    EXPECT_EQ(w.txtTraders->text(), "");
    clickCategory("Alerts", false);
    EXPECT_TRUE(w.lstTraders->isEnabled());
    EXPECT_EQ(w.txtTraders->text(), "CAROL");
    clickCategory("Hotkeys", false); // an unchecked item
    EXPECT_FALSE(w.lstTraders->isEnabled());
    EXPECT_FALSE(w.txtTraders->isEnabled());
    // BOB is not remembered from before. The category starts over with index 0 and goes to the
    // end, behind Alerts.
    clickCategory("Hotkeys", true); // checked again: the first trader
    EXPECT_EQ(sources(), (QStringList{"Alerts=3", "Hotkeys=0"}));
}

TEST_F(CreationTest, TypeAheadSelectsTheFirstTraderThatBeginsWithTheText) {
    frmCreateUser& w = window();
    // The text box works for the current, checked category, so one has to be checked before
    // anything can be typed.
    clickCategory("Hotkeys", true);
    struct Case {
        const char* typed;
        const char* selected;
        const char* shown;
    };
    // Text in capitals stays as typed while the list moves to the first match: "AL" gives ALI,
    // "ALIC" goes past it to ALICE. Small letters are not raised here, so "al" finds no more than
    // "ZZ" does, and both end with ALI selected and its full id in the box.
    const Case cases[] = {
        {"AL", "ALI", "AL"},  {"ALIC", "ALICE", "ALIC"}, {"C", "CAROL", "C"},
        {"al", "ALI", "ALI"}, {"ZZ", "ALI", "ALI"},
    };
    for (const Case& c : cases) {
        w.txtTraders->clear();
        QTest::keyClicks(w.txtTraders, c.typed);
        const int row = w.lstTraders->selectionModel()->selectedRows().value(0).row();
        EXPECT_EQ(w.lstTraders->model()->index(row, 0).data().toString(), c.selected) << c.typed;
        EXPECT_EQ(w.txtTraders->text(), c.shown) << c.typed;
        // The source of the category moves with the selection, without a click on the list.
        EXPECT_EQ(sources().value(0), "Hotkeys=" + QString::number(row));
    }
    // The last case left "ALI" in the box, so one more letter makes "ALIC" and the source moves
    // from index 0 to 1. Taking it away again brings it back to 0.
    QTest::keyClicks(w.txtTraders, "C"); // "ALIC": ALICE
    EXPECT_EQ(sources().value(0), "Hotkeys=1");
    QTest::keyClick(w.txtTraders, Qt::Key_Backspace); // "ALI" again
    EXPECT_EQ(w.txtTraders->text(), "ALI");
    EXPECT_EQ(sources().value(0), "Hotkeys=0");
}

TEST_F(CreationTest, SetForAllWithARefusedAndWithAValidSource) {
    frmCreateUser& w = window();
    // Set directly, without leaving the box, so it is the Set All button that has to check the
    // text.
    w.cboAccountTraders->edit()->setText("nobody");
    dialogs.expect("nobody is not a valid trader id");
    QTest::mouseClick(w.cmdSetAll, Qt::LeftButton);
    // A refused source still switches the steps on, but with -1, so no trader is chosen for them.
    for (TraderSourceCombo* combo : {w.cboCommRateTrader, w.cboAdminRebateTrader}) {
        EXPECT_TRUE(combo->isEnabled());
        EXPECT_EQ(combo->listIndex(), -1);
    }
    EXPECT_TRUE(w.chkCommRate->isChecked());
    EXPECT_TRUE(w.chkAdminRebates->isChecked());
    // Set All leaves the Admin Servers step out, after a refused source and also after a valid
    // one.
    EXPECT_FALSE(w.chkAdminServers->isChecked());
    // The categories are checked as well and carry -1, with the refused text shown in the box
    // beside them.
    EXPECT_EQ(sources(), (QStringList{"Hotkeys=-1", "Alerts=-1"}));
    EXPECT_EQ(w.txtTraders->text(), "nobody");
    EXPECT_TRUE(w.cmdSetAll->hasFocus());

    // Blanks and small letters are accepted here as they are on Tab. Index 2 replaces the -1 left
    // behind by the refused run.
    w.cboAccountTraders->edit()->setText(" bob ");
    QTest::mouseClick(w.cmdSetAll, Qt::LeftButton);
    for (TraderSourceCombo* combo :
         {w.cboAccountTraders, w.cboCommRateTrader, w.cboAdminRebateTrader})
        EXPECT_EQ(combo->text(), "BOB");
    // Both categories take over BOB, not just the current one.
    EXPECT_EQ(sources(), (QStringList{"Hotkeys=2", "Alerts=2"}));
    EXPECT_EQ(w.txtTraders->text(), "BOB");
    EXPECT_EQ(w.lstQBKeysCategories->item(0)->checkState(), Qt::Checked);
    EXPECT_FALSE(w.chkAdminServers->isChecked());
}

TEST_F(CreationTest, CloseAsksAndTheCloseBoxDoesNot) {
    // The answer No keeps the window, which the next steps go on using.
    dialogs.expect("Are you sure you want to close this form?", vbNo);
    QTest::mouseClick(window().Command2, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Close");
    EXPECT_TRUE(window().isVisible());
    dialogs.expect("Are you sure you want to close this form?", vbNo); // Escape is Close
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_TRUE(window().isVisible());
    dialogs.expect("Are you sure you want to close this form?", vbYes);
    QTest::mouseClick(window().Command2, Qt::LeftButton);
    EXPECT_FALSE(window().isVisible());
    // Closing has merely hidden the window, so the same object can be shown again. No answer is
    // queued for close(), since it is expected to ask nothing.
    window().show();
    window().close();
    EXPECT_FALSE(window().isVisible());
}

TEST_F(CreationTest, AFailedCategoryLoadOrATwiceNamedCategoryClosesTheWindowAtLoad) {
    db().exec("insert into tblQBCategory values (3, 'Layouts')");
    // The real function is moved aside and wrapped by one that adds a row. 'Layouts  ' differs
    // from the 'Layouts' of id 3 by its trailing blanks alone, and it is expected to clash with it
    // as a key, which raises error 457.
    db().exec("alter function usp_GetQBCategoryNames rename to qb_real_names");
    db().exec("create function usp_GetQBCategoryNames() returns table (\"CategoryDescription\" "
              "varchar, \"ID\" integer) language sql as $$ select * from qb_real_names() "
              "union all select 'Layouts  ', 4 $$");
    dialogs.expect(errorBoxText(457, "This key is already associated with an element of this "
                                     "collection"));
    // Built here and not through window(), because the load is meant to fail.
    frmCreateUser w(qbtest::TestSession());
    ASSERT_TRUE(qbtest::WaitForOperations());
    // exec() has to come back at once with Rejected. If the window stayed open, the test would
    // wait here for someone to close it.
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    EXPECT_FALSE(w.isVisible());
}

// Tab goes from the id list to its Add ID button, and rounds of Tab over the
// empty account source bring up no box: an empty source is none chosen yet.
TEST_F(CreationTest, TabFollowsTheListWithAddIDAndBringsUpNoBox) {
    frmCreateUser& w = window();
    w.activateWindow();
    // Focus and Tab work just in the active window, so nothing below means anything before this
    // has been reached.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lvNewUsers->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.lvNewUsers, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdAddUserID);

    // The steps below are about an empty source, so the box must not have picked one up at load.
    ASSERT_TRUE(w.cboAccountTraders->text().isEmpty());
    w.cboAccountTraders->edit()->setFocus(Qt::TabFocusReason);
    const size_t boxes = dialogs.boxes().size();
    bool passedSource = false;
    for (int step = 0; step < 80; ++step) {
        // Each key goes to whichever widget has the focus now, so the walk follows the window's
        // own tab order, and 80 steps leave room to come round to the source again.
        QWidget* from = QApplication::focusWidget();
        ASSERT_NE(from, nullptr) << step;
        passedSource = passedSource || from == w.cboAccountTraders->edit();
        QTest::keyClick(from, Qt::Key_Tab);
        // Lets a check set off by leaving a box finish, so that any message it raises is counted.
        qbtest::WaitForOperations();
    }
    // Guards the two checks after it, which would also hold if the walk had not touched the source
    // box.
    EXPECT_TRUE(passedSource);
    EXPECT_EQ(dialogs.boxes().size(), boxes);
    EXPECT_EQ(w.cboAccountTraders->listIndex(), -1);
}
