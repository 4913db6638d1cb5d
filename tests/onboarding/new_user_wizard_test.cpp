// The single-id wizard: its checks, the creation and its reset.
#include "CreationFixture.h"
#include "qb/frmNewUser.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace qb;

namespace {

// Drives the new user form through real key and mouse events against a test database, then
// compares message boxes, table contents, the audit trail and the state of the widgets. SetUp
// seeds the settings, a test calls wizard() to open the form, type() fills its boxes, and submit()
// presses the button and checks the answer. The form lives in wizard_ for one test, so entries
// from one submit are still there for the next. Several expectations depend on that, which makes
// the order of steps inside a test significant.
class NewUserWizardTest : public CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        // The settings of ALICE and BOB differ in value, so a copied row shows whose it was.
        // AllowXLevel2 is there as a near miss: as a LIKE pattern, Allow_Level2 would match it
        // too, because the underscore stands for one character. The creation test expects
        // Allow_Level2 alone to be copied.
        db().exec(R"(
            insert into tblQBCategory (ID, CategoryDescription) values
                (3, 'Trading'), (4, 'Layout'), (5, 'Keyboard Mapping'),
                (6, 'Keyboard Mapping and Config');
            insert into tblQBCategoryKey values (3, 'Trd%'), (4, 'Lyt%'), (5, 'Kmp%'), (6, 'KC%');
            insert into tblConfigKeys (UserKey) values ('Allow_Level2');
            insert into Configuration values
                ('ALICE', 'SRV_Ip_Quote', '127.0.0.11'), ('ALICE', 'Allow_Level2', '1'),
                ('ALICE', 'AllowXLevel2', '1'), ('ALICE', 'TrdSize', '100'),
                ('ALICE', 'LytMain', 'wide'), ('ALICE', 'KmpF1', 'BUY'), ('ALICE', 'KCAll', 'x'),
                ('ALICE', 'HK_F1', 'BUY'), ('BOB', 'SRV_Ip_Quote', '127.0.0.12'),
                ('BOB', 'TrdSize', '300');
        )");
    }
    void TearDown() override {
        // The form goes first, so it no longer exists while the base fixture takes its part down.
        wizard_.reset();
        CreationTest::TearDown();
    }
    // Opens the form on the first call and returns the same one afterwards. A test that changes
    // the database for the form must do so before that call, because showing it starts operations,
    // which are waited for here.
    frmNewUser& wizard() {
        if (!wizard_) {
            wizard_ = std::make_unique<frmNewUser>(qbtest::TestSession());
            wizard_->show();
            EXPECT_TRUE(qbtest::WaitForOperations());
        }
        return *wizard_;
    }
    // Works on a line edit or on an editable combo box, whose inner line edit it takes. Keys are
    // sent instead of calling setText so that the box's own input handling runs. The old text is
    // deleted first, so an empty text leaves the box empty.
    static void type(QWidget* box, const QString& text) {
        QLineEdit* edit = qobject_cast<QLineEdit*>(box);
        if (!edit)
            edit = qobject_cast<QComboBox*>(box)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void submit(const QString& expected, int icon = vbCritical) {
        // The expected message is registered before the click, since the box may appear during the
        // click or while the operations are still being waited for.
        dialogs.expect(expected);
        QTest::mouseClick(wizard().cmdSubmit, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
        EXPECT_EQ(dialogs.boxes().back().icon(), icon);
        EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    }
    // Fills the account part with valid entries but leaves the category sources as they are. The
    // id and the account user are typed in lower case; the tests expect NEW1 and ALICE from them.
    void fillAccount(const QString& id) {
        frmNewUser& w = wizard();
        type(w.txtID, id);
        type(w.txtFullName, "New One");
        type(w.txtPwd, "Pw#1new");
        type(w.cboOffice, "New York");
        type(w.txtAccNum, "4100");
        type(w.cboAcc, "alice");
    }

    std::unique_ptr<frmNewUser> wizard_;
};

} // namespace

TEST_F(NewUserWizardTest, TheChecksComeInOrderAndAnOfficeInAnotherCaseCreatesNothing) {
    frmNewUser& w = wizard();
    EXPECT_EQ(w.windowTitle(), "New User WIzard");
    EXPECT_FALSE(w.txtAllFromOne->isEnabled());
    EXPECT_EQ(w.cboOffice->currentText(), "");
    EXPECT_EQ(w.cboOffice->count(), 2);
    // Sources are the administrator's traders, sorted; the first shows in each category.
    EXPECT_EQ(w.cboSrv->count(), 4);
    EXPECT_EQ(w.cboSrv->itemText(0), "ALI");
    for (QComboBox* c : {w.cboSrv, w.cboConfig, w.cboTrd, w.cboLyt, w.cboKmp, w.cboKmpCnf})
        EXPECT_EQ(c->currentText(), "ALI") << c->objectName().toStdString();
    // Letters and the blank are dropped while typing, digits and the point stay: 4a1.b 2 becomes
    // 41.2. The box is then emptied again, because the steps below expect the account number to be
    // missing.
    type(w.txtAccNum, "4a1.b 2");
    EXPECT_EQ(w.txtAccNum->text(), "41.2");
    type(w.txtAccNum, "");

    // Each step changes one box and keeps the earlier entries, so a message shows that the checks
    // before it now pass. A null message means type without submitting, to repair an entry before
    // the next step. The nine-character ABCDEFGHI gets the message of an empty category, while
    // IVAN gets the one for an invalid id. The last step passes the checks, and the creation
    // itself fails.
    const struct {
        QWidget* box;
        const char* typed;
        const char* message;
    } steps[] = {
        {w.txtID, "", "Please enter New TraderID"},
        {w.txtID, "alice", "TraderID already exist"},
        {w.txtID, "ivan", "TraderID already exist"}, // any user, whatever the office
        {w.txtID, "new1", "Please enter First and Last name"},
        {w.txtFullName, "New One", "Please enter New Password"},
        {w.txtPwd, "Pw#1new", "Please enter Office name"},
        {w.cboOffice, "New York", "Invalid Account Number"},
        {w.txtAccNum, "4100", "Please enter valid Account fields TraderID"},
        {w.cboAcc, "ivan", "Please enter valid Account fields TraderID"}, // not his trader
        {w.cboAcc, "alice", nullptr},
        {w.cboKmpCnf, "", "Some categories contain empty fileds"},
        {w.cboKmpCnf, "BOB", nullptr},
        {w.cboLyt, "ABCDEFGHI", "Some categories contain empty fileds"},
        {w.cboLyt, "IVAN", "Some categories contain invalid TraderID"},
        {w.cboLyt, "BOB", nullptr},
        {w.cboOffice, "new york", "New TraderID NEW1 was not created successfully"},
    };
    for (const auto& s : steps) {
        type(s.box, s.typed);
        if (s.message)
            submit(s.message);
    }
    // With all categories from one user only that user is checked.
    w.chkAll->click();
    for (QComboBox* c : {w.cboSrv, w.cboConfig, w.cboTrd, w.cboLyt, w.cboKmp, w.cboKmpCnf})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w.txtAllFromOne->isEnabled());
    type(w.cboLyt, "");
    // The office is put back to its exact spelling, so the message that follows can't come from
    // the failed creation of the last step.
    type(w.cboOffice, "New York");
    submit("Please enter valid TraderID");
    type(w.txtAllFromOne, "ivan");
    submit("Please enter valid TraderID");
    EXPECT_EQ(column("select TraderID from tblUser where TraderID = 'NEW1'"), QStringList{});
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(NewUserWizardTest, ACreatedIdHasItsDataAndSettingsJoinsTheListsAndIsNotCreatedTwice) {
    frmNewUser& w = wizard();
    fillAccount("new1");
    type(w.cboSrv, "bob");
    type(w.cboTrd, "BOB");
    type(w.cboConfig, "ALICE");
    for (QComboBox* c : {w.cboLyt, w.cboKmp, w.cboKmpCnf})
        type(c, "ALICE");
    submit("New TraderID NEW1 and the Quellborne settings have been created", vbExclamation);
    EXPECT_EQ(column("select concat_ws('|', u.AccountCode, u.Name, b.traderAccount) from tblUser u "
                     "join tblBrokerageAccount b using (TraderID) where TraderID = 'NEW1'"),
              QStringList{"NYC01|New One|4100"});
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('NEW1', 'Pw#1new')::text"),
              QStringList{"true"});
    EXPECT_EQ(column("select UserKey || '=' || UserValue from Configuration where UserID = 'NEW1' "
                     "order by 1"),
              (QStringList{"Allow_Level2=1", "KCAll=x", "KmpF1=BUY", "LytMain=wide",
                           "SRV_Ip_Quote=127.0.0.12", "TrdSize=300"}));
    EXPECT_EQ(auditTrail(), QStringList{"9 Created trader id NEW1 from trader id ALICE"});
    EXPECT_TRUE(IsAllowedTrader(qbtest::TestSession(), "NEW1")); // the shared list was reloaded
    EXPECT_EQ(w.txtID->text(), "NEW1");                          // the entries stay
    // Nothing was retyped, so the same entries now fail at the id check, as NEW1 has become a
    // known user.
    submit("TraderID already exist");

    // All from one user: the six sources go empty and the one user's settings come.
    type(w.txtID, "new2");
    w.chkAll->click();
    type(w.txtAllFromOne, "bob");
    submit("New TraderID NEW2 and the Quellborne settings have been created", vbExclamation);
    // BOB has just these two settings, so a third row would mean that something of ALICE's was
    // copied as well.
    EXPECT_EQ(column("select UserKey || '=' || UserValue from Configuration where UserID = 'NEW2' "
                     "order by 1"),
              (QStringList{"SRV_Ip_Quote=127.0.0.12", "TrdSize=300"}));
}

TEST_F(NewUserWizardTest, AStatusOtherThanZeroIsAFailureAndExitResetsTheHiddenWizard) {
    db().exec("create table wizard_calls (args text)");
    db().exec("drop function UA_CreateNewTrader");
    db().exec(R"(
        create function UA_CreateNewTrader(a1 varchar, a2 varchar, a3 varchar, a4 varchar,
            a5 integer, a6 varchar, a7 varchar, a8 varchar, a9 varchar, a10 varchar, a11 varchar,
            a12 varchar, a13 varchar, a14 varchar, a15 varchar, a16 varchar, a17 varchar,
            a18 varchar, a19 varchar, a20 varchar, out return_value integer)
        language plpgsql as $$ begin
            insert into wizard_calls values (concat_ws('|', a1, a2, a4, a5, a6, a7, a8, a9, a10,
                a11, a12, a13, a14, a15, a16, a17, a18, a19, a20));
            return_value := 3;
        end $$)");
    frmNewUser& w = wizard();
    fillAccount("new1");
    w.chkAll->click();
    type(w.txtAllFromOne, "bob");
    submit("New TraderID NEW1 was not created successfully");
    // The log leaves out a3. With one source for everything, BOB stands in a4 and each category
    // name is followed by an empty source. concat_ws skips nulls, so the doubled bars also prove
    // that empty strings are passed. This is read before the second submit, which would log
    // another call.
    EXPECT_EQ(column("select args from wizard_calls"),
              QStringList{"NEW1|New One|BOB|1|NYC01|4100|ALICE|SERVERS||CONFIG||TRADING||LAYOUT||"
                          "KEYBOARD MAPPING||KEYBOARD MAPPING AND CONFIG|"});
    EXPECT_FALSE(IsAllowedTrader(qbtest::TestSession(), "NEW1"));
    EXPECT_TRUE(auditTrail().isEmpty());
    submit("New TraderID NEW1 was not created successfully"); // not taken as known

    // The button hides the form without destroying it, so w can still be read. The account and
    // office boxes end up empty, while a category source returns to the first trader, ALI.
    QTest::mouseClick(w.cmdCncl, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.chkAll->isChecked());
    EXPECT_TRUE(w.cboSrv->isEnabled());
    EXPECT_FALSE(w.txtAllFromOne->isEnabled());
    for (QLineEdit* box : {w.txtID, w.txtFullName, w.txtPwd, w.txtAccNum, w.txtAllFromOne})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_EQ(w.cboAcc->currentText(), "");
    EXPECT_EQ(w.cboOffice->currentText(), "");
    EXPECT_EQ(w.cboKmp->currentText(), "ALI");
}
