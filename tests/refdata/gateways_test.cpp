/*
 * Drives the gateway window with simulated clicks and keys against a test database, then checks
 * its lists, its message boxes, the procedure calls it makes and the rows that end up stored. A
 * test opens the window on the rows put in by SetUp, chooses a gateway, toggles servers or traders
 * and saves. The replies to message boxes are queued in dialogs before the action that raises
 * them. Tests that read calls() install the spies first, since a save made earlier would not be
 * recorded.
 */
#include "RefdataFixture.h"
#include "qb/IdChecksModel.h"
#include "qb/frmGrixMgmt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

using namespace qb;

namespace {

class GatewaysTest : public RefdataTest {
protected:
    // The expected lists in the tests rest on this state: GRIXEAST has server 3 and the traders
    // BOB and DAVE, GRIXWEST has nothing, and server 4 is not valid. A row added here changes the
    // lists of several tests.
    void SetUp() override {
        RefdataTest::SetUp();
        db().exec("insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York')");
        db().exec("insert into tblUser (TraderID, AccountCode) values ('ALICE', 'NYC01'), "
                  "('BOB', 'NYC01'), ('CAROL', 'NYC01'), ('DAVE', 'NYC01')");
        // DAVE is not the administrator's.
        session().traders = TraderList::OfIds({"ALICE", "BOB", "CAROL"});
        cn().call("UA_Gateway_CreateNewGateway", {QString("GRIXEAST"), QString("East#1")});
        cn().call("UA_Gateway_CreateNewGateway", {QString("GRIXWEST"), QString("West#1")});
        db().exec("insert into tblGatewayServer (ServerId, Name, IP, Port, Valid) values "
                  "(1, 'Quote 1', '127.0.0.11', 17001, true), (2, 'Order 1', '127.0.0.12', 17002, "
                  "true), (3, 'Quote 2', '127.0.0.13', 17001, true), (4, 'Old', '127.0.0.14', 1, "
                  "false)");
        // A change set holds the ids to add after I, closed by @, and the ids to remove after D.
        // "I|3|@" adds server 3 and removes nothing.
        cn().call("UA_Gateway_AssignServers", {QString("GRIXEAST"), QString("I|3|@")});
        cn().call("UA_Gateway_AssignTraders", {QString("GRIXEAST"), QString("I|BOB|DAVE|@")});
    }

    // Must run before the save under test. A recorded call joins both arguments with a bar, so
    // masterid GRIXWEST and msg "I|1|2|@" read back as "GRIXWEST|I|1|2|@". The calls still take
    // effect, which lets a test check the stored rows as well.
    void spyOnAssignments() {
        for (const char* procedure : {"UA_Gateway_AssignServers", "UA_Gateway_AssignTraders"})
            spyOn(procedure, "masterid varchar(15), msg varchar(8000)", "void", "masterid, msg");
    }

    // Matches the whole text of the first column and gives null when no row has it, so a misspelt
    // name in a test ends up as a null item in clickRow.
    static QTreeWidgetItem* item(QTreeWidget* list, const QString& text) {
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Uses a click rather than setting the current item, so that the window reacts as it does for
    // a user, with its question about pending changes.
    static void choose(frmGrixMgmt* w, const QString& gateway) {
        clickRow(w->lstGateways, item(w->lstGateways, gateway));
    }
    // The administrator's check or uncheck of a row: select it, press Space.
    static void toggle(QTreeWidget* list, const QString& text) {
        clickRow(list, item(list, text));
        QTest::keyClick(list, Qt::Key_Space);
    }
    // The trader list: a view over the window's model.
    static void toggleTrader(frmGrixMgmt* w, const QString& id) {
        // The index is taken from the model and handed to the view, which works only as long as
        // the view shows this model directly, with no sorting or filtering model between them.
        const QModelIndex cell = w->traderChecks->index(w->traderChecks->rowOf(id), 0);
        // The row must be in sight before its rectangle is read: visualRect uses viewport
        // coordinates, and a row scrolled away would put the click outside the viewport.
        w->lstTraders->scrollTo(cell);
        const QRect area = w->lstTraders->visualRect(cell);
        // Clicks two thirds of the way across, on a cell from 0 to 90 at x = 60, to stay clear of
        // the check box at the left end. A click on the box would toggle the row, and the Space
        // after it would toggle it back.
        QTest::mouseClick(w->lstTraders->viewport(), Qt::LeftButton, {},
                          QPoint(area.left() + area.width() * 2 / 3, area.center().y()));
        QTest::keyClick(w->lstTraders, Qt::Key_Space);
    }
    // Reads the model in row order. With checkedOnly, a trader who is assigned in the database but
    // not listed in the window does not appear, which is why DAVE is missing from these results.
    static QStringList traders(frmGrixMgmt* w, bool checkedOnly = false) {
        QStringList result;
        for (int row = 0; row < w->traderChecks->count(); ++row)
            if (!checkedOnly || w->traderChecks->isChecked(row))
                result << w->traderChecks->id(row);
        return result;
    }
    static QString selectedTrader(frmGrixMgmt* w) {
        const QModelIndexList rows = w->lstTraders->selectionModel()->selectedRows();
        return rows.isEmpty() ? QString() : rows.first().data().toString();
    }
    static QStringList checked(QTreeWidget* list) {
        QStringList result;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                result << list->topLevelItem(i)->text(0);
        return result;
    }
    // Reads the stored state, so unlike traders() it includes DAVE. Table and column names cannot
    // be bound as parameters and are put into the text, while the gateway is bound. The cast lets
    // integer and text ids share one path, but it also makes the order textual: "10" would come
    // before "2".
    QStringList assigned(const char* table, const char* column, const char* gateway) {
        QStringList result;
        for (ado::Recordset rs = db().connect().execute(
                 QStringLiteral("select %1::text from %2 where MasterId = ? order by 1")
                     .arg(column, table),
                 {QString(gateway)});
             !rs.eof(); rs.moveNext())
            result << rs.field(0).text();
        return result;
    }
};

} // namespace

TEST_F(GatewaysTest, ListsGatewaysTradersAndValidServersWithNothingChosen) {
    frmGrixMgmt* w = open<frmGrixMgmt>();
    EXPECT_EQ(w->windowTitle(), "GRIX Management");
    EXPECT_EQ(texts(w->lstGateways), QStringList({"GRIXEAST", "GRIXWEST"}));
    EXPECT_EQ(traders(w), QStringList({"ALICE", "BOB", "CAROL"}));
    // Old is left out because it is not valid. The rest follow the server ids 1, 2, 3, not the
    // names, or Order 1 would come first.
    EXPECT_EQ(texts(w->lstServers), QStringList({"Quote 1", "Order 1", "Quote 2"}));
    EXPECT_EQ(texts(w->lstServers, 2), QStringList({"17001", "17002", "17001"}));
    EXPECT_TRUE(checked(w->lstServers).isEmpty());
    EXPECT_EQ(w->iCurrentGateway, -1);

    choose(w, "GRIXEAST");
    // The first gateway in the list gives 1, not the zero-based row 0, and -1 stands for no
    // choice.
    EXPECT_EQ(w->iCurrentGateway, 1);
    EXPECT_EQ(checked(w->lstServers), QStringList({"Quote 2"}));
    EXPECT_EQ(traders(w, true), QStringList({"BOB"}));
    EXPECT_FALSE(w->bAssignmentsChanged); // marks set by loading are no changes
}

TEST_F(GatewaysTest, NoGatewayIsShownChosenAndSaveWithoutOneSaysSo) {
    spyOnAssignments();
    frmGrixMgmt* w = open<frmGrixMgmt>();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Qt's item views may make their first row current when the focus arrives by Tab, which would
    // look like a choice the user never made. The window has to be active first, or the focus
    // event would not come.
    w->lstGateways->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(w->lstGateways->currentIndex().isValid());
    EXPECT_TRUE(w->lstGateways->selectedItems().isEmpty());

    // The mark is needed to get the message: with nothing changed, the save button shows no box at
    // all.
    toggle(w->lstServers, "Quote 1");
    dialogs.expect("No gateway is selected. Select a gateway, then mark its servers and traders.");
    click(w->btnSaveChanges);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Save Gateway Changes");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbExclamation);
    EXPECT_TRUE(calls("UA_Gateway_AssignServers").isEmpty());
}

TEST_F(GatewaysTest, SavingSendsTheChangeSetsAndAConfirmation) {
    spyOnAssignments();
    frmGrixMgmt* w = open<frmGrixMgmt>();
    choose(w, "GRIXWEST");
    EXPECT_TRUE(checked(w->lstServers).isEmpty());
    toggle(w->lstServers, "Quote 1");
    toggle(w->lstServers, "Order 1");
    EXPECT_TRUE(w->bAssignmentsChanged);
    dialogs.expect("Changes to GRIXWEST saved.");
    click(w->btnSaveChanges);
    EXPECT_EQ(dialogs.boxes().back().title, "Changes Saved");
    // GRIXWEST had no servers, so both marks are additions and the D part is absent.
    EXPECT_EQ(calls("UA_Gateway_AssignServers"), QStringList({"GRIXWEST|I|1|2|@"}));
    // No trader was touched, and an empty change set makes no call.
    EXPECT_TRUE(calls("UA_Gateway_AssignTraders").isEmpty());
    EXPECT_EQ(assigned("tblGatewayServerMap", "ServerId", "GRIXWEST"), QStringList({"1", "2"}));
    EXPECT_FALSE(w->bAssignmentsChanged);

    // Both kinds at once; DAVE (not in the list) stays assigned to GRIXEAST.
    choose(w, "GRIXEAST");
    toggle(w->lstServers, "Quote 2");
    toggle(w->lstServers, "Quote 1");
    toggleTrader(w, "BOB");
    toggleTrader(w, "CAROL");
    dialogs.answer(vbOK);
    click(w->btnSaveChanges);
    // Server 3 was assigned and is now unchecked, so it goes under D; server 1 is new and goes
    // under I. The additions come first although Quote 2 was toggled first.
    EXPECT_EQ(calls("UA_Gateway_AssignServers").last(), "GRIXEAST|I|1|@D|3|");
    EXPECT_EQ(calls("UA_Gateway_AssignTraders"), QStringList({"GRIXEAST|I|CAROL|@D|BOB|"}));
    // The set names only what changed, here CAROL in and BOB out. Sending the full list of checked
    // traders in its place would lose DAVE, whom this administrator cannot see.
    EXPECT_EQ(assigned("tblGatewayTraderMap", "TraderId", "GRIXEAST"),
              QStringList({"CAROL", "DAVE"}));
}

TEST_F(GatewaysTest, ChangesThatCancelOutCallNothingAndStillConfirm) {
    spyOnAssignments();
    frmGrixMgmt* w = open<frmGrixMgmt>();
    click(w->btnSaveChanges); // nothing changed: nothing at all
    toggle(w->lstServers, "Quote 1");
    choose(w, "GRIXEAST"); // marks made before the first choice are dropped unasked
    EXPECT_TRUE(dialogs.boxes().empty());
    // Two toggles bring the mark back to its loaded state. The sets are worked out from the
    // difference to that state, so both are empty and neither procedure is called, yet the user
    // still gets the confirmation.
    toggle(w->lstServers, "Quote 1");
    toggle(w->lstServers, "Quote 1");
    dialogs.expect("Changes to GRIXEAST saved.");
    click(w->btnSaveChanges);
    EXPECT_TRUE(calls("UA_Gateway_AssignServers").isEmpty());
    EXPECT_TRUE(calls("UA_Gateway_AssignTraders").isEmpty());
}

TEST_F(GatewaysTest, AFailedServerSetStopsTheTraders) {
    // PostgreSQL refuses to replace a function when the names of its input parameters change, so
    // masterid and servermsg have to stay as they are in the real procedure.
    db().exec("create or replace function UA_Gateway_AssignServers(masterid varchar(15), servermsg "
              "varchar(8000)) returns void language plpgsql as $$ begin raise exception 'servers "
              "are locked'; end $$");
    frmGrixMgmt* w = open<frmGrixMgmt>();
    choose(w, "GRIXEAST");
    toggle(w->lstServers, "Quote 1");
    toggleTrader(w, "ALICE");
    dialogs.answer(vbOK);
    click(w->btnSaveChanges);
    // One box only: the error, with no confirmation after it.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes().at(0).text.contains("servers are locked"));
    // The servers are sent before the traders, so the failure there ends the save and ALICE is not
    // added.
    EXPECT_EQ(assigned("tblGatewayTraderMap", "TraderId", "GRIXEAST"),
              QStringList({"BOB", "DAVE"}));
    // The changes still count as pending, so the user can save again or is asked before leaving
    // the gateway.
    EXPECT_TRUE(w->bAssignmentsChanged);
}

TEST_F(GatewaysTest, SwitchingGatewaysAsksToSavePendingChanges) {
    frmGrixMgmt* w = open<frmGrixMgmt>();
    choose(w, "GRIXEAST");
    toggleTrader(w, "ALICE");
    // With No the switch goes on and the mark on ALICE is dropped: it is neither stored for
    // GRIXEAST nor carried over to GRIXWEST.
    dialogs.expect("Do you wish to save the changes to GRIXEAST?", vbNo);
    choose(w, "GRIXWEST");
    EXPECT_EQ(dialogs.boxes().back().title, "Save Gateway Changes");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNoCancel);
    EXPECT_EQ(assigned("tblGatewayTraderMap", "TraderId", "GRIXEAST"),
              QStringList({"BOB", "DAVE"}));
    EXPECT_TRUE(traders(w, true).isEmpty());
    EXPECT_FALSE(w->bAssignmentsChanged);

    toggleTrader(w, "CAROL");
    // With Yes the changes are stored for the gateway being left, GRIXWEST, before the marks of
    // GRIXEAST are loaded.
    dialogs.expect("Do you wish to save the changes to GRIXWEST?", vbYes);
    choose(w, "GRIXEAST");
    EXPECT_EQ(assigned("tblGatewayTraderMap", "TraderId", "GRIXWEST"), QStringList({"CAROL"}));
    EXPECT_EQ(traders(w, true), QStringList({"BOB"}));
}

TEST_F(GatewaysTest, SearchFindsTheFirstTraderAndEnterTogglesIt) {
    frmGrixMgmt* w = open<frmGrixMgmt>();
    choose(w, "GRIXWEST");
    w->txtTraders->setFocus();
    // The box turns typed letters into capitals and selects the first trader that starts with
    // them.
    QTest::keyClicks(w->txtTraders, "b");
    EXPECT_EQ(w->txtTraders->text(), "B");
    EXPECT_EQ(selectedTrader(w), "BOB");
    QTest::keyClicks(w->txtTraders, "x"); // BX: nothing found, the selection stays
    EXPECT_EQ(selectedTrader(w), "BOB");

    w->txtTraders->clear();
    QTest::keyClicks(w->txtTraders, "car");
    // Enter toggles the trader found by "CAR", completes the text to the full id and selects it,
    // so that the next typing replaces it. A second Enter finds the same trader and unchecks it.
    QTest::keyClick(w->txtTraders, Qt::Key_Return);
    EXPECT_EQ(traders(w, true), QStringList({"CAROL"}));
    EXPECT_EQ(w->txtTraders->text(), "CAROL");
    EXPECT_EQ(w->txtTraders->selectedText(), "CAROL");
    EXPECT_TRUE(w->bAssignmentsChanged);
    QTest::keyClick(w->txtTraders, Qt::Key_Return);
    EXPECT_TRUE(traders(w, true).isEmpty());
}

TEST_F(GatewaysTest, NewGatewaysAreCheckedInOrderAndStoreOnlyAHash) {
    frmGrixMgmt* w = open<frmGrixMgmt>();
    // The order of the rows is the point: each one passes the checks before its own. The second
    // has an empty password and a different confirmation, yet the duplicate name is reported, so
    // the name is checked first. The last differs only in the case of one letter, so passwords are
    // compared exactly.
    const struct {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* text;
        const char* title;
    } refusals[] = {
        {"  ", "", "", "The gateway name cannot be empty", "Gateway Name"},
        {"GRIXEAST", "", "x", "The specified gateway is already added", "Duplicate Gateway"},
        {"GRIXNEW", "  ", "", "The gateway password cannot be empty", "Password Mismatch"},
        {"GRIXNEW", "Pass#1", "pass#1",
         "The passwords you typed do not match. Type the gateway password in both text boxes.",
         "Password mismatch"},
    };
    for (const auto& r : refusals) {
        w->txtName->setText(r.name);
        w->txtPasswd->setText(r.password);
        w->txtConfirmPasswd->setText(r.confirmation);
        dialogs.expect(r.text);
        click(w->btnAddGateway);
        EXPECT_EQ(dialogs.boxes().back().title, r.title);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    }
    EXPECT_EQ(w->lstGateways->topLevelItemCount(), 2);
    EXPECT_EQ(w->txtPasswd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->txtConfirmPasswd->echoMode(), QLineEdit::Password);

    // Blanks around the name and passwords are ignored: " Pass#1 " matches "Pass#1", and the list
    // shows "GrixNew". The text box itself is left as typed, and the new gateway is not chosen.
    w->txtName->setText(" GrixNew ");
    w->txtPasswd->setText(" Pass#1 ");
    w->txtConfirmPasswd->setText("Pass#1");
    click(w->btnAddGateway);
    EXPECT_EQ(texts(w->lstGateways).last(), "GrixNew");
    EXPECT_TRUE(w->lstGateways->selectedItems().isEmpty());
    EXPECT_EQ(w->txtName->text(), " GrixNew ");
    // crypt with the stored hash as its salt gives that same hash only for the right password. The
    // count of 1 therefore shows that the hash was made from the trimmed password and that the
    // password itself is not stored.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblGateway where MasterId = 'GRIXNEW' and "
                               "PassHash <> 'Pass#1' and PassHash = crypt('Pass#1', PassHash)"),
              QStringList{"1"});

    // The database refuses a name that differs only in letter case.
    w->txtName->setText("grixeast");
    dialogs.answer(vbOK);
    click(w->btnAddGateway);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("already exists"));
    EXPECT_EQ(w->lstGateways->topLevelItemCount(), 3);
}

TEST_F(GatewaysTest, ASecondSaveSendsOnlyWhatChangedSince) {
    spyOnAssignments();
    frmGrixMgmt* w = open<frmGrixMgmt>();
    choose(w, "GRIXWEST");
    toggle(w->lstServers, "Quote 1");
    dialogs.answer(vbOK);
    click(w->btnSaveChanges);
    toggle(w->lstServers, "Order 1");
    dialogs.answer(vbOK);
    click(w->btnSaveChanges);
    // After the first save, server 1 belongs to the state that changes are measured from. Without
    // that step the second set would be "I|1|2|@".
    EXPECT_EQ(calls("UA_Gateway_AssignServers"), QStringList({"GRIXWEST|I|1|@", "GRIXWEST|I|2|@"}));
    EXPECT_EQ(w->dictAssignedServers, (QSet<QString>{"1", "2"}));
}

// A list that stops at a row it cannot read keeps the rows before it and
// shows the error box where that list comes: the servers once the traders
// are listed, the assigned traders before any server is marked.
TEST_F(GatewaysTest, AListStoppedByABadRowKeepsTheRowsBeforeItAndSaysWhy) {
    // The row with the null name is the one that cannot be read. It is joined on behind the valid
    // servers, so that three rows have been listed when the reading stops.
    db().exec("create or replace function UA_Gateway_GetListOfValidServers() returns table "
              "(Name varchar, IP varchar, port integer, ServerId integer) language sql stable as "
              "$$ (select s.Name, s.IP, s.Port, s.ServerId from tblGatewayServer s where s.Valid "
              "order by s.ServerId) union all select null, '127.0.0.19', 1, 9 $$");
    // Queued before the window opens, because the box appears while the lists are being filled.
    dialogs.answer(vbOK);
    frmGrixMgmt* w = open<frmGrixMgmt>();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(texts(w->lstGateways), QStringList({"GRIXEAST", "GRIXWEST"}));
    EXPECT_EQ(traders(w), QStringList({"ALICE", "BOB", "CAROL"}));
    EXPECT_EQ(texts(w->lstServers), QStringList({"Quote 1", "Order 1", "Quote 2"}));

    db().exec("create or replace function UA_Gateway_GetListOfTradersAssigned(MasterId "
              "varchar(15)) returns table (TraderId varchar) language sql stable as "
              "$$ select 'BOB'::varchar union all select null $$");
    dialogs.answer(vbOK);
    choose(w, "GRIXEAST");
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[1].text.startsWith("The following Error occurred:"));
    EXPECT_EQ(traders(w, true), QStringList({"BOB"}));
    // Server 3 is assigned to GRIXEAST but stays unmarked, because the null after BOB ends the
    // loading before the servers' turn.
    EXPECT_TRUE(checked(w->lstServers).isEmpty());
}
