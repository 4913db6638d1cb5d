// Saving the Account section against the real procedures: checks, rights,
// the firm's maximum, the four updates, the change list and its audit record.
#include "AccountFixture.h"

#include "qb/Async.h"
#include "qb/AuditCode.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

using namespace qb;

namespace {

// The session the windows and calls under test work for.
Session& session() {
    return qbtest::TestSession();
}
const char* const kBoxInvalid = "Invalid value";

// The box of a save whose trading part failed at its commit, ending in `ending`.
void ExpectUpdateFailed(const test::RecordedBox& box, const QString& ending) {
    EXPECT_EQ(box.title, "Update Failed");
    EXPECT_EQ(box.icon(), vbCritical);
    EXPECT_TRUE(box.text.startsWith("Unable to save new account information: "))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(ending)) << box.text.toStdString();
}
} // namespace

TEST_F(AccountTest, NameAndLimitsSaveWithTheirAuditRecord) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtName, "Alice Jones");
    retype(a.txtManualShares, "500"); // Max Order Size bounds Max Quantity (1,000)
    a.txtTraderNotes->moveCursor(QTextCursor::End);
    QTest::keyClicks(a.txtTraderNotes, " soon");
    qbtest::WaitForOperations();
    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(storedText("DefaultShares"), "500");
    EXPECT_EQ(storedText("SecondaryMaxShareQuantity"), "500");
    EXPECT_EQ(storedText("Notes"), "call||me|later|soon");
    EXPECT_EQ(a.txtShares->text(), "500");
    EXPECT_EQ(scalar("select Notes from tblAllTraders where TraderID = 'ALICE'"),
              "call||me|later|soon");
    // The notes travel with the formula, whose own fields did not change:
    // its record is not written.
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, Name = Alice Jones\r\nDefaultShares = 500\r\n"
                           "Notes = call||me|later|soon\r\nSecondary Max Share Qty = 500\r\n"}));
    EXPECT_EQ(scalar("select Delta::text || ' ' || Formula::text || ' ' || SubAccount from "
                     "tblAllTraders where TraderID = 'ALICE'"),
              "25000 2.50 N");
    // The e-mail did not change: the web database hears nothing.
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_EQ(tag("fraAccount"), "0");
    EXPECT_EQ(tag("txtName"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    // Nothing about buying power went out.
    awaitTraffic();
    EXPECT_TRUE(updateTexts().isEmpty());
    EXPECT_TRUE(configServer->received().isEmpty());
}

TEST_F(AccountTest, RefusedValuesStopBeforeAnythingIsWritten) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    struct Case {
        QLineEdit* box;
        QString typed;
        QString text;
        QString title;
    };
    const Case cases[] = {
        {a.txtName, "A@B", "@ sign cannot be used for Name", kAppTitle},
        {a.txtNyseVan, "V@N", "@ sign cannot be used for NYSE VAN", kAppTitle},
        {a.txtShares, "", "Max Shares has to be a numeric value", kBoxInvalid},
        {a.txtMaxContracts, "", "Max Contracts has to be a numeric value", kBoxInvalid},
        {a.txtShortRequestInputLimit, "40000",
         "Short Request Input Limit has to be a value from -32768 to 32767", kBoxInvalid},
        {a.txtMaxFloatBP, "9999999999",
         "Max Float BP has to be a value from -2147483648 to 2147483647", kBoxInvalid},
        {a.txtFloatBP, "1..2", "Float BP has to be a numeric value", kBoxInvalid},
        {a.txtRule80, "AB", "Capacity can hold at most 1 character", kBoxInvalid},
    };
    for (const Case& c : cases) {
        loadTrader("ALICE");
        retype(c.box, c.typed);
        retype(a.txtBuyingPower, "100000"); // a lower buying power waits behind the refusal
        save({c.text});
        EXPECT_EQ(dialogs.boxes().back().title, c.title) << c.text.toStdString();
        EXPECT_EQ(editor().focusWidget(), c.box) << c.text.toStdString();
        EXPECT_EQ(tag("fraAccount"), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    }
    awaitTraffic();
    EXPECT_TRUE(updateTexts().isEmpty());
    EXPECT_TRUE(configServer->received().isEmpty());
    EXPECT_EQ(storedText("BeginningBalance"), "250000.0000");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}

TEST_F(AccountTest, RaisingNeedsTheRightOtherChangesStillSave) {
    revoke("phRaiseBP");
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtBuyingPower, "250000"); // equal counts as raising
    retype(a.txtName, "Alice Raised");
    save({"You don't have the right to raise trader's buying power"});
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    EXPECT_EQ(dialogs.boxes().back().style, vbOKOnly);
    EXPECT_EQ(a.txtBuyingPower->text(), "250,000");
    EXPECT_EQ(storedText("Name"), "Alice Raised");
    EXPECT_EQ(storedText("BeginningBalance"), "250000.0000");
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE, Name = Alice Raised\r\n"}));

    // Lowering needs no right.
    retype(a.txtBuyingPower, "1,000");
    save({"Updated buying power for ALICE to 1000"});
    EXPECT_EQ(storedText("BeginningBalance"), "1000.0000");
    EXPECT_TRUE(updateChannel->waitForDatagrams(1));
    EXPECT_EQ(updateTexts(), (QStringList{"ALICE@|BP@1000@|"}));
}

TEST_F(AccountTest, RaiseCheckReadsTheCurrentDatabase) {
    revoke("phRaiseBP");
    startMessaging();
    showAccount("ALICE");
    // The replica still holds an older, higher buying power.
    qbtest::TestDatabase replica("trading");
    replica.exec(
        "insert into tblOffices values ('NYC01', 'New York', '001');"
        "insert into tblMPID (MPID, ClearingFirm, ClearingCode) values ('QBTR', 'Apex', '0158');"
        "insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance) "
        "values ('ALICE', 'NYC01', 'QBTR', 900000)");
    session().cnBackup = replica.connect();
    retype(account().txtBuyingPower, "500000");
    save({"You don't have the right to raise trader's buying power"});
    awaitTraffic();
    EXPECT_TRUE(updateTexts().isEmpty());
    session().cnBackup = session().cnCurrent;
}

TEST_F(AccountTest, FirmMaximumRefusesAndReloads) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtBuyingPower, "2000001");
    retype(a.txtName, "Not Saved");
    save({"The amount entered exceeds the firm max buying power."});
    EXPECT_EQ(dialogs.boxes().back().title, "Max Buying Power Exceeded");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    EXPECT_EQ(a.txtBuyingPower->text(), "250,000");
    EXPECT_EQ(a.txtName->text(), "Alice Smith");
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    awaitTraffic();
    EXPECT_TRUE(updateTexts().isEmpty());
}

TEST_F(AccountTest, OnlyTheFloatingMultipleChanged) {
    db().exec("update tblUser set SecondaryMaxFloatingBP = 3 where TraderID = 'ALICE'");
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtFloatBP, "5"); // above Max Float BP: takes its value
    save();
    EXPECT_EQ(scalar("select UserValue from Configuration where UserID = 'ALICE'"), "3");
    EXPECT_EQ(a.txtFloatBP->text(), "3");
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE had Floating BP Multiple set to 3"}));
    // None of the four account updates ran (the e-mail update would have written here).
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_EQ(tag("txtFloatBP"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(AccountTest, AccountTypePlatformsAndEmail) {
    startMessaging();
    db().exec("delete from tblAllowedPlatform");
    showAccount("ALICE");
    fraAccount& a = account();
    QTest::mouseClick(a.chkPlatformW, Qt::LeftButton);
    qbtest::WaitForOperations();
    a.txtUserType->setFocus();
    QTest::keyClick(a.txtUserType, Qt::Key_Up); // "mgn" -> "csh"
    retype(a.txtPrimaryEmail, "alice.new@example.com");
    qbtest::WaitForOperations();
    save();
    EXPECT_EQ(scalar("select AllowedPlatform from tblAllowedPlatform where TraderID = 'ALICE'"),
              "|W");
    EXPECT_EQ(scalar("select AccountType from tblAddress70A where TraderID = 'ALICE'"), "csh");
    EXPECT_EQ(web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
              "alice.new@example.com");
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, Account Type = csh\r\nAllowed platform set to : |W\r\n"
                           "Primary Email = alice.new@example.com\r\n"}));

    // An e-mail that is no address is refused before anything is written,
    // with the reason; every edit stays.
    retype(a.txtPrimaryEmail, "not-an-address");
    retype(a.txtName, "Alice Jones");
    save({"Primary Email must be an address such as name@example.com"});
    EXPECT_EQ(dialogs.boxes().back().title, kBoxInvalid);
    EXPECT_EQ(editor().focusWidget(), a.txtPrimaryEmail);
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_EQ(tag("txtPrimaryEmail"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // Emptied, it is cleared in both databases.
    retype(a.txtPrimaryEmail, "");
    save();
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_EQ(scalar("select coalesce(PrimaryEmail, '<null>') from tblTraderContact "
                     "where TraderID = 'ALICE'"),
              "<null>");
    EXPECT_EQ(audits(AuditTraderChange).last(),
              "ALICE, Name = Alice Jones\r\nPrimary Email = \r\n");
}

TEST_F(AccountTest, FormulaRoundTrip) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtBPDelta, "1500.6");
    retype(a.txtBPMultiple, "3");
    a.txtTraderNotes->clear();
    QTest::keyClicks(a.txtTraderNotes, "call  me");
    qbtest::WaitForOperations();
    QTest::keyClick(a.txtTraderNotes, Qt::Key_Return);
    qbtest::WaitForOperations();
    QTest::keyClicks(a.txtTraderNotes, "later");
    qbtest::WaitForOperations();
    QTest::mouseClick(a.chkSubAccount, Qt::LeftButton);
    qbtest::WaitForOperations();
    save();
    // A line break is kept as CR LF, as the trader's record holds it.
    EXPECT_EQ(
        scalar("select Delta::text || ' ' || Formula::text || ' ' || SubAccount || ' ' || Notes "
               "from tblAllTraders where TraderID = 'ALICE'"),
        "1501 3.00 Y call||me\r\nlater");
    EXPECT_EQ(storedText("Notes"), "call||me\r\nlater");
    EXPECT_EQ(audits(AuditTraderChange).value(0), "Trader ALICE has subaccount set to Y. Delta has "
                                                  "been set 1501 and multiple has been set to 3");
    loadTrader("ALICE");
    EXPECT_EQ(a.txtTraderNotes->toPlainText(), "call  me\nlater");
    EXPECT_EQ(a.txtBPDelta->text(), "1,501");
    EXPECT_TRUE(a.chkSubAccount->isChecked());

    // The static buying power is held to the firm's maximum too.
    retype(a.txtBPDelta, "2,000,001");
    save({"The amount entered exceeds the firm max buying power."});
    EXPECT_EQ(scalar("select Delta from tblAllTraders where TraderID = 'ALICE'"), "1501");
}

TEST_F(AccountTest, WebDatabaseFailuresComeAfterTheRestIsSaved) {
    startMessaging();
    showAccount("ALICE");
    web->exec("drop function usp_OfficeContactUpdate_V2");
    retype(account().txtName, "Saved Anyway");
    retype(account().txtPrimaryEmail, "alice.new@example.com");
    dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes).answer();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Primary Email update Failed: "));
    EXPECT_TRUE(dialogs.boxes().back().text.endsWith(
        "\r\nEverything else was saved for ALICE; the primary email alice.new@example.com was "
        "not."));
    EXPECT_EQ(storedText("Name"), "Saved Anyway");
    // The record names what was written, and the e-mail alone stays to be saved.
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE, Name = Saved Anyway\r\n"}));
    EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
              "alice@example.com");
    // The e-mail alone stays marked, and the next Update tries it again.
    EXPECT_EQ(tag("txtName"), "0");
    EXPECT_EQ(tag("txtPrimaryEmail"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    EXPECT_EQ(account().txtPrimaryEmail->text(), "alice.new@example.com");
    retype(account().txtName, "Saved Again");
    dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes).answer();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Primary Email update Failed: "));
    EXPECT_EQ(storedText("Name"), "Saved Again");
    EXPECT_EQ(audits(AuditTraderChange).last(), "ALICE, Name = Saved Again\r\n");

    // A web database that could not be opened: an e-mail typed again fails the same way.
    session().sWebDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Web;User Id=x;Password=y;";
    retype(account().txtPrimaryEmail, "alice.new@example.com");
    retype(account().txtName, "Saved Third");
    dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes).answer();
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Primary Email update Failed: "));
    EXPECT_EQ(storedText("Name"), "Saved Third");
    EXPECT_EQ(tag("txtPrimaryEmail"), "1");
}

// The web session is lost after its e-mail was written and before its
// commit: the trading copy and the record keep to what each database
// committed, everything else is saved, and the e-mail waits for the next
// Update, which writes it to both.
TEST_F(AccountTest, AWebSessionLostBeforeItsCommitLeavesTheEmailToTheNextUpdate) {
    startMessaging();
    showAccount("ALICE");
    retype(account().txtName, "Alice Jones");
    retype(account().txtPrimaryEmail, "alice.jones@example.com");

    // The trading update waits on a lock; meanwhile the web session, its
    // e-mail written, is ended, then the lock is let go.
    ado::Connection holder = db().connect();
    holder.beginTrans();
    holder.execute("select 1 from tblUser where TraderID = 'ALICE' for update");
    const int holderPid = holder.execute("select pg_backend_pid()").field(0).toInt();
    {
        qbtest::OnLockWait cut(db(), [this, holderPid] {
            ado::Connection admin = db().cluster().adminConnect();
            const int ended = admin
                                  .execute("select count(pg_terminate_backend(pid)) "
                                           "from pg_stat_activity where datname = ? "
                                           "and state = 'idle in transaction'",
                                           {web->name()})
                                  .field(0)
                                  .toInt();
            admin.execute("select pg_terminate_backend(?)", {holderPid});
            return ended == 1;
        });
        dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
        dialogs.answer(); // the e-mail's box
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        cut.wait();
        ASSERT_TRUE(cut.acted());
    }
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("Primary Email update Failed: "));
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
              "alice@example.com");
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE, Name = Alice Jones\r\n"}));
    EXPECT_EQ(tag("txtName"), "0");
    EXPECT_EQ(tag("txtPrimaryEmail"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    save();
    EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
              "alice.jones@example.com");
    EXPECT_EQ(web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
              "alice.jones@example.com");
    EXPECT_EQ(audits(AuditTraderChange).last(),
              "ALICE, Primary Email = alice.jones@example.com\r\n");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

// The trading database goes away while the trader's row update waits (a
// lock held elsewhere): nothing of the section stays written, and the web
// database, which comes after, hears nothing.
TEST_F(AccountTest, ASaveCutOffMidwayWritesNothingAndTheRepeatWritesEachChangeOnce) {
    startMessaging();
    db().exec("update tblAllowedPlatform set AllowedPlatform = 'QB' where TraderID = 'ALICE'");
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtName, "Alice Jones");
    retype(a.txtPrimaryEmail, "alice.jones@example.com");
    QTest::mouseClick(a.chkPlatformW, Qt::LeftButton);
    qbtest::WaitForOperations();

    ado::Connection holder = db().connect();
    holder.beginTrans();
    holder.execute("select 1 from tblUser where TraderID = 'ALICE' for update");
    {
        // The save's own connection, the one that waits for the lock.
        qbtest::BackendEnder ender(db());
        dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
        dialogs.answer(); // the error box
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        ender.wait();
        ASSERT_TRUE(ender.ended());
    }
    holder.rollbackTrans();
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    EXPECT_EQ(tag("fraAccount"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // The database is reached again.
    session().cnCurrent.close();
    session().cnCurrent.open(db().connectionString());
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    EXPECT_EQ(scalar("select AllowedPlatform from tblAllowedPlatform where TraderID = 'ALICE'"),
              "QB");
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());

    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(scalar("select AllowedPlatform from tblAllowedPlatform where TraderID = 'ALICE'"),
              "QB|W");
    EXPECT_EQ(web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
              "alice.jones@example.com");
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, Name = Alice Jones\r\nAllowed platform set to : QB|W\r\n"
                           "Primary Email = alice.jones@example.com\r\n"}));
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(AccountTest, TheAccountUpdateWritesEveryColumn) {
    db().exec("update tblUser set ShortRequestRateLimit = 300, SecondaryMaxShareQuantity = 250 "
              "where TraderID = 'ALICE'");
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtShares, "2000");
    retype(a.txtManualShares, "");           // empty: 0, and no bound on Max Quantity
    retype(a.txtShortRequestInputLimit, ""); // empty: 500
    retype(a.txtQBTOptLevel, "");            // empty: Null
    retype(a.txtMaxContracts, "7");
    retype(a.txtMaxFloatBP, "40000"); // Float BP unchanged: a whole number of any size
    retype(a.txtRule80, "p");
    retype(a.txtNyseVan, " VAN2 ");
    a.txtFirm->setFocus();
    QTest::keyClick(a.txtFirm, Qt::Key_Down); // VOZR
    a.cmbOffice->setFocus();
    qbtest::WaitForOperations();
    QTest::keyClick(a.cmbOffice, Qt::Key_Up); // Chicago
    save();
    qbtest::WaitForOperations();
    const QList<std::pair<QString, QString>> stored = {
        {"DefaultShares", "2000"},
        {"SecondaryMaxShareQuantity", "0"},
        {"ShortRequestRateLimit", "500"},
        {"QBTOptionsLevel", ""},
        {"MaxContracts", "7"},
        {"SecondaryMaxFloatingBP", "40000"},
        {"OrderCapacity", "P"},
        {"NYSE_VAN", "VAN2"},
        {"Firm", "VOZR"},
        {"AccountCode", "CHI01"},
        {"BeginningBalance", "250000.0000"},
        {"Name", "Alice Smith"},
    };
    for (const auto& [column, value] : stored)
        EXPECT_EQ(storedText(column), value) << column.toStdString();
    EXPECT_EQ(scalar("select count(*) from tblUser where TraderID = 'ALICE' and "
                     "QBTOptionsLevel is null"),
              "1");
}

// The record and the values read back go together after the updates: a
// failure of either rolls every update of the section back, shows the error
// box and keeps the edits for a later save, which writes them once.
TEST_F(AccountTest, AFailureAfterTheUpdatesRollsTheWholeSectionBack) {
    const struct {
        const char* what;
        const char* fault;
        const char* mend;
    } cases[] = {
        {"the record refused",
         "create function refuse_audit() returns trigger language plpgsql as "
         "$$ begin raise exception 'no records today'; end $$; "
         "create trigger refuse_audit before insert on tblAudit for each row "
         "execute function refuse_audit()",
         "drop trigger refuse_audit on tblAudit"},
        {"a stored value unreadable", "alter table tblAllowedPlatform rename to tblPlatformGone",
         "alter table tblPlatformGone rename to tblAllowedPlatform"},
    };
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtName, "Alice Jones");
    retype(a.txtPrimaryEmail, "alice.jones@example.com");
    auto webEmails = [this] {
        return web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec(c.fault);
        dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
        dialogs.answer(); // the error box
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        db().exec(c.mend);
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
        EXPECT_EQ(storedText("Name"), "Alice Smith");
        EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
        // The web database commits only once the trading part has all but committed.
        EXPECT_EQ(webEmails(), 0);
        EXPECT_EQ(tag("fraAccount"), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    }
    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(
        audits(AuditTraderChange),
        (QStringList{"ALICE, Name = Alice Jones\r\nPrimary Email = alice.jones@example.com\r\n"}));
    EXPECT_EQ(webEmails(), 1);
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

// The trading part's last step, its commit, fails once the web database
// holds the e-mail: the record refused there, or the session ended as it
// commits. The web database keeps the e-mail and a record of its own says
// so; the box says what was saved where; every edit stays for the next
// Update, which saves both copies and records them.
TEST_F(AccountTest, ATradingCommitLostAfterTheWebPartIsRecordedAndTheNextUpdateFinishesIt) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    const struct {
        const char* what;
        bool endSession;
        const char* name;
        const char* email;
        const char* storedEmail; // the trading copy before
    } cases[] = {
        {"the record refused at the commit", false, "Alice Jones", "alice.jones@example.com",
         "alice@example.com"},
        {"the session ended at the commit", true, "Alice Brown", "alice.brown@example.com",
         "alice.jones@example.com"},
    };
    QStringList records;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString email = QString::fromLatin1(c.email);
        retype(a.txtName, c.name);
        retype(a.txtPrimaryEmail, email);
        // The record of the whole change fails; one of the e-mail alone goes through.
        db().failCommits("tblAudit", c.endSession, "NEW.auditDetails like '%Name = %'",
                         "no records today");
        dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
        dialogs.answer(); // the box of what was saved where
        QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
        qbtest::WaitForOperations();
        db().healWrites("tblAudit");

        ASSERT_EQ(dialogs.pendingAnswers(), 0u);
        ExpectUpdateFailed(dialogs.boxes().back(),
                           "\r\nThe primary email " + email +
                               " was saved for ALICE in the web database; nothing was saved in "
                               "the current database.");
        EXPECT_EQ(
            web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
            email);
        EXPECT_NE(storedText("Name"), c.name);
        EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
                  c.storedEmail);
        records << "ALICE, Primary Email = " + email + "\r\n";
        EXPECT_EQ(audits(AuditTraderChange), records);
        EXPECT_EQ(tag("txtName"), "1");
        EXPECT_EQ(tag("txtPrimaryEmail"), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());

        save();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_EQ(storedText("Name"), c.name);
        EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
                  email);
        records << "ALICE, Name = " + QString::fromLatin1(c.name) + "\r\nPrimary Email = " + email +
                       "\r\n";
        EXPECT_EQ(audits(AuditTraderChange), records);
        EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    }
}

// The save's check reads hang on locked tables until their command times
// out: the first read that fails is the save's end, with its box. The
// stored buying power, read before anything is checked; or the firm's
// maximum on the replicated copy, whose failure keeps the read on the
// current database from being sent to wait out a limit of its own. Nothing
// is written even once the tables are free again, and the edits wait for
// the next Update.
TEST_F(AccountTest, AHangingCheckReadEndsTheSaveAtThatRead) {
    const struct {
        const char* what;
        const char* locked;
        const char* buyingPower; // empty: unchanged
    } cases[] = {
        {"the stored buying power", "tblUser", ""},
        {"the firm's maximum, on the replicated copy", "tblTraderThreshold, tblUser", "200000"},
    };
    startMessaging();
    // The replicated copy by a name of its own: its reads go on a connection apart.
    session().sReplicationDB = db().connectionString() + "Application Name=replica;";
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtName, "Alice Jones");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.buyingPower)
            retype(a.txtBuyingPower, c.buyingPower);
        dialogs.clearRecords();
        ado::Connection holder = db().ownerConnect();
        holder.beginTrans();
        holder.execute(QStringLiteral("lock table %1 in access exclusive mode").arg(c.locked));
        dialogs.onBox = [&holder](const test::RecordedBox& box) {
            if (box.text.contains("Query timeout expired") && holder.inTransaction())
                holder.rollbackTrans(); // the tables are free before the box is answered
        };
        {
            qbtest::LockWaitTimeout timeout(db());
            dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
            dialogs.answer(); // the error box
            QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
            qbtest::WaitForOperations();
            timeout.wait();
            ASSERT_TRUE(timeout.timedOut());
        }
        dialogs.onBox = nullptr;
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        ASSERT_EQ(dialogs.boxes().size(), 2u);
        EXPECT_TRUE(dialogs.boxes().back().text.contains("Query timeout expired"));
        EXPECT_EQ(storedText("Name"), "Alice Smith");
        EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
        EXPECT_TRUE(updateTexts().isEmpty()); // no buying power told
        EXPECT_EQ(a.txtName->text(), "Alice Jones");
        EXPECT_EQ(tag("fraAccount"), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    }

    save({"Updated buying power for ALICE to 200000"});
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(storedText("BeginningBalance"), "200000.0000");
    EXPECT_TRUE(audits(AuditTraderChange)
                    .contains("ALICE, Name = Alice Jones\r\nBuying Power = 200000\r\n"))
        << audits(AuditTraderChange).join("|").toStdString();
}

namespace {
// A save's commit waits on an advisory lock the test holds: a trigger at the
// commit of its record of a name takes it, and with `passCancels` lets a
// cancel pass and waits on.
void HoldCommitsOnALock(const qbtest::TestDatabase& db, bool passCancels = false) {
    const char* const take = passCancels ? "loop begin perform pg_advisory_xact_lock(87); "
                                           "return null; exception when query_canceled then "
                                           "null; end; end loop;"
                                         : "perform pg_advisory_xact_lock(87); return null;";
    db.exec(QStringLiteral("create function qb_test_hold() returns trigger language plpgsql as "
                           "$$ begin %1 end $$; "
                           "create constraint trigger qb_test_hold after insert on tblAudit "
                           "deferrable initially deferred for each row "
                           "when (NEW.auditDetails like '%Name = %') execute function "
                           "qb_test_hold()")
                .arg(QLatin1String(take)));
}
} // namespace

// A save waits on a locked row: the buttons that act on the trader wait
// with it and the focus waits on Cancel; Cancel, by its key, stops the
// save before it writes, and the focus and the buttons come back.
TEST_F(AccountTest, ASaveHoldsTheTraderButtonsAndCancelStopsItBeforeItWrites) {
    showActiveEditor();
    frmUserMgmt& e = editor();
    retype(account().txtName, "Alice Jones");

    ado::Connection holder = db().connect();
    holder.beginTrans();
    holder.execute("select 1 from tblUser where TraderID = 'ALICE' for update");
    const QList<QWidget*> traderButtons = {e.cmdCopySettings, e.cmdPositions, e.cmdLogoff,
                                           e.cmdDisableID};
    for (QWidget* button : traderButtons)
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    ASSERT_TRUE(updateUntilHeld());
    for (QWidget* button : traderButtons)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    ASSERT_TRUE(cancelByKey());
    holder.rollbackTrans();

    EXPECT_EQ(dialogs.boxes().size(), 1u); // the question only: nothing was written
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_TRUE(e.cmdUpdate->isEnabled());
    for (QWidget* button : traderButtons)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e.cmdUpdate; }, 5000));

    save();
    EXPECT_EQ(storedText("Name"), "Alice Jones");
}

// What a Cancel that comes once the save's writes are done leaves: the save
// stands and the box says what was saved. The commit waits on a lock and
// lets the cancel pass; or it has gone through at the server, its answer
// still on the way, and then the answer arrives, or the link is lost and the
// save asks on a connection of its own, which the cancel does not stop.
TEST_F(AccountTest, CancelAfterTheWritesSaysWhatWasSaved) {
    const struct {
        const char* what;
        const char* name;
        bool passCancels;
        bool heldAnswer;
        bool cut;
    } cases[] = {
        {"the commit lets the cancel pass", "Alice Jones", true, false, false},
        {"the answer held, then let through", "Alice Brown", false, true, false},
        {"the answer held, then the link lost", "Alice Green", false, true, true},
    };
    showActiveEditor();
    qbtest::HoldingProxy proxy(db().cluster());
    session().sProductionDB = proxy.route(db().connectionString());
    QStringList records;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromLatin1(c.name);
        db().exec("drop trigger if exists qb_test_hold on tblAudit; "
                  "drop function if exists qb_test_hold()");
        HoldCommitsOnALock(db(), c.passCancels);
        retype(account().txtName, name);
        ado::Connection holder = db().ownerConnect();
        holder.execute("select pg_advisory_lock(87)");
        ASSERT_TRUE(updateUntilHeld(1)); // and what was saved
        if (c.heldAnswer) {
            proxy.hold(qbtest::HoldingProxy::ToClient);
            holder.execute("select pg_advisory_unlock(87)");
            ASSERT_TRUE(QTest::qWaitFor([&] { return storedText("Name") == name; }, 10000));
        }
        ASSERT_TRUE(cancelByKey([&] {
            if (!c.heldAnswer)
                holder.execute("select pg_advisory_unlock(87)");
            if (c.cut)
                proxy.cut();
            proxy.release();
        }));

        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_EQ(dialogs.boxes().back().text,
                  "The save for ALICE could not be stopped before it wrote; these fields were "
                  "saved: Name.");
        EXPECT_EQ(storedText("Name"), name);
        records << "ALICE, Name = " + name + "\r\n";
        EXPECT_EQ(audits(AuditTraderChange), records);
        EXPECT_EQ(tag("txtName"), "0");
    }
}

// Cancel stops the trading commit once the web database holds the e-mail:
// the record of the e-mail is still written, on a connection the cancel
// does not stop, and the box says what was saved where.
TEST_F(AccountTest, CancelAtTheTradingCommitAfterTheWebPartRecordsTheEmail) {
    showActiveEditor();
    retype(account().txtName, "Alice Jones");
    retype(account().txtPrimaryEmail, "alice.jones@example.com");
    HoldCommitsOnALock(db());
    ado::Connection holder = db().ownerConnect();
    holder.execute("select pg_advisory_lock(87)");
    ASSERT_TRUE(updateUntilHeld(1)); // and what was saved where
    ASSERT_TRUE(cancelByKey());
    holder.execute("select pg_advisory_unlock(87)");

    ASSERT_EQ(dialogs.pendingAnswers(), 0u);
    ExpectUpdateFailed(dialogs.boxes().back(),
                       "\r\nThe primary email alice.jones@example.com was saved for "
                       "ALICE in the web database; nothing was saved in the current "
                       "database.");
    EXPECT_EQ(web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
              "alice.jones@example.com");
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, Primary Email = alice.jones@example.com\r\n"}));
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_EQ(tag("txtPrimaryEmail"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
}

// Cancel cannot stop the commit (it lets cancels pass) and the runner gives
// its link up: asked apart, the database still has the transaction open,
// so the box says that what was saved could not be learned rather than
// that nothing was.
TEST_F(AccountTest, ACommitGivenUpWhileStillOpenIsToldAsNotKnown) {
    showActiveEditor();
    retype(account().txtName, "Alice Jones");
    HoldCommitsOnALock(db(), true);
    ado::Connection holder = db().ownerConnect();
    holder.execute("select pg_advisory_lock(87)");
    async::SetAbandonAfter(300);
    ASSERT_TRUE(updateUntilHeld(1)); // and what is not known
    const bool ended = cancelByKey();
    async::SetAbandonAfter(3000);
    holder.execute("select pg_advisory_unlock(87)");
    ASSERT_TRUE(ended);

    ASSERT_EQ(dialogs.pendingAnswers(), 0u);
    ExpectUpdateFailed(dialogs.boxes().back(),
                       "\r\nWhether anything was saved for ALICE in the current "
                       "database could not be learned.\r\nLook up ALICE again to "
                       "see what is stored.");
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    // Let go, the transaction the link left commits after all.
    EXPECT_TRUE(QTest::qWaitFor([&] { return storedText("Name") == "Alice Jones"; }, 10000));
}
