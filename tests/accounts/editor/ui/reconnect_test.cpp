// The account editor after the database server ended its session: the next
// lookup reconnects once; a save cut off with its connection says it was not
// done, wrote nothing, and the next save works.
#include "AccountFixture.h"

#include "qb/AuditCode.h"
#include "qb/Session.h"
#include "qb/frmUserMgmt.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace qb;

TEST_F(AccountTest, AfterALostSessionTheNextLookupReconnectsOnce) {
    startMessaging();
    showAccount("ALICE");
    const int before = qbtest::TestSession().cnCurrent.backendProcessId();
    db().cluster().adminExec("select pg_terminate_backend(?, 10000)", {before});

    // The look-ups and their reads run on connections of their own: the
    // session the server ended is no concern of theirs.
    typeLookup("BOB");
    EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(editor().msUser, "BOB");
    EXPECT_EQ(editor().lblAccStatus->text(), "Closed"); // his status was read
    typeLookup("ALICE");
    EXPECT_TRUE(dialogs.boxes().empty()) << dialogs.texts().join('\n').toStdString();
    EXPECT_EQ(editor().msUser, "ALICE");
}

TEST_F(AccountTest, ASaveCutOffWithItsConnectionIsNotDoneAndTheNextSaveWorks) {
    // The first update of a trader ends the session that runs it, as a server
    // restart in the middle of the save would.
    db().exec(R"(
        create sequence qb_t_cut;
        create function qb_t_cut_once() returns trigger language plpgsql as $$
        begin
            if nextval('qb_t_cut') = 1 then
                perform pg_terminate_backend(pg_backend_pid());
                perform pg_sleep(10);
            end if;
            return new;
        end $$;
        create trigger qb_t_cut before update on tblUser
            for each row execute function qb_t_cut_once();)");
    startMessaging();
    showAccount("ALICE");
    const int audited = audits(AuditTraderChange).size();
    retype(account().txtName, "Alice Jones");
    dialogs.expect("Are you sure you want to save all the changes for ALICE?", vbYes);
    dialogs.answer(); // the error box
    QTest::mouseClick(editor().cmdUpdate, Qt::LeftButton);
    qbtest::WaitForOperations();
    // One error box, saying so; the edits stay to be saved again.
    ASSERT_EQ(dialogs.boxes().size(), 2u) << dialogs.texts().join('\n').toStdString();
    EXPECT_TRUE(dialogs.boxes()[1].text.contains("the command was not done"))
        << dialogs.boxes()[1].text.toStdString();
    EXPECT_EQ(storedText("Name"), "Alice Smith");
    EXPECT_EQ(audits(AuditTraderChange).size(), audited);
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    dialogs.clearRecords();
    save();
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
    EXPECT_EQ(audits(AuditTraderChange).size(), audited + 1); // this save's own record, once
}

// Both databases restarted while the section was shown: the save, its e-mail
// on the web database included, goes through at the first try.
TEST_F(AccountTest, ASaveAfterTheServersEndedTheSessionsGoesThroughAtTheFirstTry) {
    startMessaging();
    showAccount("ALICE");
    retype(account().txtName, "Alice Jones");
    retype(account().txtPrimaryEmail, "alice.new@example.com");
    db().cluster().adminExec("select pg_terminate_backend(?, 10000)",
                             {qbtest::TestSession().cnCurrent.backendProcessId()});
    db().cluster().adminExec("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                             "where datname = ?",
                             {web->name()});
    save();
    EXPECT_EQ(storedText("Name"), "Alice Jones");
    EXPECT_EQ(web->connect().execute("select PrimaryEmail from tblOfficeContact").field(0).text(),
              "alice.new@example.com");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}
