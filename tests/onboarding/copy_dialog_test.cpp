// The settings copy dialog: its lists, boxes, lookups and the copy run.
#include "CreationFixture.h"
#include "qb/Forms.h"
#include "qb/diaCopy.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// Both texts beginning with kCopy are handed whole to the scripted dialogs, and kCopyCompleted is
// also compared with ==, so they must match the boxes character for character. The completed text
// ends with a full stop and the failed one does not.
const char* const kQuestion = "Once settings are copied, changes cannot be undone. Proceed?";
const char* const kCopyCompleted =
    "Operation was completed successfully. Please refer to activity log for more information.";
const char* const kCopyFailed =
    "Unable to complete the operation. Please refer to activity log for more information";

// Drives the dialog by real clicks and keys where the reaction to the user is under test, so that
// the handlers tying lists, boxes and lookups together run as they do at the desk.
class CopyDialogTest : public CreationTest {
protected:
    // The dialog is unloaded before the base fixture takes down its own state. The test on dialog_
    // skips this when the test has already closed the dialog and its deletion has gone through.
    void TearDown() override {
        if (dialog_)
            forms::Unload(dialog_.data());
        CreationTest::TearDown();
    }
    // The single instance, loaded and shown for `source` as the editor opens it.
    diaCopy& dialog(const QString& source = "ALICE") {
        // dialog_ is null at first and again after the dialog has been destroyed, so a later call
        // loads a fresh one. While a dialog is alive, `source` is ignored.
        if (!dialog_) {
            dialog_ = &forms::Load<diaCopy>(qbtest::TestSession());
            // The source is set before show(), and the wait lets the loading finish, so callers
            // find the lists filled.
            dialog_->sourceTrader = source;
            dialog_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *dialog_;
    }
    // Reads column 0 of the top-level entries in list order. The role lets the same walk fetch the
    // data behind an entry: for the categories Qt::UserRole gives "1" and "2" where the display
    // text gives "Hotkeys" and "Alerts".
    static QStringList texts(const QTreeWidget* list, int role = Qt::DisplayRole) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->data(0, role).toString();
        return out;
    }
    // The result is in list order, not in the order of the clicks.
    static QStringList checked(const QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->checkState(0) == Qt::Checked)
                out << list->topLevelItem(i)->text(0);
        return out;
    }
    // Matches the whole text, so "ALI" does not return ALICE. Gives nullptr when nothing matches,
    // which callers have to check before using the entry.
    static QTreeWidgetItem* entry(QTreeWidget* list, const QString& text) {
        const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the entry's check box.
    static void clickCheck(QTreeWidget* list, const QString& text) {
        QTreeWidgetItem* item = entry(list, text);
        // A failed ASSERT leaves this helper, not the test that called it; it keeps the null entry
        // from being used below.
        ASSERT_NE(item, nullptr) << text.toStdString();
        // The rectangle is in viewport coordinates, which is why the click goes to the viewport
        // and not to the list. Half a row height in from the left lands on the check mark: in a
        // row 20 pixels high that is 10 pixels in.
        const QRect place = list->visualItemRect(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(place.left() + place.height() / 2, place.center().y()));
    }
    // A click on the box itself (the widget is wider than its box and text).
    static void clickBox(QCheckBox* box) {
        // Without a position the click would go to the centre of the widget, which can lie beyond
        // the text, where a check box does not react.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    // Clicks just the entries whose state differs from `wanted`, so the list ends with exactly
    // those checked whatever it held before. With BOB checked and CAROL wanted, both get one
    // click. A wanted name that is not in the list is passed over silently.
    static void setChecks(QTreeWidget* list, const QStringList& wanted) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if ((item->checkState(0) == Qt::Checked) != wanted.contains(item->text(0)))
                clickCheck(list, item->text(0));
        }
    }
    // Keys are used because setText() does not emit textEdited and sends no key events. Selecting
    // everything first lets a single Delete empty the box.
    static void typeInto(QLineEdit* box, const QString& typed) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, typed);
    }
    // Hides the log() of the base fixture. It goes through dialog(), so it loads the dialog if
    // none is open.
    QString log() { return dialog().txtActivityLog->toPlainText(); }
    // Copy, Yes, and the run's closing box.
    void copy(bool completes = true) {
        // Both answers are queued before the click, in the order the boxes come up, because the
        // boxes appear while the click and the run are being handled.
        dialogs.expect(kQuestion, vbYes);
        dialogs.expect(completes ? kCopyCompleted : kCopyFailed);
        QTest::mouseClick(dialog().OKButton, Qt::LeftButton);
        // The log, the audit and the tables may be looked at only after this wait, when the run's
        // operations are over.
        EXPECT_TRUE(qbtest::WaitForOperations());
    }

    // Does not own the dialog; it turns null by itself when the dialog is deleted.
    QPointer<diaCopy> dialog_;
};

} // namespace

TEST_F(CopyDialogTest, TheListsTheCopyToRuleAndTheLookups) {
    diaCopy& d = dialog();
    EXPECT_EQ(d.windowTitle(), "Copy Settings");
    EXPECT_FALSE(d.isModal());
    const QStringList all{"ALI", "ALICE", "BOB", "CAROL"};
    for (QTreeWidget* list : {d.lvTradersRates, d.lvTradersRebates, d.lvTradersArchConfig})
        EXPECT_EQ(texts(list), all) << list->objectName().toStdString();
    // ALICE is the source and is left out of the categories' list, while the three lists above
    // still offer it.
    EXPECT_EQ(texts(d.lvTradersCategories), (QStringList{"ALI", "BOB", "CAROL"}));
    EXPECT_EQ(texts(d.lvCategories), (QStringList{"Hotkeys", "Alerts"}));
    EXPECT_EQ(texts(d.lvCategories, Qt::UserRole), (QStringList{"1", "2"}));
    EXPECT_EQ(d.lvCategories->headerItem()->text(0), "Trader");
    EXPECT_TRUE(log().isEmpty());

    // The box follows the administrator's check marks, by mouse and by keyboard.
    clickCheck(d.lvTradersRates, "BOB");
    // BOB is the one checked entry, so the first click turns the box on, and the second, leaving
    // none checked, turns it off.
    EXPECT_TRUE(d.chkCopyRates->isChecked());
    clickCheck(d.lvTradersRates, "BOB");
    EXPECT_FALSE(d.chkCopyRates->isChecked());
    d.lvTradersRebates->setFocus();
    // Space acts on the current entry, so CAROL has to be made current before the key is sent.
    d.lvTradersRebates->setCurrentItem(entry(d.lvTradersRebates, "CAROL"));
    QTest::keyClick(d.lvTradersRebates, Qt::Key_Space);
    EXPECT_EQ(checked(d.lvTradersRebates), QStringList{"CAROL"});
    EXPECT_TRUE(d.chkCopyRebates->isChecked());
    // Clearing the box clears the list; checking it by hand checks nothing.
    clickBox(d.chkCopyRebates);
    EXPECT_TRUE(checked(d.lvTradersRebates).isEmpty());
    clickBox(d.chkCopyRebates);
    EXPECT_TRUE(d.chkCopyRebates->isChecked());
    EXPECT_TRUE(checked(d.lvTradersRebates).isEmpty());

    // Lookups: capitals typed, the first id that begins with the text found;
    // no match leaves the selection.
    const struct {
        const char* typed;
        const char* shown;
        const char* selected;
    } lookups[] = {{"al", "AL", "ALI"},
                   {"alic", "ALIC", "ALICE"},
                   {"carol", "CAROL", "CAROL"},
                   {"zz", "ZZ", "CAROL"},
                   {" b ", " B ", "BOB"}};
    // The rows run one after another on the same box, so their order counts. "al" stops at ALI,
    // which comes before ALICE; "zz" matches nothing and leaves CAROL from the row before; " b "
    // finds BOB because the blanks are ignored in the search, although they stay in the box.
    for (const auto& l : lookups) {
        typeInto(d.txtTradersArchConfigLookup, l.typed);
        EXPECT_EQ(d.txtTradersArchConfigLookup->text(), l.shown);
        ASSERT_NE(d.lvTradersArchConfig->currentItem(), nullptr);
        EXPECT_EQ(d.lvTradersArchConfig->currentItem()->text(0), l.selected) << l.typed;
        EXPECT_TRUE(d.lvTradersArchConfig->currentItem()->isSelected());
    }
    // Typing moves the selection and leaves the check marks alone.
    EXPECT_TRUE(checked(d.lvTradersArchConfig).isEmpty());
    // Enter turns the found entry's check over; the box follows; the text is the id, selected.
    typeInto(d.txtTradersArchConfigLookup, "bo");
    // "bo" has found BOB, so Enter checks BOB and completes the text. With the id selected, the
    // next key typed would replace it.
    QTest::keyClick(d.txtTradersArchConfigLookup, Qt::Key_Return);
    EXPECT_EQ(checked(d.lvTradersArchConfig), QStringList{"BOB"});
    EXPECT_TRUE(d.chkCopyArchivedConfiguration->isChecked());
    EXPECT_EQ(d.txtTradersArchConfigLookup->text(), "BOB");
    EXPECT_EQ(d.txtTradersArchConfigLookup->selectedText(), "BOB");
    // The box now holds "BOB", which still finds the same entry, so a second Enter takes the check
    // off again, and the box follows.
    QTest::keyClick(d.txtTradersArchConfigLookup, Qt::Key_Return);
    EXPECT_TRUE(checked(d.lvTradersArchConfig).isEmpty());
    EXPECT_FALSE(d.chkCopyArchivedConfiguration->isChecked());
    // Enter with no match checks nothing; the categories' lookup works alike.
    typeInto(d.txtTradersCategoriesLookup, "x");
    QTest::keyClick(d.txtTradersCategoriesLookup, Qt::Key_Return);
    EXPECT_TRUE(checked(d.lvTradersCategories).isEmpty());
    typeInto(d.txtTradersCategoriesLookup, "c");
    // Key_Enter is the key of the number pad; it has to work like Key_Return above.
    QTest::keyClick(d.txtTradersCategoriesLookup, Qt::Key_Enter);
    EXPECT_EQ(checked(d.lvTradersCategories), QStringList{"CAROL"});
    EXPECT_TRUE(d.isVisible()); // Enter closes nothing
}

TEST_F(CopyDialogTest, AnEmptyListFindsNothing) {
    // The trader list is replaced before the first call of dialog(), since the lists are filled at
    // load. With ALICE as both the one trader and the source, the categories' list comes out
    // empty.
    qbtest::TestSession().traders = TraderList::OfIds({"ALICE"});
    diaCopy& d = dialog();
    EXPECT_EQ(texts(d.lvTradersRates), QStringList{"ALICE"});
    EXPECT_EQ(d.lvTradersCategories->topLevelItemCount(), 0);
    typeInto(d.txtTradersCategoriesLookup, "a");
    // Neither the lookup nor Enter has an entry to work on here. The typed text is still raised to
    // a capital.
    QTest::keyClick(d.txtTradersCategoriesLookup, Qt::Key_Return);
    EXPECT_EQ(d.txtTradersCategoriesLookup->text(), "A");
}

TEST_F(CopyDialogTest, CopyWithNothingCheckedAsksCompletesAndWritesNoAudit) {
    diaCopy& d = dialog();
    // Answering No must leave the log empty: the run has not begun.
    dialogs.expect(kQuestion, vbNo);
    QTest::mouseClick(d.OKButton, Qt::LeftButton);
    EXPECT_EQ(dialogs.boxes().back().style, vbYesNo);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    EXPECT_TRUE(log().isEmpty());
    // A box checked by hand with no trader copies nothing for its kind.
    clickBox(d.chkCopyRates);
    EXPECT_TRUE(d.chkCopyRates->isChecked());
    // The opposite half of the previous step: there a kind without a trader, here a category
    // without a trader. Neither gives the run anything to copy.
    clickCheck(d.lvCategories, "Hotkeys"); // a category without a target trader
    copy();
    // The run still counts as completed, but it writes just its closing line, and with nothing
    // copied there is no audit entry.
    EXPECT_EQ(log(), "Operation completed\n");
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(CopyDialogTest, ARunCopiesEachKindInOrderAndWritesOneAudit) {
    // ALICE has one row of each kind to copy. BOB's own BATS rate is there to show that a copy
    // replaces the target's rates. Of ALICE's three configuration keys, HK_F1 falls under Hotkeys
    // and AlertSound under Alerts; "Other" belongs to neither and must stay behind.
    db().exec(R"(
        insert into tblCommRates values
            ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.002, 'PerShare', 'N'),
            ('BOB', 'BATS', 'A', 'NYSE', 'N', 0.009, 'PerShare', 'N');
        insert into upload.tblAdminRebates values ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.001, 'D');
        insert into tblConfigurationArchive (UserID, UserKey, UserValue) values ('ALICE', 'Layout', 'wide');
        insert into Configuration values
            ('ALICE', 'HK_F1', 'BUY'), ('ALICE', 'AlertSound', '1'), ('ALICE', 'Other', 'x');
    )");
    diaCopy& d = dialog();
    // Checking traders also turns on the box of each kind, so the boxes need no clicks of their
    // own.
    setChecks(d.lvTradersRates, {"BOB", "CAROL"});
    setChecks(d.lvTradersRebates, {"BOB"});
    setChecks(d.lvTradersArchConfig, {"CAROL"});
    setChecks(d.lvTradersCategories, {"BOB"});
    setChecks(d.lvCategories, {"Hotkeys", "Alerts"});
    // While the run goes on Copy and Close are off and the close box does nothing.
    bool blockedWhileRunning = false;
    dialogs.onBox = [&](const qb::test::RecordedBox& box) {
        // The question comes up before the run starts, so it is passed over. The closing box
        // appears while the run still holds the buttons disabled, which makes it the moment to
        // look at them.
        if (box.text != kCopyCompleted)
            return;
        d.close();
        blockedWhileRunning =
            d.isVisible() && !d.OKButton->isEnabled() && !d.CancelButton->isEnabled();
    };
    copy();
    // Removed before the second copy() below, which raises the same closing box, and before the
    // locals the lambda refers to go out of scope.
    dialogs.onBox = nullptr;
    EXPECT_TRUE(blockedWhileRunning);
    EXPECT_TRUE(d.OKButton->isEnabled());
    EXPECT_TRUE(d.CancelButton->isEnabled());
    // The double blanks after "to" and "for" belong to the text; the line for the QB settings has
    // a single one. That line appears once per trader, however many categories are checked.
    EXPECT_EQ(log(), "Copying comm rates to  BOB...done\n"
                     "Copying comm rates to  CAROL...done\n"
                     "Setting up admin rebates for  BOB...done\n"
                     "Copy archived configuration for  CAROL...done\n"
                     "Setting up QB settings for BOB...done\n"
                     "Operation completed\n");
    // One audit entry holds the whole run. It names each category on a line of its own, so the
    // five copy lines of the log become six here, ended by \r\n where the log uses \n.
    EXPECT_EQ(auditTrail(), QStringList{"10 Copied comm rates from ALICE to BOB\r\n"
                                        "Copied comm rates from ALICE to CAROL\r\n"
                                        "Copied admin rebates from ALICE to BOB\r\n"
                                        "Copied archived configuration from ALICE to CAROL\r\n"
                                        "Copied Hotkeys from ALICE to BOB\r\n"
                                        "Copied Alerts from ALICE to BOB\r\n"});
    // BOB's BATS row is gone: the copy put ALICE's ARCA rate in its place.
    EXPECT_EQ(column("select TraderID || Market from tblCommRates order by 1"),
              (QStringList{"ALICEARCA", "BOBARCA", "CAROLARCA"}));
    EXPECT_EQ(column("select TraderID from upload.tblAdminRebates order by 1"),
              (QStringList{"ALICE", "BOB"}));
    EXPECT_EQ(column("select UserID || UserKey from tblConfigurationArchive order by 1"),
              (QStringList{"ALICELayout", "CAROLLayout"}));
    EXPECT_EQ(column("select UserKey from Configuration where UserID = 'BOB' order by 1"),
              (QStringList{"AlertSound", "HK_F1"}));

    // The next run takes the source set meanwhile; a category step with no
    // category checked makes no call; the log keeps the earlier run.
    forms::SetProperty(d, "sourceTrader", "BOB");
    setChecks(d.lvTradersRates, {"ALI"});
    // click() turns a box over, so these two lines count on the first run having left both boxes
    // checked. Clearing them empties their lists and drops both kinds from the second run.
    d.chkCopyRebates->click();
    d.chkCopyArchivedConfiguration->click();
    setChecks(d.lvCategories, {});
    setChecks(d.lvTradersCategories, {"CAROL"});
    StubProcedure(db(), "usp_CopyQBTargetKey_v2", "a varchar(8), b varchar(8), c integer",
                  2); // would fail
    copy();
    // The expected text begins with the last line of the first run, which shows that the second
    // run was appended to it.
    EXPECT_TRUE(log().endsWith("Operation completed\n"
                               "Copying comm rates to  ALI...done\n"
                               "Setting up QB settings for CAROL...done\n"
                               "Operation completed\n"));
    // CAROL's settings step reports "done" in the log but copied no category, so the second entry
    // holds the rates line alone.
    EXPECT_EQ(auditTrail().size(), 2);
    EXPECT_EQ(auditTrail().back(), "10 Copied comm rates from BOB to ALI\r\n");
    EXPECT_EQ(column("select Market from tblCommRates where TraderID = 'ALI'"),
              QStringList{"ARCA"}); // BOB's since the first run
}

TEST_F(CopyDialogTest, EachCallIsJudgedAndAFailedRunEndsWithoutAudit) {
    const QString pair = "a varchar(8), b varchar(8)";
    const QString archivePair = "a varchar(15), b varchar(15)";
    const QString category = "a varchar(8), b varchar(8), c integer";
    // What a returned number means depends on the procedure: 1 is a success for the rates and the
    // categories but a failure for the archive, where 0 succeeds. For the rebates and the archive
    // a warning fails the call even though it returns 0.
    const struct {
        const char* procedure;
        // A reference to one of the three strings above, which therefore have to outlive the
        // table.
        const QString& parameters;
        int returned;
        const char* warning;
        int kind; // 0 rates, 1 rebates, 2 archive, 3 categories
        const char* line;
        bool done;
    } cases[] = {
        {"usp_AdminCommissionDuplicate", pair, 1, "", 0, "Copying comm rates to  BOB...", true},
        {"usp_AdminCommissionDuplicate", pair, 2, "", 0, "Copying comm rates to  BOB...", false},
        {"upload.usp_AdminRebateDuplicate", pair, 0, "careful", 1,
         "Setting up admin rebates for  BOB...", false},
        {"UAD_CopyConfigFromArchive_V2", archivePair, 0, "", 2,
         "Copy archived configuration for  BOB...", true},
        {"UAD_CopyConfigFromArchive_V2", archivePair, 1, "", 2,
         "Copy archived configuration for  BOB...", false},
        {"UAD_CopyConfigFromArchive_V2", archivePair, 0, "careful", 2,
         "Copy archived configuration for  BOB...", false},
        {"usp_CopyQBTargetKey_v2", category, 1, "", 3, "Setting up QB settings for BOB...", true},
        {"usp_CopyQBTargetKey_v2", category, -1, "", 3, "Setting up QB settings for BOB...", false},
    };
    diaCopy& d = dialog();
    // In the order of `kind`, so that lists[c.kind] is the list under test.
    QTreeWidget* lists[] = {d.lvTradersRates, d.lvTradersRebates, d.lvTradersArchConfig,
                            d.lvTradersCategories};
    // Without a checked category the last two cases would make no call, and the stubbed result
    // would not be seen.
    setChecks(d.lvCategories, {"Alerts"});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.procedure << " " << c.returned << c.warning);
        StubProcedure(db(), c.procedure, c.parameters, c.returned, c.warning);
        // BOB is checked in the list under test and the other three are emptied, so a run calls
        // just the procedure stubbed for this case.
        for (int k = 0; k < 4; ++k)
            setChecks(lists[k], k == c.kind ? QStringList{"BOB"} : QStringList{});
        // Entries pile up over the cases, so each case is measured against the count before it.
        const size_t audits = auditTrail().size();
        // Only the archived configuration's provider error shows the error box.
        const bool errorBox = c.kind == 2 && *c.warning;
        dialogs.expect(kQuestion, vbYes);
        // Queued between the question and the closing box, which is where the error box comes up.
        if (errorBox)
            dialogs.answer();
        dialogs.expect(c.done ? kCopyCompleted : kCopyFailed);
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        ASSERT_TRUE(qbtest::WaitForOperations());
        if (errorBox) {
            // The closing box is the last one recorded, so the error box is the one before it.
            const qb::test::RecordedBox& box = dialogs.boxes()[dialogs.boxes().size() - 2];
            EXPECT_TRUE(box.text.startsWith("The following Error occurred:"))
                << box.text.toStdString();
            EXPECT_TRUE(box.text.contains("careful")) << box.text.toStdString();
        }
        EXPECT_TRUE(log().endsWith(QString(c.line) +
                                   (c.done ? "done\nOperation completed\n"
                                           : "FAILED\nUnable to complete the operation.\n")))
            << log().toStdString();
        EXPECT_EQ(auditTrail().size(), audits + (c.done ? 1 : 0));
        // The connection's error collection must be empty again after a run. The rebate case is
        // let off this check.
        EXPECT_TRUE(qbtest::TestSession().cnCurrent.errors().isEmpty() || c.kind == 1);
    }
    // A failed run keeps what it copied before the failure.
    StubProcedure(db(), "usp_AdminCommissionDuplicate", pair,
                  0); // stands in for a copy that went through
    // The rebate stub from the third case is still in place and still fails. Rates run first, so
    // BOB's rates are done before the run stops at the rebates.
    setChecks(lists[0], {"BOB"});
    setChecks(lists[1], {"BOB"});
    setChecks(lists[3], {});
    const size_t audits = auditTrail().size();
    copy(false);
    EXPECT_TRUE(log().endsWith("Copying comm rates to  BOB...done\n"
                               "Setting up admin rebates for  BOB...FAILED\n"
                               "Unable to complete the operation.\n"));
    EXPECT_TRUE(log().startsWith("\n"));
    // The rates went through, yet no audit entry is written, because the run as a whole failed.
    EXPECT_EQ(auditTrail().size(), audits);
}

TEST_F(CopyDialogTest, CloseEscAndTheCloseBoxUnloadAndAFailedLoadOpensNothing) {
    for (int way = 0; way < 3; ++way) {
        // The previous round destroyed its dialog, so dialog() loads a new one for each way of
        // closing.
        QPointer<diaCopy> d = &dialog();
        if (way == 0)
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        else if (way == 1)
            QTest::keyClick(d.data(), Qt::Key_Escape);
        else
            d->close();
        // A deletion posted with deleteLater() waits for the event loop to take it up. Sending the
        // posted events by hand carries it out now, so the pointer can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(d.isNull()) << way;
        EXPECT_EQ(forms::Find<diaCopy>(qbtest::TestSession()), nullptr);
    }
    // The dialog needs this function to load its categories, so without it the load fails.
    db().exec("drop function usp_GetQBCategoryNames");
    dialogs.answer();
    // Loaded directly and not through dialog(), so dialog_ stays null and TearDown has nothing to
    // unload.
    QPointer<diaCopy> d = &forms::Load<diaCopy>(qbtest::TestSession());
    d->show();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    // At this point the dialog may be deleted already or merely hidden; either is accepted. After
    // the posted deletions have been sent it must be gone.
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}
