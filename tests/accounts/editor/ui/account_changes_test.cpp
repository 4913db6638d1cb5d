// What an Account save writes: only what the administrator changed, and
// never over a change another console made since the section was loaded
// (that console plays here as a second connection writing between the
// load and the save).
#include "AccountFixture.h"

#include "qb/AuditCode.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

#include <functional>

using namespace qb;

namespace {

QString changedElsewhere(const QString& captions) {
    return "These fields of ALICE were changed by someone else since they were loaded and were "
           "not saved: " +
           captions + ".\r\nLook up ALICE again to see what is stored.";
}

} // namespace

// The e-mail shown is the one the save stored, and a later save of another
// field leaves it alone.
TEST_F(AccountTest, TheEmailShownIsTheOneSavedAndOtherSavesLeaveItAlone) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtPrimaryEmail, "alice.new@example.com");
    save();
    auto webEmail = [&] {
        ado::Recordset rs = web->connect().execute(
            "select PrimaryEmail from tblOfficeContact where TraderID = 'ALICE'");
        return rs.eof() ? QString() : rs.field(0).text();
    };
    EXPECT_EQ(webEmail(), "alice.new@example.com");

    showAccount("ALI");
    showAccount("ALICE");
    EXPECT_EQ(a.txtPrimaryEmail->text(), "alice.new@example.com");

    retype(a.txtRule80, "P");
    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(webEmail(), "alice.new@example.com");
    EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
              "alice.new@example.com");
    EXPECT_EQ(storedText("OrderCapacity"), "P");
    EXPECT_EQ(audits(AuditTraderChange),
              (QStringList{"ALICE, Primary Email = alice.new@example.com\r\n",
                           "ALICE, Order Capacity = P\r\n"}));
}

// Another console saves other fields meanwhile: this save writes its own
// change only, reverts none of theirs and records only what it wrote.
TEST_F(AccountTest, ASaveKeepsWhatAnotherConsoleChangedMeanwhile) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtBPDelta, "30000");
    save();
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"Trader ALICE has Delta set to 30000"}));

    ado::Connection other = db().connect();
    other.execute("update tblUser set OrderCapacity = 'P', Notes = 'theirs', DefaultShares = 7 "
                  "where TraderID = 'ALICE'");
    other.execute(
        "update tblAllTraders set Formula = 4, SubAccount = 'Y' where TraderID = 'ALICE'");
    other.execute("update tblAllowedPlatform set AllowedPlatform = 'QB' where TraderID = 'ALICE'");
    other.execute("update tblAddress70A set AccountType = 'ira' where TraderID = 'ALICE'");
    other.execute("update tblTraderContact set PrimaryEmail = 'theirs@example.com' "
                  "where TraderID = 'ALICE'");
    other.execute("update Configuration set UserValue = '3' where UserID = 'ALICE'");

    retype(a.txtName, "Alice Jones");
    save();
    EXPECT_EQ(dialogs.pendingAnswers(), 0u);
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(storedText("OrderCapacity"), "P");
    EXPECT_EQ(storedText("Notes"), "theirs");
    EXPECT_EQ(storedText("DefaultShares"), "7");
    EXPECT_EQ(scalar("select Formula::text || ' ' || Delta::text || ' ' || SubAccount "
                     "from tblAllTraders where TraderID = 'ALICE'"),
              "4.00 30000 Y");
    EXPECT_EQ(scalar("select AllowedPlatform from tblAllowedPlatform where TraderID = 'ALICE'"),
              "QB");
    EXPECT_EQ(scalar("select AccountType from tblAddress70A where TraderID = 'ALICE'"), "ira");
    EXPECT_EQ(scalar("select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'"),
              "theirs@example.com");
    EXPECT_EQ(scalar("select UserValue from Configuration where UserID = 'ALICE'"), "3");
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"Trader ALICE has Delta set to 30000",
                                                      "ALICE, Name = Alice Jones\r\n"}));
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

// Another console changed the very field this save changes: the save says
// so, writes nothing of it and records nothing of it; the edit stays, and
// the field keeps what the other console stored.
TEST_F(AccountTest, AFieldChangedElsewhereIsNotOverwritten) {
    struct Case {
        const char* caption;
        std::function<void(fraAccount&)> edit;
        const char* theirs;  // the other console's write
        const char* stored;  // what the field holds afterwards
        const char* control; // the control that keeps its mark
    };
    auto click = [](QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton); };
    const Case cases[] = {
        {"Name", [&](fraAccount& a) { retype(a.txtName, "Mine"); },
         "update tblUser set Name = 'Theirs' where TraderID = 'ALICE'",
         "select Name from tblUser where TraderID = 'ALICE'", "txtName"},
        {"Capacity", [&](fraAccount& a) { retype(a.txtRule80, "P"); },
         "update tblUser set OrderCapacity = 'X' where TraderID = 'ALICE'",
         "select OrderCapacity from tblUser where TraderID = 'ALICE'", "txtRule80"},
        {"Buying Power", [&](fraAccount& a) { retype(a.txtBuyingPower, "100000"); },
         "update tblUser set BeginningBalance = 200000 where TraderID = 'ALICE'",
         "select BeginningBalance::integer from tblUser where TraderID = 'ALICE'",
         "txtBuyingPower"},
        {"Account Type", [&](fraAccount& a) { pick(a.txtUserType, "csh"); },
         "update tblAddress70A set AccountType = 'ira' where TraderID = 'ALICE'",
         "select AccountType from tblAddress70A where TraderID = 'ALICE'", "txtUserType"},
        {"Allowed Platform",
         [&](fraAccount& a) {
             click(a.chkPlatformAll);
             click(a.chkPlatformM);
         },
         "update tblAllowedPlatform set AllowedPlatform = 'W' where TraderID = 'ALICE'",
         "select AllowedPlatform from tblAllowedPlatform where TraderID = 'ALICE'", "chkPlatformM"},
        {"Primary Email", [&](fraAccount& a) { retype(a.txtPrimaryEmail, "mine@example.com"); },
         "update tblTraderContact set PrimaryEmail = 'theirs@example.com' where TraderID = 'ALICE'",
         "select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'", "txtPrimaryEmail"},
        {"Static BP", [&](fraAccount& a) { retype(a.txtBPDelta, "30000"); },
         "update tblAllTraders set Delta = 9 where TraderID = 'ALICE'",
         "select Delta from tblAllTraders where TraderID = 'ALICE'", "txtBPDelta"},
        {"Notes",
         [&](fraAccount& a) {
             a.txtTraderNotes->moveCursor(QTextCursor::End);
             QTest::keyClicks(a.txtTraderNotes, " soon");
             qbtest::WaitForOperations();
         },
         "update tblUser set Notes = 'theirs' where TraderID = 'ALICE'",
         "select Notes from tblUser where TraderID = 'ALICE'", "txtTraderNotes"},
        {"Float BP", [&](fraAccount& a) { retype(a.txtFloatBP, "3"); },
         "update Configuration set UserValue = '1' where UserID = 'ALICE'",
         "select UserValue from Configuration where UserID = 'ALICE'", "txtFloatBP"},
    };
    startMessaging();
    ado::Connection other = db().connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        showAccount("ALICE");
        c.edit(account());
        other.execute(c.theirs);
        const QString theirs = scalar(c.stored);
        const int recorded = audits(AuditTraderChange).size();
        save({changedElsewhere(c.caption)});
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
        EXPECT_EQ(scalar(c.stored), theirs);
        EXPECT_EQ(audits(AuditTraderChange).size(), recorded);
        EXPECT_EQ(tag(c.control), "1");
        EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    }
    EXPECT_TRUE(nothingSent());
    EXPECT_EQ(web->connect().execute("select count(*) from tblOfficeContact").field(0).toInt(), 0);
}

// Another console saved the very same new value meanwhile: nothing differs,
// so this save is no conflict; it goes through and is recorded.
TEST_F(AccountTest, TheSameValueSavedByAnotherConsoleIsNoConflict) {
    struct Case {
        const char* caption;
        std::function<void(fraAccount&)> edit;
        const char* theirs; // the other console's write of the same value
        const char* stored; // what the field holds afterwards
        const char* value;
    };
    const Case cases[] = {
        {"Name", [&](fraAccount& a) { retype(a.txtName, "Mine"); },
         "update tblUser set Name = 'Mine' where TraderID = 'ALICE'",
         "select Name from tblUser where TraderID = 'ALICE'", "Mine"},
        {"Capacity", [&](fraAccount& a) { retype(a.txtRule80, "P"); },
         "update tblUser set OrderCapacity = 'P' where TraderID = 'ALICE'",
         "select OrderCapacity from tblUser where TraderID = 'ALICE'", "P"},
        {"Account Type", [&](fraAccount& a) { pick(a.txtUserType, "csh"); },
         "update tblAddress70A set AccountType = 'csh' where TraderID = 'ALICE'",
         "select AccountType from tblAddress70A where TraderID = 'ALICE'", "csh"},
        {"Primary Email", [&](fraAccount& a) { retype(a.txtPrimaryEmail, "same@example.com"); },
         "update tblTraderContact set PrimaryEmail = 'same@example.com' where TraderID = 'ALICE'",
         "select PrimaryEmail from tblTraderContact where TraderID = 'ALICE'", "same@example.com"},
        {"Static BP", [&](fraAccount& a) { retype(a.txtBPDelta, "30000"); },
         "update tblAllTraders set Delta = 30000 where TraderID = 'ALICE'",
         "select Delta from tblAllTraders where TraderID = 'ALICE'", "30000"},
        {"Float BP", [&](fraAccount& a) { retype(a.txtFloatBP, "3"); },
         "update Configuration set UserValue = '3' where UserID = 'ALICE'",
         "select UserValue from Configuration where UserID = 'ALICE'", "3"},
    };
    startMessaging();
    ado::Connection other = db().connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        showAccount("ALICE");
        c.edit(account());
        other.execute(c.theirs);
        const int recorded = audits(AuditTraderChange).size();
        save();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        EXPECT_EQ(scalar(c.stored), c.value);
        EXPECT_EQ(audits(AuditTraderChange).size(), recorded + 1);
        EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    }
}

// Of two changed fields, the one changed elsewhere is named and left; the
// other is written and recorded alone. The next Update still refuses to
// overwrite it; looking the trader up again shows the stored value.
TEST_F(AccountTest, OnlyTheFieldChangedElsewhereIsLeft) {
    startMessaging();
    showAccount("ALICE");
    fraAccount& a = account();
    retype(a.txtName, "Mine");
    retype(a.txtRule80, "P");
    db().exec("update tblUser set Name = 'Theirs' where TraderID = 'ALICE'");
    save({changedElsewhere("Name")});
    EXPECT_EQ(storedText("Name"), "Theirs");
    EXPECT_EQ(storedText("OrderCapacity"), "P");
    EXPECT_EQ(audits(AuditTraderChange), (QStringList{"ALICE, Order Capacity = P\r\n"}));
    EXPECT_EQ(tag("txtName"), "1");
    EXPECT_EQ(tag("txtRule80"), "0");

    save({changedElsewhere("Name")});
    EXPECT_EQ(storedText("Name"), "Theirs");
    EXPECT_EQ(audits(AuditTraderChange).size(), 1);

    showAccount("ALICE");
    EXPECT_EQ(a.txtName->text(), "Theirs");
    retype(a.txtName, "Mine");
    save();
    EXPECT_EQ(storedText("Name"), "Mine");
}

// The other console's save commits while this one waits for the trader's
// row: the comparison is made under the lock, against what that save wrote.
TEST_F(AccountTest, TheComparisonWaitsForASaveInProgress) {
    startMessaging();
    showAccount("ALICE");
    retype(account().txtName, "Mine");

    ado::Connection other = db().connect();
    other.beginTrans();
    other.execute("update tblUser set Name = 'Theirs' where TraderID = 'ALICE'");
    {
        // Whichever connection of the save waits for the row.
        qbtest::OnLockWait commit(db(), [&] {
            other.commitTrans();
            return true;
        });
        save({changedElsewhere("Name")});
        commit.wait();
        ASSERT_TRUE(commit.acted());
    }
    EXPECT_EQ(storedText("Name"), "Theirs");
    EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
}
