// The ordered save with savers that record what they were given.
#include "EditorFixture.h"

#include "qb/Marks.h"
#include "qb/WindowWork.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <optional>
#include <utility>

using namespace qb;

namespace {

// Checks what a press of Update does with the marked sections: it asks for confirmation, then
// gives one saver after another its turn, in a fixed order that does not depend on the order of
// marking. Recording savers take the place of the real ones, so a test compares the list of turns
// with the expected one and then looks at the marks and the Update button. The answers to the
// boxes are queued before the click that brings the boxes up.
const QString kConfirmBob = "Are you sure you want to save all the changes for BOB?";

} // namespace

// A test loads a trader, installs the savers, marks holders, queues answers and only then presses
// Update.
class SaveTest : public EditorTest {
protected:
    // Every step gets a saver that records its turn; the steps in `refuse`
    // refuse (and keep their marks), the others save and clear their marks.
    void installSavers(const QStringList& refuse = {}) {
        // Step and refuse are captured by value because the savers run long after this call has
        // returned. Registering a step again replaces its saver, which lets a test install
        // refusing savers first and willing ones later.
        for (const QString& step : account::SaveOrder())
            editor().RegisterSaver(step, [this, step, refuse](const Sequence::Next& saved) {
                ran << step;
                // A refusal keeps the marks; the commission's ends the save.
                if (refuse.contains(step))
                    return step == "fraCommission" ? saved(account::SaveStopped()) : saved();
                // The marks are cleared before saved() is called, as that call hands the save on
                // to its next step.
                editor().ClearSavedMarks(editor().findChild<QObject*>(step));
                saved();
            });
    }
    // Steps are named after the widgets that hold their marks, so one name serves for marking,
    // saving and clearing.
    void mark(const QString& holder) { editor().MarkEdited(editor().findChild<QObject*>(holder)); }
    void pressUpdate() { click(editor().cmdUpdate); }

    // The steps in the order their savers ran. Nothing empties it between two saves, so a test
    // that wants only the second one clears it itself.
    QStringList ran;
};

TEST_F(SaveTest, MarkedSectionsSaveInTheFixedOrder) {
    loadTrader("BOB");
    installSavers();
    // Marked in a mixed order on purpose, so that the order found in ran can only come from the
    // editor.
    for (const char* holder :
         {"fraRUXA", "lvMarkets", "fraAccount", "lstCommRate", "fraConfiguration"})
        mark(holder);
    dialogs.expect(kConfirmBob, vbYes);
    pressUpdate();
    EXPECT_EQ(dialogs.boxes().back().title, "Save Confirmation");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
    EXPECT_EQ(ran, (QStringList{"fraAccount", "fraConfiguration", "lstCommRate", "lvMarkets",
                                "fraRUXA"}));
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    EXPECT_FALSE(editor().HasUnsavedMarks());
}

TEST_F(SaveTest, RefusedCommissionStopsTheSaversAfterIt) {
    loadTrader("BOB");
    installSavers({"fraCommission"});
    for (const char* holder : {"lvMarkets", "fraCommission", "fraConfiguration", "fraAccount"})
        mark(holder);
    dialogs.expect(kConfirmBob, vbYes);
    pressUpdate();
    // Markets was marked first but comes after the commission, so it gets no turn and keeps its
    // mark; the account, saved earlier, has lost its own.
    EXPECT_EQ(ran, (QStringList{"fraAccount", "fraConfiguration", "fraCommission"}));
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    EXPECT_EQ(tag("fraAccount"), "0");
    EXPECT_EQ(tag("lvMarkets"), "1");
}

TEST_F(SaveTest, ASavedSectionIsNotSavedAgain) {
    loadTrader("BOB");
    // Only the commission's refusal passes SaveStopped. This one just keeps its marks, and the
    // save goes on to its end.
    installSavers({"lvMarkets"});
    mark("fraAccount");
    mark("lvMarkets");
    dialogs.expect(kConfirmBob, vbYes);
    pressUpdate();
    EXPECT_EQ(ran, (QStringList{"fraAccount", "lvMarkets"}));
    EXPECT_TRUE(editor().cmdUpdate->isEnabled()); // Markets refused: its edits are still unsaved

    ran.clear();
    installSavers();
    mark("fraFutures");
    dialogs.expect(kConfirmBob, vbYes);
    pressUpdate();
    // The account lost its mark in the first save and is left out; Markets still had its mark and
    // comes along with the newly marked futures.
    EXPECT_EQ(ran, (QStringList{"lvMarkets", "fraFutures"}));
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(SaveTest, NoInTheConfirmationSavesNothing) {
    loadTrader("BOB");
    installSavers();
    mark("fraAccount");
    dialogs.expect(kConfirmBob, vbNo);
    pressUpdate();
    EXPECT_TRUE(ran.isEmpty());
    // No turns Update off but leaves the marks alone, so the tag below still reads 1.
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    EXPECT_EQ(tag("fraAccount"), "1");
}

TEST_F(SaveTest, ClearingAccountCheckOnceCommissionIsLoaded) {
    loadTrader("BOB");
    installSavers();
    auto* firm = editor().control<QComboBox>("cboClearFirm");
    auto* account = editor().control<QLineEdit>("txtAccount");

    // Not loaded for BOB: the boxes are not his, so they are not checked.
    firm->setCurrentText("Jvevir Ozur Clearing");
    account->setText("5BO2");
    mark("fraAccount");
    // That the confirmation comes up at all shows that the account number was not checked.
    dialogs.expect(kConfirmBob, vbNo);
    pressUpdate();

    // Opening section 2 loads the commission of BOB, so from now on the two boxes are his and are
    // checked.
    clickNode(2);
    firm->setCurrentText("Jvevir Ozur Clearing");
    account->setText("5BO2");
    mark("fraCommission");
    dialogs.expect("This is not valid account for Vevir Ozur firm,\r\n"
                   "contact tech support for further information.");
    pressUpdate();
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbOKOnly);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    // The check comes before the confirmation and before the first saver: nothing ran, and Update
    // stays on so the number can be corrected.
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    account->setText("4BO2");
    dialogs.expect(kConfirmBob, vbYes);
    pressUpdate();
    // The account section runs as well, because its mark is left from the save that was answered
    // with No above.
    EXPECT_EQ(ran, (QStringList{"fraAccount", "fraCommission"}));
}

TEST_F(SaveTest, SaveChangesYesWithAFailedSaveKeepsTheEdits) {
    loadTrader("BOB");
    installSavers({"fraAccount"});
    mark("fraAccount");
    dialogs.expect("Save changes?", vbYes).expect(kConfirmBob, vbYes);
    // The look-up first offers to save. The saver refuses, so the editor stays on BOB and puts his
    // id back into the trader box.
    typeLookup("ALICE");
    EXPECT_EQ(editor().msUser, "BOB");
    EXPECT_EQ(editor().txtUser->text(), "BOB");
    EXPECT_EQ(tag("fraAccount"), "1");

    // Nor does Close, nor closing through the frame.
    editor().show();
    dialogs.expect("Save changes?", vbYes).expect(kConfirmBob, vbYes);
    QTest::mouseClick(editor().cmdExit, Qt::LeftButton);
    EXPECT_TRUE(editor().isVisible());
    dialogs.expect("Save changes?", vbYes).expect(kConfirmBob, vbYes);
    // close() returns false when the window declines the close event, so the form must still be
    // loaded and visible.
    EXPECT_FALSE(editor().close());
    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(editor().isFormLoaded());

    // Saved this time: the lookup goes on.
    installSavers();
    dialogs.expect("Save changes?", vbYes).expect(kConfirmBob, vbYes);
    typeLookup("ALICE");
    EXPECT_EQ(editor().msUser, "ALICE");
}

TEST_F(SaveTest, ASaverErrorEndsTheSaveWithTheErrorBox) {
    loadTrader("BOB");
    installSavers();
    // Replaces one saver only. The query names a column that does not exist, so saved() is not
    // reached and fraRUXA, a later step, gets no turn.
    editor().RegisterSaver("fraConfiguration", [this](const Sequence::Next& saved) {
        ran << "fraConfiguration";
        qbtest::TestSession().cnCurrent.execute("select no_such_column from tblUser");
        saved();
    });
    mark("fraConfiguration");
    mark("fraRUXA");
    dialogs.expect(kConfirmBob, vbYes).answer(vbOK);
    pressUpdate();
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    EXPECT_EQ(ran, QStringList{"fraConfiguration"});
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}

// Cancel (and Escape) while a saver's write runs: that step ends, the steps
// after it do not run, the controls come back and Update is offered again.
TEST_F(SaveTest, ACancelledSaveStopsAfterTheStepThatRunsAndKeepsTheEdits) {
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    // The focus checks below mean something only while this window is the active one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    loadTrader("BOB");
    // The second round starts from what the first one leaves behind: BOB still loaded, and Markets
    // still marked.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        installSavers();
        std::optional<Sequence::Next> running;
        // Keeps the continuation instead of calling it, so the step counts as running until the
        // test ends it further down.
        e.RegisterSaver("fraAccount", [&running](const Sequence::Next& step) { running = step; });
        ran.clear();
        mark("fraAccount");
        mark("lvMarkets");
        e.cmdUpdate->setFocus();
        dialogs.expect(kConfirmBob, vbYes);
        QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
        ASSERT_TRUE(running);
        QPushButton* cancel = e.work().cancelButton();
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_FALSE(e.cmdUpdate->isEnabled());
        EXPECT_FALSE(e.txtUser->isEnabled());
        // Update had the focus and is now disabled; Cancel takes it over, which is how Escape
        // reaches the button.
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        if (escape)
            QTest::keyClick(cancel, Qt::Key_Escape);
        else
            QTest::mouseClick(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(e.cmdUpdate->isEnabled()); // the write that was sent ends first
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_EQ(cancel->parentWidget()->findChild<QLabel*>()->text(), "Cancelling...");
        // Plays the end of the write: the section's marks go, then the kept continuation is
        // called. It is taken out of running first, so it cannot be called a second time.
        e.ClearSavedMarks(e.findChild<QObject*>("fraAccount"));
        (*std::exchange(running, std::nullopt))();
        ASSERT_TRUE(qbtest::WaitForOperations());

        EXPECT_TRUE(ran.isEmpty()); // Markets was not saved
        EXPECT_EQ(tag("lvMarkets"), "1");
        EXPECT_TRUE(e.cmdUpdate->isEnabled());
        EXPECT_TRUE(e.txtUser->isEnabled());
        EXPECT_FALSE(cancel->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), e.cmdUpdate);
        // No queued answer is left over, so the confirmation was asked in this round.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    }
}
