// Trader lookup, the picker and loading.
#include "EditorFixture.h"

#include "qb/Forms.h"

#include "qb/Marks.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qb/WindowWork.h"
#include "qb/diaUsers.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <atomic>

using namespace qb;

namespace {

// Runs `act` on the picker once it is shown modally (the lookup's rows
// arrive while events run, so it is looked for until it shows).
void onPicker(std::function<void(diaUsers&)> act) {
    // On the heap because this function returns before the picker opens; the timer outlives the
    // call and disposes of itself once it has found the picker. Whatever `act` captures by
    // reference must therefore live until the picker has been handled.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* picker = qobject_cast<diaUsers*>(QApplication::activeModalWidget());
        // Another modal window, such as a message box, fails the cast and is left alone until the
        // next tick.
        if (!picker || !picker->isVisible())
            return;
        // Stopped before `act` runs: its clicks process events, and a further tick would run `act`
        // a second time on the same picker. The timer is deleted later because this code is
        // running inside its own signal.
        poll->stop();
        poll->deleteLater();
        act(*picker);
    });
    poll->start(5);
}

// Gives one "id:name" string for each row from the first two columns, such as "ALICE:Alice Smith",
// so a test can compare order and content at once.
QStringList rows(QTreeView* list) {
    QStringList out;
    const QAbstractItemModel* m = list->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString() + ":" + m->index(i, 1).data().toString();
    return out;
}

// A double click starts with a click, whose release picks the row.
void clickRow(QTreeView* list, int row, bool twice = false) {
    // visualRect answers in viewport coordinates, so the clicks go to the viewport and not to the
    // list around it.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

using LookupTest = EditorTest;

TEST_F(LookupTest, BlankLookupValue) {
    editor();
    dialogs.expect("Lookup value cannot be blank");
    // Spaces alone count as blank. They are set directly because a typed space is itself a look-up
    // key.
    editor().txtUser->setText("   ");
    QTest::keyClick(editor().txtUser, Qt::Key_Return);
    // Asserted, since the next lines index the first box.
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Invalid lookup value");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbExclamation);
    EXPECT_EQ(editor().msUser, "");
}

TEST_F(LookupTest, ALookupTypedWhileTheTraderListLoadsWaitsForTheList) {
    frmUserMgmt& e = editor();
    e.show();
    // As just after the login: the main window loads the list aside.
    qbtest::TestSession().traders = {};
    // Taken before the load starts, so the list is certainly still pending when Return is pressed
    // below.
    TraderListHold hold(db());
    StartLoadingTraderList(qbtest::TestSession(), qbtest::TestSession().cnCurrent.twin(),
                           &ShowListReports);
    db().exec(R"(
        create table lookup_calls (v text);
        create or replace function UAD_LookupTrader_V3(
            LookUpValue varchar(15), LookUpType integer, adminUser varchar(15),
            out return_value integer, out rs1 refcursor)
        language plpgsql as $$
        begin
            insert into lookup_calls values (LookUpValue);
            open rs1 for select 'ALICE'::varchar as "TraderId", 'Alice Smith'::varchar as "TraderName";
            return_value := 0;
        end $$;)");
    QTest::keyClicks(e.txtUser, "alice");
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    // The window waits in its own busy state, the box held: a second key
    // meanwhile starts no second look-up.
    EXPECT_FALSE(e.txtUser->isEnabled());
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    // Nothing is loaded while the list is held, so the look-up is waiting and not merely slow to
    // show.
    EXPECT_EQ(e.msUser, "");
    hold.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    // Return was pressed twice but the procedure ran once: the second key met a disabled box.
    EXPECT_EQ(cn().execute("select count(*) as n from lookup_calls")["n"].toInt(), 1);
    EXPECT_EQ(e.msUser, "ALICE");
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
    EXPECT_EQ(e.txtUser->text().trimmed(), "ALICE");
    EXPECT_TRUE(e.txtUser->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(LookupTest, TypedLettersBecomeCapitalsAndSpaceLooksUp) {
    frmUserMgmt& e = editor();
    typeLookup("alice", Qt::Key_Space);
    EXPECT_EQ(e.msUser, "ALICE");
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
    EXPECT_EQ(e.txtUser->text().trimmed(), "ALICE");
    // Filling the controls from the database must not count as an edit, so there is nothing to
    // save.
    EXPECT_FALSE(e.cmdUpdate->isEnabled());

    // Capitals are made one character for one. The y with diaeresis becomes U+0178, which lies
    // outside Latin-1, while the sharp s is not widened to "SS" and the micro sign is not turned
    // into a Greek capital; both stay as typed.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"xY1-", "XY1-"}, {"\u00e9\u00ff", "\u00c9\u0178"}, {"\u00df\u00b5", "\u00df\u00b5"}};
    for (const auto& c : cases) {
        e.txtUser->clear();
        // Each character is sent as the text of a key event without a key code, so letters that
        // have no plain ASCII key are typed too.
        for (const QChar key : QString::fromUtf8(c.typed))
            QTest::sendKeyEvent(QTest::Click, e.txtUser, Qt::Key_unknown, QString(key),
                                Qt::NoModifier);
        EXPECT_EQ(e.txtUser->text(), QString::fromUtf8(c.shown)) << c.typed;
    }
}

TEST_F(LookupTest, ValueReachesTheProcedureAsTyped) {
    // Records all three arguments, so the test sees what the database received and not what the
    // box shows.
    db().exec(R"(
        create table lookup_calls (v text, t integer, a text);
        create or replace function UAD_LookupTrader_V3(
            LookUpValue varchar(15), LookUpType integer, adminUser varchar(15),
            out return_value integer, out rs1 refcursor)
        language plpgsql as $$
        begin
            insert into lookup_calls values (LookUpValue, LookUpType, adminUser);
            open rs1 for select 'ALICE'::varchar as "TraderId", 'Alice Smith'::varchar as "TraderName";
            return_value := 0;
        end $$;)");
    frmUserMgmt& e = editor();
    // Set directly, because typing would turn the letters into capitals and the leading space
    // would start a look-up.
    e.txtUser->setText(" ali ");
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    ASSERT_TRUE(qbtest::WaitForOperations());
    ado::Recordset calls = cn().execute("select v, t, a from lookup_calls");
    ASSERT_FALSE(calls.eof());
    // Both spaces and the small letters arrive: trimming serves only to decide whether the value
    // is blank, not to change what is sent.
    EXPECT_EQ(calls["v"].text(), " ali ");
    EXPECT_EQ(calls["t"].toInt(), 5);
    EXPECT_EQ(calls["a"].text(), "ADMIN");
    EXPECT_EQ(e.msUser, "ALICE");
}

TEST_F(LookupTest, TheTraderBoxHoldsTheFifteenCharactersOfTheLookupValue) {
    frmUserMgmt& e = editor();
    e.txtUser->setFocus();
    // Twenty letters are typed and the first fifteen stay, A to O, which is the length of the
    // procedure's varchar(15) parameter.
    QTest::keyClicks(e.txtUser, "abcdefghijklmnopqrst");
    EXPECT_EQ(e.txtUser->text(), "ABCDEFGHIJKLMNO");
    dialogs.expect("Unknown or unpermissioned user");
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(dialogs.boxes().size(), 1u); // and no box of the database

    // With everything selected a paste replaces the text, so the total is the 18 characters of the
    // clipboard alone and not 15 + 18 = 33.
    e.txtUser->selectAll();
    QApplication::clipboard()->setText("alice and her desk");
    dialogs.expect("Search Trader can hold at most 15 characters; with the pasted text it would "
                   "hold 18.");
    QTest::keyClick(e.txtUser, Qt::Key_V, Qt::ControlModifier);
    // A paste that is too long is refused as a whole, not cut to fit.
    EXPECT_EQ(e.txtUser->text(), "ABCDEFGHIJKLMNO");
    QApplication::clipboard()->setText("alice");
    // The selection survived the refused paste, so these five letters replace the old text; pasted
    // letters become capitals just as typed ones do.
    QTest::keyClick(e.txtUser, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(e.txtUser->text(), "ALICE");
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(e.msUser, "ALICE");
}

TEST_F(LookupTest, NoMatchKeepsTheLoadedTrader) {
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    dialogs.expect("Unknown or unpermissioned user");
    typeLookup("NOBODY");
    EXPECT_EQ(dialogs.boxes().back().title, "Unknown user");
    EXPECT_EQ(dialogs.boxes().back().icon(), 0);
    EXPECT_EQ(e.msUser, "ALICE");
    // A failed look-up leaves the typed text in place to be corrected, although the trader on
    // screen is still ALICE. Cancelling the save question, in contrast, puts the loaded id back.
    EXPECT_EQ(e.txtUser->text(), "NOBODY");
}

TEST_F(LookupTest, TraderOfAnotherOfficeIsRefused) {
    frmUserMgmt& e = editor();
    dialogs.expect("Unknown or unpermissioned user");
    typeLookup("IVAN"); // the lookup keeps to the administrator's offices
    dialogs.expect("Unknown or unpermissioned user");
    // Goes round the look-up, so this refusal has to come from the loading step itself.
    loadTrader("IVAN"); // and so does loading, whatever chose the id
    EXPECT_EQ(e.msUser, "");
    EXPECT_EQ(e.lblAccStatus->text(), "");
}

TEST_F(LookupTest, SeveralMatchesOpenThePicker) {
    frmUserMgmt& e = editor();
    QStringList listed;
    // Registered before the look-up, which opens the picker modally; afterwards there would be
    // nobody to answer it.
    onPicker([&](diaUsers& picker) {
        listed = rows(picker.lvTraders);
        EXPECT_EQ(picker.windowTitle(), "Pick a user");
        // Row 1 is the second match, BOB, so the result cannot be a default choice of the first
        // row.
        clickRow(picker.lvTraders, 1);
        QTest::mouseClick(picker.OKButton, Qt::LeftButton);
    });
    typeLookup("SMITH");
    EXPECT_EQ(listed, (QStringList{"ALICE:Alice Smith", "BOB:Bob Smith"}));
    EXPECT_EQ(e.msUser, "BOB");
}

TEST_F(LookupTest, PickerOkNeedsAChoiceAndCancelLoadsNothing) {
    frmUserMgmt& e = editor();
    onPicker([&](diaUsers& picker) {
        // OK with no row chosen raises the queued box and leaves the picker open, so Cancel still
        // has something to close.
        QTest::mouseClick(picker.OKButton, Qt::LeftButton);
        EXPECT_TRUE(picker.isVisible());
        QTest::mouseClick(picker.CancelButton, Qt::LeftButton);
    });
    dialogs.expect("Please pick a user from the list");
    typeLookup("SMITH");
    EXPECT_EQ(e.msUser, "");
    // Cancel leaves no id behind that a later load could pick up.
    EXPECT_EQ(e.userToLoad, "");
    EXPECT_EQ(dialogs.boxes().size(), 1u);
}

TEST_F(LookupTest, PickerDoubleClickLoadsBehindIt) {
    frmUserMgmt& e = editor();
    QString loadedWhileOpen;
    onPicker([&](diaUsers& picker) {
        clickRow(picker.lvTraders, 0, true);
        // Read while the picker is still open, to show that the double click loads at once and
        // does not wait for the picker to close.
        loadedWhileOpen = e.msUser;
        EXPECT_TRUE(picker.isVisible());
        picker.close(); // through the frame: the choice of before stands
    });
    typeLookup("SMITH");
    EXPECT_EQ(loadedWhileOpen, "ALICE");
    EXPECT_EQ(e.msUser, "ALICE");
}

TEST_F(LookupTest, UnsavedEditsAskFirst) {
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    // Marks the office box as edited without changing its value; the mark is enough to bring up
    // the question.
    e.MarkEdited(widget("cmbOffice"));

    dialogs.expect("Save changes?", vbCancel);
    typeLookup("BOB");
    EXPECT_EQ(dialogs.boxes().back().title, "Halcyrune Administrator");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNoCancel);
    EXPECT_EQ(dialogs.boxes().back().icon(), 0);
    // Cancel drops the new look-up altogether: the box returns to the loaded id, and the pending
    // edit can still be saved.
    EXPECT_EQ(e.txtUser->text(), "ALICE");
    EXPECT_EQ(e.msUser, "ALICE");
    EXPECT_TRUE(e.cmdUpdate->isEnabled());

    dialogs.expect("Save changes?", vbNo);
    typeLookup("BOB");
    EXPECT_EQ(e.msUser, "BOB");
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
    // No throws the edits away, so the section's mark is cleared along with loading BOB.
    EXPECT_EQ(tag("fraAccount"), "0");
}

TEST_F(LookupTest, RefreshAsksFirstAndReloads) {
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    e.MarkEdited(widget("cmbOffice"));
    // Changed behind the editor's back, so the label tells whether a reload took place: "Active"
    // means the old data is still shown, "Closed" that it was read again.
    db().exec("update tblBrokerageAccount set Closed = 'T' where TraderID = 'ALICE'");
    dialogs.expect("Save changes?", vbCancel);
    click(e.cmdRefresh);
    EXPECT_EQ(e.lblAccStatus->text(), "Active");
    EXPECT_EQ(tag("fraAccount"), "1");

    dialogs.expect("Save changes?", vbNo);
    click(e.cmdRefresh);
    EXPECT_EQ(e.lblAccStatus->text(), "Closed");
    EXPECT_EQ(tag("fraAccount"), "0");
}

TEST_F(LookupTest, RefreshWaitsForATrader) {
    frmUserMgmt& e = editor();
    EXPECT_FALSE(e.cmdRefresh->isEnabled());
    // The button is disabled, so the click must change nothing: no trader, no section and no box.
    QTest::mouseClick(e.cmdRefresh, Qt::LeftButton);
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "(no one)");
    EXPECT_EQ(e.currentFrame, 0);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(LookupTest, OpenTraderInEditorChecksOfficesAndAsks) {
    frmUserMgmt& e = editor();
    dialogs.expect("Unknown or unpermissioned user");
    OpenTraderInEditor(qbtest::TestSession(), "IVAN");
    // A refused trader does not bring the window up either.
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.msUser, "");

    // This way in trims the id but keeps its small letters, so msUser is "alice", where typing
    // into the box gives "ALICE".
    OpenTraderInEditor(qbtest::TestSession(), " alice ");
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.msUser, "alice");
    EXPECT_EQ(e.txtUser->text(), "alice");

    e.MarkEdited(widget("cmbOffice"));
    dialogs.expect("Save changes?", vbCancel);
    OpenTraderInEditor(qbtest::TestSession(), "BOB");
    EXPECT_EQ(e.msUser, "alice");
    EXPECT_EQ(tag("fraAccount"), "1");

    // Windows of other subsystems reach it by name.
    dialogs.expect("Save changes?", vbNo);
    // The form and its method are named by strings, so renaming either one shows up here at run
    // time and not when compiling.
    forms::Invoke(forms::Load(qbtest::TestSession(), "frmUserMgmt"), "OpenTrader", "BOB");
    EXPECT_EQ(e.msUser, "BOB");
}

// A second look-up that waits on a locked table: the buttons that act on the
// trader on screen wait with it and the focus waits on its Cancel, not on
// Copy Settings. Cancel, and Escape there, stop it: the controls come back,
// the focus returns to the trader box and the trader on screen stays.
TEST_F(LookupTest, ALookupHeldByALockedTableIsCancelledLeavingTheTraderOnScreen) {
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    // The focus checks below need an active window; without one the application reports no focus
    // widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    typeLookup("ALICE");
    // Kept to show later that a cancelled look-up leaves the account details as they were.
    const QString status = e.lblAccStatus->text();
    const QList<QWidget*> traderButtons = {e.cmdCopySettings, e.cmdPositions, e.cmdLogoff,
                                           e.cmdDisableID};
    for (QWidget* button : traderButtons)
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QPushButton* cancel = e.work().cancelButton();
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(cancel->isVisible());

    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        // A separate connection holds the lock. Access exclusive mode blocks even plain reads, so
        // the look-up stops at this table until the transaction ends.
        ado::Connection holder = db().ownerConnect();
        holder.beginTrans();
        holder.execute("lock table tblOfficePrivilege in access exclusive mode");
        // Atomic, so that the flag may be set from another thread than the one that polls it.
        std::atomic<bool> waiting{false};
        qbtest::OnLockWait blocked(db(), [&waiting] {
            waiting = true;
            return true;
        });
        e.txtUser->setFocus();
        e.txtUser->clear();
        QTest::keyClicks(e.txtUser, "bob");
        QTest::keyClick(e.txtUser, Qt::Key_Return);
        // Until the look-up is really stuck on the lock, Cancel would be tested against a request
        // that might still finish by itself.
        ASSERT_TRUE(QTest::qWaitFor([&waiting] { return waiting.load(); }, 20000));
        blocked.wait();

        EXPECT_FALSE(e.txtUser->isEnabled());
        for (QWidget* button : traderButtons)
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        // Escape is sent to whichever widget has the focus, just checked to be Cancel.
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        // Waited for while the lock is still held: the work can end here only through the
        // cancelling, not because the table became free. The rollback follows, so the next round
        // starts with no lock left over.
        ASSERT_TRUE(qbtest::WaitForOperations());
        holder.rollbackTrans();

        EXPECT_TRUE(dialogs.boxes().empty());
        EXPECT_EQ(e.msUser, "ALICE");
        // The typed "BOB" is replaced by the id of the trader still loaded.
        EXPECT_EQ(e.txtUser->text(), "ALICE");
        EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
        EXPECT_EQ(e.lblAccStatus->text(), status);
        EXPECT_TRUE(e.txtUser->isEnabled());
        for (QWidget* button : traderButtons)
            EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), e.txtUser);
    }
    // The look-up works as before once the table is free.
    typeLookup("BOB");
    EXPECT_EQ(e.msUser, "BOB");
}

// Closed during a look-up that a silent server holds, the editor cancels it:
// when the server answers, no picker opens over the closed window.
TEST_F(LookupTest, ClosingTheEditorCancelsItsLookup) {
    qbtest::HoldingProxy proxy(db().cluster());
    // Routed before the editor makes its first look-up, so its production connection runs through
    // the proxy and can be held later.
    qbtest::TestSession().sProductionDB = proxy.route(db().connectionString());
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    ASSERT_EQ(e.msUser, "ALICE");
    proxy.hold();
    e.txtUser->clear();
    QTest::keyClicks(e.txtUser, "SMITH"); // two matches: the picker would open
    QTest::keyClick(e.txtUser, Qt::Key_Return);
    // The request must have reached the proxy before the window closes; otherwise there would be
    // no look-up in flight to cancel.
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.holding(); }, 30000));
    e.close();
    proxy.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Goes through every top-level window as well, since a picker shown without being modal would
    // escape the check above.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<diaUsers*>(w) && w->isVisible());
    EXPECT_EQ(e.msUser, "ALICE");
}

// Closed while a silent server holds the reload of its sections, the editor
// (kept for its next showing) cancels that read: it ends before the server
// answers, and nothing is shown for it.
TEST_F(LookupTest, ClosingTheEditorCancelsItsSectionReads) {
    qbtest::HoldingProxy proxy(db().cluster());
    Session& session = qbtest::TestSession();
    // All four databases go through the proxy, so a section's read is held whichever of them it
    // uses.
    for (QString* database : {&session.sProductionDB, &session.sReplicationDB, &session.sHistoricDB,
                              &session.sCorpActionsDB})
        *database = proxy.route(*database);
    frmUserMgmt& e = editor();
    typeLookup("ALICE");
    ASSERT_EQ(e.msUser, "ALICE");
    proxy.hold();
    QTest::mouseClick(e.cmdRefresh, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.holding(); }, 30000));
    // The reload must still be running, or the idle state awaited after the close would show
    // nothing.
    ASSERT_FALSE(async::Idle());
    e.close();
    // Idle has to come before the release below; after it, the server's answer could have ended
    // the read just as well.
    EXPECT_TRUE(QTest::qWaitFor([] { return async::Idle(); }, 15000));
    proxy.release();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(dialogs.boxes().empty());
}
