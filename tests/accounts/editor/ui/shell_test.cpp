// The editor's window, sections, lazy loading and marks.
#include "EditorFixture.h"

#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/Marks.h"
#include "qb/ReportList.h"
#include "qb/SimpleCombo.h"
#include "qb/cRegistry.h"
#include "qb/diaCopy.h"
#include "qb/fraOverview.h"
#include "qb/frmChangeTraderPassword.h"
#include "qb/frmNewUser.h"
#include "qb/frmPosition.h"
#include "qb/frmWebPermissionManager.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qb;

namespace {

// Works the editor's window as an administrator would, with clicks, keys and look-ups, and checks
// which section shows, what was read, which controls are enabled and which windows open. Sections
// are read when first shown for a trader and then kept, so several tests change the database
// behind the window to tell a kept value from a new one. Sections go by id, not by place in the
// tree: 10 is the Overview at the top, 1 the Account below it, and 0 stands for the root. Rights
// that shape the window are revoked before editor() is first called.
QStringList nodeTexts(QTreeWidget* tree) {
    QStringList texts;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    texts << root->text(0);
    for (int i = 0; i < root->childCount(); ++i)
        texts << root->child(i)->text(0);
    return texts;
}

QString valueOf(QTreeWidget* list, const QString& key) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == key)
            return list->topLevelItem(i)->text(1);
    return "<none>";
}

} // namespace

using ShellTest = EditorTest;

TEST_F(ShellTest, LoadsHiddenWithTreeListsAndUpdateDisabled) {
    frmUserMgmt& e = editor();
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.windowTitle(), "User Management");
    // The root reads "(no one)" until a trader is loaded, then it carries his id. The sections
    // follow in the order of the tree, which is not the order of their ids.
    EXPECT_EQ(nodeTexts(e.treeUserSettings),
              (QStringList{"(no one)", "Overview", "Account", "Commission", "Configuration",
                           "Servers", "Margin Calls", "Rates", "Adjust Fees", "Markets", "Futures",
                           "Executing Brokers", "RUXA", "Links"}));
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
    auto* offices = e.control<QComboBox>("cmbOffice");
    // Stops the test here if the count differs, since the next line reads an item of the list.
    ASSERT_EQ(offices->count(), 2);
    EXPECT_EQ(offices->itemText(0), "Chicago"); // the order of the office list
    EXPECT_EQ(e.control<QComboBox>("cboClearFirm")->itemText(1), "Jvevir Ozur Clearing");
    EXPECT_EQ(e.control<QComboBox>("txtUserType")->count(), 5);
    EXPECT_EQ(e.control<QComboBox>("cmbMarket")->itemText(11), "LIQ FEE");
    // Only the end of the list is compared, so keys may be added in front of these without
    // touching the test.
    EXPECT_TRUE(
        e.msOtherKeyList.endsWith("MaxLimitWatchlistRows,MaxLimitOptionChains,MaxLimitBooks,"
                                  "MaxLimitRandFs,GrayBoxL1LimitAbs,GrayBoxL2LimitAbs"));
    // The object name must equal the frame name in the section table, because code and tests find
    // sections by that name, for example to read a tag or clear marks.
    for (EditorSection* s : e.sections())
        EXPECT_EQ(s->objectName(), FindSection(s->frameId())->frameName);
}

TEST_F(ShellTest, RightsShapeTheTreeAndTheControls) {
    revoke("fraLinks");
    revoke("fraRUXA");
    revoke("cmdRefresh");
    revoke("txtName");
    revoke("lvOverview");
    revoke("treeUserSettings");
    revoke("cmdReportHeader");
    revoke("cmdNewUserWizard");
    // The window is asked for after the revokes, so it comes up with the reduced rights.
    frmUserMgmt& e = editor();
    const QStringList nodes = nodeTexts(e.treeUserSettings);
    EXPECT_FALSE(nodes.contains("Links"));
    EXPECT_TRUE(nodes.contains("RUXA")); // always allowed
    EXPECT_TRUE(e.section(15)->isHidden());
    EXPECT_FALSE(e.cmdRefresh->isEnabled());
    EXPECT_TRUE(e.cmdExit->isEnabled());
    EXPECT_FALSE(e.cmdReportHeader->isEnabled());
    EXPECT_FALSE(e.cmdNewUserWizard->isEnabled());
    EXPECT_TRUE(e.cmdNewUser->isEnabled());
    // The tree and the overview list stay enabled although their rights were revoked above: like
    // the RUXA node, they do not follow the right of their own name.
    EXPECT_TRUE(e.treeUserSettings->isEnabled());
    EXPECT_TRUE(widget("lvOverview")->isEnabled());
    // Fixed permissions: the account type follows "txtName", the FDID "fraAccount".
    EXPECT_FALSE(widget("txtUserType")->isEnabled());
    EXPECT_TRUE(widget("txtFdid")->isEnabled());
}

TEST_F(ShellTest, NodeClickBeforeAnyTraderShowsTheEmptyAccountFrame) {
    frmUserMgmt& e = editor();
    // Asks for the Overview, but without a trader the Account frame is what shows, and the
    // overview list stays empty.
    clickNode(10);
    EXPECT_TRUE(e.section(1)->isVisible());
    EXPECT_FALSE(e.section(10)->isVisible());
    // 0 means that no section has been loaded, even though the Account frame is visible.
    EXPECT_EQ(e.currentFrame, 0);
    EXPECT_EQ(e.sectionOf<fraOverview>()->lvOverview->topLevelItemCount(), 0);
}

TEST_F(ShellTest, TheFirstLoadShowsTheFirstSectionLoaded) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
    EXPECT_EQ(e.lblAccStatus->text(), "Active");
    // currentFrame holds the id of the section shown; 10 is the Overview, the first one in the
    // tree.
    EXPECT_EQ(e.currentFrame, 10);
    EXPECT_EQ(valueOf(e.sectionOf<fraOverview>()->lvOverview, "Trader Name"), "Alice Smith");
    EXPECT_EQ(e.treeUserSettings->currentItem()->text(0), "Overview");
}

// A section clicked before any trader shows the empty Account frame; the
// first lookup then shows that section loaded, not the empty frame.
TEST_F(ShellTest, TheSectionClickedBeforeTheFirstLookupShowsLoaded) {
    frmUserMgmt& e = editor();
    clickNode(1);
    typeLookup("ALICE");
    // Without the click before the look-up this would be 10, as in the test above.
    EXPECT_EQ(e.currentFrame, 1);
    EXPECT_TRUE(e.section(1)->isVisible());
    EXPECT_EQ(e.control<QLineEdit>("txtName")->text(), "Alice Smith");
}

TEST_F(ShellTest, RootClickShowsAndSelectsTheFirstSection) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    // The root has no section of its own, so the click ends on the first child, and the selection
    // moves there too.
    clickNode(0);
    EXPECT_EQ(e.currentFrame, 10);
    EXPECT_TRUE(e.section(10)->isVisible());
    EXPECT_EQ(e.treeUserSettings->currentItem()->text(0), "Overview");
    EXPECT_EQ(valueOf(e.sectionOf<fraOverview>()->lvOverview, "Trader Name"), "Alice Smith");
}

TEST_F(ShellTest, ArrowKeysMoveThroughTheSections) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    clickNode(10);
    e.treeUserSettings->setFocus();
    // One step down from the Overview is the Account, so the id goes from 10 to 1: the key follows
    // the tree, not the numbers.
    QTest::keyClick(e.treeUserSettings, Qt::Key_Down);
    EXPECT_EQ(e.currentFrame, 1);
    EXPECT_TRUE(e.section(1)->isVisible());
    EXPECT_FALSE(e.section(10)->isVisible());
}

TEST_F(ShellTest, ASectionLoadsOncePerTraderAndKeepsItsMarks) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    clickNode(10);
    QTreeWidget* overview = e.sectionOf<fraOverview>()->lvOverview;
    ASSERT_EQ(valueOf(overview, "Trader Name"), "Alice Smith");

    // Changes the name behind the editor. If the overview still shows the old name later on, it
    // was not read again.
    db().exec("update tblUser set Name = 'Renamed' where TraderID = 'ALICE'");
    clickNode(1);
    // Marking a field marks the section that holds it as well, so both cmbOffice and fraAccount
    // read 1 below.
    e.MarkEdited(widget("cmbOffice"));
    ASSERT_TRUE(e.cmdUpdate->isEnabled());
    clickNode(10);
    clickNode(1);
    EXPECT_EQ(valueOf(overview, "Trader Name"), "Alice Smith"); // not read again
    EXPECT_EQ(tag("fraAccount"), "1");
    EXPECT_EQ(tag("cmbOffice"), "1");
    EXPECT_TRUE(e.cmdUpdate->isEnabled());

    // Another trader: every section is read again when shown.
    e.cmdUpdate->setEnabled(false);
    // No answer is queued for a save question here, which is why Update was turned off by hand
    // before this load.
    loadTrader("ALI");
    clickNode(10);
    EXPECT_EQ(valueOf(overview, "Trader Name"), "Ali Hassan");
}

TEST_F(ShellTest, FirstRatesVisitOpensTheFiltersAndTheCopyButtonsByRight) {
    revoke("UpdateAdminRebates");
    revoke("cmbMarketFilterRates");
    // Called only to bring the window up with the rights revoked above; the test reaches the
    // controls by name.
    editor();
    const QStringList filters = {"cmbMarketFilterRates",
                                 "cmbLiquidityFilterRates",
                                 "cmbListingFilterRates",
                                 "cmbETFFilterRates",
                                 "cmbChargeFilterRates",
                                 "cmbChargeTypeFilterRates",
                                 "cmbSlidingFilterRates",
                                 "chargesReset",
                                 "cmbMarketFilterRebates",
                                 "cmbLiquidityFilterRebates",
                                 "cmbListingFilterRebates",
                                 "cmbETFFilterRebates",
                                 "cmbRebateFilterRebates",
                                 "cmbScheduleFilterRebates",
                                 "rebatesReset"};
    ASSERT_FALSE(widget("cmbMarketFilterRates")->isEnabled()); // no right
    loadTrader("ALICE");
    // The first visit to section 6 enables the filters, the one whose right was revoked included.
    clickNode(6);
    for (const QString& name : filters) {
        ASSERT_NE(widget(name), nullptr) << name.toStdString();
        EXPECT_TRUE(widget(name)->isEnabled()) << name.toStdString();
    }
    // Unlike the filters, the two copy buttons follow rights: the one for rebates stays off
    // because UpdateAdminRebates was revoked.
    EXPECT_TRUE(widget("cmdReplicateCharges")->isEnabled());
    EXPECT_FALSE(widget("cmdReplicateRebates")->isEnabled());
}

TEST_F(ShellTest, LoadingTheCurrentSectionResetsItsMarks) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    clickNode(8);
    // The new row belongs to the list, which is passed as its parent and deletes it. MarkRow marks
    // the list and its section.
    e.MarkRow(new QTreeWidgetItem(e.control<QTreeWidget>("lvMarkets"), {"NYSE"}));
    EXPECT_EQ(tag("lvMarkets"), "1");
    EXPECT_EQ(tag("fraMarkets"), "1");
    // Turned off by hand, as no answer to a save question is queued for the next look-up.
    e.cmdUpdate->setEnabled(false);
    loadTrader("BOB");
    // Markets is the section shown, so it is loaded for BOB at once, and that load sets both tags
    // back to 0.
    EXPECT_EQ(tag("lvMarkets"), "0");
    EXPECT_EQ(tag("fraMarkets"), "0");
    // A loaded section is entered in the dictionary under the name of its loader, not under its
    // frame name.
    EXPECT_TRUE(e.dictLoadedSections->Exists("LoadMarkets"));
}

TEST_F(ShellTest, LoadingASectionKeepsUpdateWhileAnotherHoldsMarks) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    e.MarkEdited(widget("txtAccount"));
    // Leaves Update on as long as some section holds a mark. The mark on txtAccount belongs to
    // section 2, so clearing that section is enough to let the second call turn Update off.
    e.DisableUpdateUnlessMarked();
    EXPECT_TRUE(e.cmdUpdate->isEnabled());
    e.ClearSavedMarks(e.section(2));
    e.DisableUpdateUnlessMarked();
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
}

TEST_F(ShellTest, WithoutTheRightUpdateStaysDisabledAfterAnEdit) {
    revoke("cmdUpdate");
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    e.MarkEdited(widget("cmbOffice"));
    // The edit is still recorded in the tag; the missing right only keeps the button from being
    // enabled.
    EXPECT_EQ(tag("fraAccount"), "1");
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
}

TEST_F(ShellTest, CtrlShiftWNeedsTheMainWindowsRight) {
    qbtest::TestDatabase web("webperms");
    web.exec("insert into tblWebOrganization (OrganizationName, Parent) values ('ROOT', '')");
    // The permission manager reads the web database named in the session, so the session must
    // point at this one before the keys are pressed.
    qbtest::TestSession().sWebDB = web.connectionString();
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    QTest::keyClick(&e, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(qbtest::WaitForOperations()); // the right is read first
    EXPECT_EQ(forms::Find<frmWebPermissionManager>(qbtest::TestSession()), nullptr);

    grant("frmMain", "cmdWebPermissionManager");
    // The shortcut wants exactly Ctrl and Shift. With either one alone, or with Alt added, nothing
    // opens even though the right is now granted.
    QTest::keyClick(&e, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(&e, Qt::Key_W, Qt::ShiftModifier);
    QTest::keyClick(&e, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(forms::Find<frmWebPermissionManager>(qbtest::TestSession()), nullptr);

    // The manager opens modal once the right is in: closed as it shows.
    bool shownModal = false;
    // A modal window runs an event loop of its own, so the code after the key press may have to
    // wait until it closes. The timer fires inside that loop and does the checking and closing
    // from there.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* manager = forms::Find<frmWebPermissionManager>(qbtest::TestSession());
        if (!manager || !manager->isVisible())
            return;
        // Noted before close(), since the window may be gone afterwards.
        shownModal = manager->isModal() && manager->parentWidget() == &e;
        manager->close();
    });
    poll.start();
    QTest::keyClick(&e, Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownModal; }));
    poll.stop();
    ASSERT_TRUE(qbtest::WaitForOperations());
    // The web database object ends with this test, so the session must not go on naming it.
    qbtest::TestSession().sWebDB.clear();
}

// The editor's return from a box leaves the focus where the administrator
// was: the keys he types next go into the box he clicked, not into the
// trader box.
TEST_F(ShellTest, AfterABoxTheKeysGoWhereTheAdministratorClicked) {
    dialogs.takeActivation();
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    // Focus can be followed only in an active window, and this test is about where the focus is.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    loadTrader("ALICE");
    clickNode(1);
    auto* name = qobject_cast<QLineEdit*>(widget("txtName"));
    ASSERT_NE(name, nullptr);
    const QString stored = scalar("select Name from tblUser where TraderID = 'ALICE'");
    QTest::mouseClick(name, Qt::LeftButton);
    // With everything selected, the typed text replaces the name instead of being added to it.
    name->selectAll();
    QTest::keyClicks(name, "Alice");
    dialogs.answer(vbNo); // the save question
    QTest::mouseClick(e.cmdUpdate, Qt::LeftButton);
    // A click into the name as the window comes back from the box, then typing.
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    // The keys go to whichever widget has the focus, not to the name box directly. Had the focus
    // jumped to the trader box, " Smith" would turn up there and the next check would fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " Smith");
    EXPECT_EQ(e.txtUser->text(), "ALICE");
    // "Alice", typed before the box, plus " Smith", typed after it: nothing was lost or selected
    // anew in between.
    EXPECT_EQ(name->text(), "Alice Smith");
    EXPECT_EQ(scalar("select Name from tblUser where TraderID = 'ALICE'"), stored);

    update();
    EXPECT_EQ(scalar("select Name from tblUser where TraderID = 'ALICE'"), "Alice Smith");
}

TEST_F(ShellTest, ChangePasswordActsOnTheLoadedTraderWhateverIsTypedInTheTraderBox) {
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    // Set back to 0 for each typed value, so the expected 1 means that the dialog was open in this
    // very round.
    int opened = 0;
    QString boxWhileShown;
    // Runs only inside the dialog's modal loop: stopped unrun when it did not open.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        frmChangeTraderPassword& dialog =
            forms::LoadKept<frmChangeTraderPassword>(qbtest::TestSession());
        EXPECT_EQ(dialog.parentWidget(), &e);
        EXPECT_TRUE(dialog.isModal());
        // Adds 1 only if the dialog is really on the screen; one that is merely loaded would leave
        // the count at 0.
        opened += dialog.isVisible();
        boxWhileShown = e.txtUser->text(); // the id the dialog resets
        // Leaving the dialog ends its modal loop, which lets the click that opened it return.
        QTest::mouseClick(dialog.cmdExit, Qt::LeftButton);
    });
    // Another trader in lower case, one with spaces around, two further ids and a blank: whatever
    // stands in the box, it must read ALICE again when the dialog opens.
    for (const char* typed : {"bob", " BOB ", "IVAN", "NOBODY", "  "}) {
        opened = 0;
        boxWhileShown.clear();
        e.txtUser->setText(typed);
        // Has to be started before the click, because the click does not return while the dialog
        // is open.
        closer.start(0);
        QTest::mouseClick(e.cmdChangePassword, Qt::LeftButton);
        closer.stop();
        EXPECT_EQ(opened, 1) << typed;
        EXPECT_EQ(boxWhileShown, "ALICE") << typed;
        EXPECT_EQ(e.txtUser->text(), "ALICE") << typed;
    }
    EXPECT_EQ(e.msUser, "ALICE");
    // The typed ids were not looked up either: no question and no error came up in any round.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ShellTest, PositionsAndCopySettingsOpenForTheLoadedTrader) {
    db().exec("insert into tblOpenPositions (openTrader, openSymbol, quantity, price) values "
              "('ALICE', 'IBM', 100, 1)");
    // The positions window reads on connections of its own.
    qbtest::TestSession().sProductionDB = qbtest::TestSession().sReplicationDB =
        db().connectionString();
    frmUserMgmt& e = editor();
    loadTrader("ALICE");
    QTest::mouseClick(e.cmdPositions, Qt::LeftButton);
    QTest::mouseClick(e.cmdPositions, Qt::LeftButton);
    QList<frmPosition*> positions;
    for (QWidget* window : forms::Loaded(qbtest::TestSession()))
        if (auto* p = qobject_cast<frmPosition*>(window))
            positions << p;
    ASSERT_EQ(positions.size(), 2); // a new window per click
    for (frmPosition* p : positions) {
        EXPECT_TRUE(p->isVisible());
        EXPECT_FALSE(p->isModal());
        EXPECT_EQ(p->lstUsers->text(), "ALICE");
        EXPECT_EQ(p->msSelectedTrader, "ALICE");
        // The positions are read in the background, so the list is looked at only after the
        // operations have ended.
        qbtest::WaitForOperations();
        EXPECT_EQ(p->lstPositions->text(0, 1), "IBM");
        // Each click made a window of its own, and each of them is unloaded here.
        forms::Unload(p);
    }

    QTest::mouseClick(e.cmdCopySettings, Qt::LeftButton);
    auto* copy = forms::Find<diaCopy>(qbtest::TestSession());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->sourceTrader, "ALICE");
    EXPECT_TRUE(copy->isVisible());
    EXPECT_FALSE(copy->isModal());
    // A second Copy Settings only changes the source: the lists stay as loaded.
    const int targets = copy->lvTradersCategories->topLevelItemCount();
    loadTrader("BOB");
    QTest::mouseClick(e.cmdCopySettings, Qt::LeftButton);
    // The same window as before: unlike the positions, Copy Settings keeps a single one and only
    // gives it a new source.
    EXPECT_EQ(forms::Find<diaCopy>(qbtest::TestSession()), copy);
    EXPECT_EQ(copy->sourceTrader, "BOB");
    EXPECT_EQ(copy->lvTradersCategories->topLevelItemCount(), targets);
    // BOB is still in the list though he is the source now; it was filled while the source was
    // ALICE.
    EXPECT_FALSE(copy->lvTradersCategories->findItems("BOB", Qt::MatchExactly).isEmpty());
    forms::Unload(copy);
}

TEST_F(ShellTest, TheWizardButtonShowsTheOneWizardAgainAfterItsExit) {
    frmUserMgmt& e = editor();
    EXPECT_EQ(e.cmdNewUserWizard->text(), "New User &Wizard");
    EXPECT_TRUE(e.cmdNewUserWizard->isEnabled());
    QTest::mouseClick(e.cmdNewUserWizard, Qt::LeftButton);
    auto* wizard = forms::Find<frmNewUser>(qbtest::TestSession());
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_FALSE(wizard->isModal());
    QTest::keyClicks(wizard->txtID, "new1");
    QTest::mouseClick(wizard->cmdCncl, Qt::LeftButton);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(forms::Find<frmNewUser>(qbtest::TestSession()), wizard); // Exit only hides it
    QTest::mouseClick(e.cmdNewUserWizard, Qt::LeftButton);
    // The pointer is the same as after the first click, so the hidden wizard came back and no
    // second one was made.
    EXPECT_EQ(forms::Find<frmNewUser>(qbtest::TestSession()), wizard);
    EXPECT_TRUE(wizard->isVisible());
    // The "new1" typed before Exit is gone: showing the wizard again starts it with an empty id.
    EXPECT_EQ(wizard->txtID->text(), "");
    // A QPointer becomes null when its object is deleted, which is what the check after the close
    // relies on.
    QPointer<frmNewUser> closed = wizard;
    wizard->close(); // the close box unloads it
    // deleteLater only posts an event. Sending the posted deletions here carries them out before
    // the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(forms::Find<frmNewUser>(qbtest::TestSession()), nullptr);
}

TEST_F(ShellTest, ReportHeaderWritesTheFileIntoTheConfiguredFolder) {
    QTemporaryDir registry, home;
    ASSERT_TRUE(registry.isValid() && home.isValid());
    // Settings and data folder are redirected to temporary folders, so the test neither reads nor
    // changes those of the user who runs it.
    qputenv("QUELLBORNE_REGISTRY", registry.path().toUtf8());
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    frmUserMgmt& e = editor();
    EXPECT_EQ(e.cmdReportHeader->text(), "Report &Header");
    EXPECT_TRUE(e.cmdReportHeader->isEnabled());
    // The folder used while no ReportHeaderFolder is set: a fixed subfolder of the data home.
    EXPECT_EQ(frmUserMgmt::ReportHeaderFolder(), home.path() + "/QuellborneAdmin");

    // Without a submitter number (or with one that is no number) nothing is written.
    for (const char* number : {"", "12a"}) {
        // The empty round writes no setting at all and so covers the missing number; the other
        // round stores "12a", which is not made of digits only.
        if (*number)
            SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "OATSSubmitterNumber", number);
        dialogs.expect("The setting OATSSubmitterNumber must hold the firm's OATS submitter "
                       "number (decimal digits).");
        QTest::mouseClick(e.cmdReportHeader, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
        EXPECT_FALSE(QFile::exists(home.path() + "/QuellborneAdmin/OATS1.dat")) << number;
    }

    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "OATSSubmitterNumber", "123");
    const QString folder = home.path() + "/reports/oats"; // made when missing
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "ReportHeaderFolder", folder);
    const QString path = folder + "/OATS1.dat";
    // The file is compared byte for byte: the day as yyyyMMdd, the submitter number 123 set above,
    // and a line end of carriage return and line feed.
    const QByteArray header = "#HD#,OATS D1999-01," +
                              QDate::currentDate().toString("yyyyMMdd").toLatin1() +
                              ",_0922_1,123,,,\r\n";
    for (int time = 0; time < 2; ++time) {
        dialogs.expect("Header written to " + path);
        QTest::mouseClick(e.cmdReportHeader, Qt::LeftButton);
        EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
        EXPECT_EQ(dialogs.boxes().back().style, vbOKOnly);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), header) << time; // the second call replaces the file
    }

    // A folder that cannot be made is reported.
    SetRegistryText(HKEY_CURRENT_USER, kUserAdminSection, "ReportHeaderFolder", path + "/below");
    // The folder set above lies below OATS1.dat, which is a file by now, so it cannot be made. The
    // box is answered whatever it says, and its text is checked afterwards.
    dialogs.answer();
    QTest::mouseClick(e.cmdReportHeader, Qt::LeftButton);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("could not be written"));
    // The temporary folders are removed when this test ends, so tests that run later in the same
    // process must not find them in the environment.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("QUELLBORNE_REGISTRY");
}

TEST_F(ShellTest, CloseAsksAndHides) {
    frmUserMgmt& e = editor();
    e.show();
    loadTrader("ALICE");
    e.MarkEdited(widget("cmbOffice"));
    // Cancel keeps the window open with its edits, so the second click on Exit asks the same
    // question again.
    dialogs.expect("Save changes?", vbCancel);
    QTest::mouseClick(e.cmdExit, Qt::LeftButton);
    EXPECT_TRUE(e.isVisible());
    dialogs.expect("Save changes?", vbNo);
    QTest::mouseClick(e.cmdExit, Qt::LeftButton);
    EXPECT_FALSE(e.isVisible());
    // No gives the edits up: the window hides and Update goes off.
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
    // Shown again: the same trader, nothing read again.
    e.show();
    // Exit only hid the window, so its state is still there when it is shown again.
    EXPECT_EQ(e.msUser, "ALICE");
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
}

TEST_F(ShellTest, ClosingThroughTheFrameLoadsTheOverviewAndKeepsTheTrader) {
    frmUserMgmt& e = editor();
    e.show();
    loadTrader("ALICE");
    clickNode(1);
    // Turns null if closing should delete the window; the editor has to survive it.
    QPointer<frmUserMgmt> guard(&e);
    EXPECT_TRUE(e.close());
    // Carries out a posted deletion, if there is one, so that the check of the guard below means
    // something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(guard);
    EXPECT_FALSE(e.isVisible());
    EXPECT_EQ(e.currentFrame, 10);
    EXPECT_EQ(valueOf(e.sectionOf<fraOverview>()->lvOverview, "Trader Name"), "Alice Smith");
    // The rights are dropped on closing, so the next show has to read them again.
    EXPECT_FALSE(e.UAPermissions);

    // Shown again: loaded anew, with the trader of before everywhere alike.
    e.show();
    ASSERT_TRUE(qbtest::WaitForOperations()); // its rights
    EXPECT_TRUE(e.isFormLoaded());
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
    EXPECT_EQ(e.treeUserSettings->currentItem()->text(0), "Overview");
    EXPECT_TRUE(e.section(10)->isVisible());
    EXPECT_EQ(e.txtUser->text(), "ALICE");
    EXPECT_EQ(e.msUser, "ALICE");
    // The question must name ALICE, which shows that the reloaded window gives its commands the
    // same trader as its boxes. No keeps the command from being carried out.
    dialogs.expect("Are you sure you want to log this trader off?\r\n\r\nTrader: ALICE", vbNo);
    click(e.cmdLogoff);
    dialogs.expect("Are you sure you want to disable ALICE?", vbNo);
    click(e.cmdDisableID);
    clickNode(1);
    // Section 1 is entered under LoadUserInfo, so the Account was loaded again in the reopened
    // window.
    EXPECT_TRUE(e.dictLoadedSections->Exists("LoadUserInfo"));
}

TEST_F(ShellTest, BeforeAnyTraderTheEmptyAccountFrameShowsAndNothingActsOnATrader) {
    frmUserMgmt& e = editor();
    e.show();
    // Exactly one section may be visible, the one with id 1; the loop checks the others for being
    // hidden as well.
    for (EditorSection* s : e.sections())
        EXPECT_EQ(s->isVisible(), s->frameId() == 1) << s->objectName().toStdString();
    // The buttons that need a loaded trader: disabled now, and enabled by the look-up below.
    const QList<QPushButton*> actOnATrader = {e.cmdLogoff,    e.cmdDisableID,
                                              e.cmdRefresh,   e.cmdCopySettings,
                                              e.cmdPositions, e.cmdChangePassword};
    for (QPushButton* b : actOnATrader)
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(e.cmdUpdate->isEnabled());
    // A disabled button ignores the click, so no copy window opens and no box comes up.
    QTest::mouseClick(e.cmdCopySettings, Qt::LeftButton);
    // An edit of the empty frame has no one to be saved for.
    QTest::keyClicks(e.control<QLineEdit>("txtName"), "x");
    EXPECT_FALSE(e.cmdUpdate->isEnabled());

    typeLookup("ALICE");
    for (QPushButton* b : actOnATrader)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(e.treeUserSettings->topLevelItem(0)->text(0), "ALICE");
    // The look-up raised no save question either, so the letter typed into the empty frame did not
    // count as an edit.
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ShellTest, TheWindowKeepsOneSizeWhicheverSectionShows) {
    frmUserMgmt& e = editor();
    e.show();
    QCoreApplication::sendPostedEvents(); // the layout settles
    // The size every section is measured against, taken after the posted layout events are done.
    const QSize first = e.size();
    loadTrader("ALICE");
    // TreeOrder gives the section ids from top to bottom, so each section is shown once.
    for (int id : TreeOrder()) {
        clickNode(id);
        // A change of layout is posted, not done at once; without this the size could be read too
        // early.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(e.size(), first) << FindSection(id)->caption;
    }
}

// Tab goes from the look-up to the tree, through the section shown top to
// bottom, then to the window's buttons; each field's caption has its Alt key.
TEST_F(ShellTest, TabGoesLookUpTreeTheSectionsFieldsThenTheButtons) {
    frmUserMgmt& e = editor();
    e.show();
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    clickNode(1);
    typeLookup("ALICE");
    ASSERT_TRUE(e.section(1)->isVisible());

    // The walk starts at the trader box and ends when Tab comes back to it.
    e.txtUser->setFocus();
    QStringList chain{e.txtUser->objectName()};
    // The limit ends the loop even if Tab gets caught somewhere and never returns to the trader
    // box.
    for (int i = 0; i < 80; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == e.txtUser)
            break;
        chain.append(QApplication::focusWidget()->objectName());
    }
    // The start of the round: look-up, tree, then the first ten fields of the Account section.
    EXPECT_EQ(chain.mid(0, 12),
              (QStringList{"txtUser", "treeUserSettings", "txtName", "txtOptLevelApproval",
                           "txtPrimaryEmail", "txtQBTOptLevel", "chkSubAccount", "cmbOffice",
                           "txtFirm", "txtBuyingPower", "txtUserType", "txtBPMultiple"}))
        << chain.join(' ').toStdString();
    // The end of the round, from the last fields of the section on. cmdUpdate is not in it:
    // nothing has been edited, so it is disabled, and Tab passes over disabled widgets.
    EXPECT_EQ(
        chain.mid(chain.indexOf("txtMaxFloatBP")),
        (QStringList{"txtMaxFloatBP", "txtRule80", "cmdCopySettings", "cmdPositions", "cmdLogoff",
                     "cmdDisableID", "txtPassword", "cmdNewUser", "cmdNewUserWizard",
                     "cmdReportHeader", "cmdNewRUXAUser", "cmdRefresh", "cmdExit"}))
        << chain.join(' ').toStdString();

    // Alt and a caption's letter reach its field.
    auto* name = e.control<QLineEdit>("txtName");
    QLabel* caption = nullptr;
    // A label's buddy is the field its Alt key leads to, so the caption is found through the field
    // and not by its text.
    for (QLabel* label : e.section(1)->findChildren<QLabel*>())
        if (label->buddy() == name)
            caption = label;
    ASSERT_NE(caption, nullptr);
    // The ampersand makes N the key of this caption.
    EXPECT_EQ(caption->text(), "&Name:");
    e.txtUser->setFocus();
    // Sent while the trader box has the focus, so the focus can reach the name only through the
    // caption's key.
    QTest::keyClick(e.txtUser, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), name);
}
