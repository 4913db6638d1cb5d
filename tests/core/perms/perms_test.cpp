// The permission object against a real trading database.
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/PermsCalls.h"
#include "qb/ProgramEnd.h"
#include "qb/ScriptedDialogs.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/UAPerms.h"
#include "qbtest/TestDatabase.h"
#include "qbtest/TestSession.h"

#include <gtest/gtest.h>

using qbtest::TestSession;

using namespace qb;

namespace {

// Shared by the two tests whose grant ends as NotGranted, one for an insert that raises and one
// for privilege objects that cannot be read.
const QString kGrantFailed =
    QStringLiteral("Unable to grant the permission requested. Press OK to roll back all changes");

// The session object outlives a test, so SetUp points it at this test's database and TearDown
// clears it again. ADM1 is the session's administrator, whose rights the form load reads. ADM2 is
// the login that grants are made to, and ACT is the login the acting token stands for.
class PermsTest : public qbtest::DatabaseTest {
protected:
    // The base fixture goes first, because the lines after it already use its connection and
    // database.
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        TestSession().cnCurrent = cn();
        TestSession().sProductionDB = db().connectionString();
        TestSession().sAdminUser = QStringLiteral("ADM1");
        db().exec("insert into tblAdministrator (adminUser) values ('ADM1'), ('ADM2'), ('ACT')");
        // Grants are checked by the database against whom the login made act.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ACT', ObjectID, "
                  "'F' from UA2_Object where FormName = 'frmMain' and ObjectName = 'cmdAdmin'");
        // Taken only after ACT has been made an administrator and given its right on cmdAdmin.
        TestSession().SetActingToken(db().actingToken("ACT"));
    }
    // The connection and the token belong to this test's database, so both leave the session
    // before the base fixture is torn down.
    void TearDown() override {
        TestSession().sActingToken.clear();
        TestSession().cnCurrent = ado::Connection();
        TestSession().sProductionDB.clear();
        TestSession().sAdminUser.clear();
        qbtest::DatabaseTest::TearDown();
    }

    // Stores one object of the form "frmTest" with a right for a user.
    void right(const QString& object, const QVariant& rights, const QString& user = "ADM1",
               const QString& form = "frmTest", const QString& application = "User Admin") {
        // The object may be there already, as a1 is once ua2_define_privilege has named it. The
        // conflict clause then keeps that row and its ObjectID.
        db().exec("insert into UA2_Object (Application, FormName, ObjectName) values (?, ?, ?) "
                  "on conflict do nothing",
                  {application, form, object});
        // Finds the ObjectID by application, form and name, so the right lands on the object
        // whether or not the statement above added it. A null variant is stored as a null right.
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select ?, ObjectID, ? "
                  "from UA2_Object "
                  "where Application = ? and FormName = ? and ObjectName = ?",
                  {user, rights, application, form, object});
    }

    // "id:right" of every right a user holds, in object order.
    QStringList rightsOf(const QString& user) {
        QStringList out;
        // The fixed order lets two snapshots be compared with ==, which is how the tests show that
        // a failed grant left the rights as they were.
        ado::Recordset rs =
            cn().execute("select ObjectID, Rights from UA2_UserObject where UserID = ? "
                         "order by ObjectID",
                         {user});
        for (; !rs.eof(); rs.moveNext())
            out << rs["ObjectID"].text() + ":" + rs["Rights"].text();
        return out;
    }

    // A grant as the administrator's window runs it: its boxes, then how it ended.
    GrantEnd grant(const QString& login, const QStringList& privileges) {
        const Outcome<PermissionGrant> grant =
            GrantPrivileges(Access::Of(TestSession()), login, privileges);
        // A refused grant still counts as done: how it ended is in value().end, with the failed
        // parts beside it. Failed parts are shown before the refusal, so a test that expects both
        // boxes must queue them in that order.
        EXPECT_TRUE(grant.isDone());
        ShowFailures(grant.failedParts());
        if (const auto refusal = GrantRefusal(grant.value().end))
            ShowRefusal(*refusal);
        return grant.value().end;
    }

    // Takes the boxes the tested code puts up. Answers are queued before the call that raises a
    // box, and boxes() is read after it.
    test::ScriptedDialogs dialogs;
};

// Only a right of exactly one letter F, in either case, allows: "F " with a blank does not. Stored
// names are trimmed but the name asked for is not, so "  cmdPadded  " in the table answers to
// "cmdPadded" alone. Names are compared with their case.
TEST_F(PermsTest, IsAllowedDecidesEachName) {
    right("cmdF", "F");
    right("cmdSmall", "f");
    right("cmdBlank", "F ");
    right("cmdI", "I");
    right("cmdR", "R");
    right("cmdEmpty", "");
    right("cmdNull", QVariant());
    right("  cmdPadded  ", "F");
    right("CaseName", "F");
    right("fixedOff", "F");
    right("fixedOn", "I");
    right("cmdOtherUser", "F", "ADM2");
    right("cmdOtherForm", "F", "ADM1", "frmOther");
    right("cmdOtherApp", "F", "ADM1", "frmTest", "Web");

    UAPerms perms;
    perms.AddStaticPermission("fixedOff", false);
    perms.AddStaticPermission("fixedOn", true);
    perms.TakeFormObjects(ReadFormObjects(Access::Of(TestSession()), "frmTest").value());
    perms.AddStaticPermission("fixedOff", true); // the first answer stays
    perms.AddStaticPermission("cmdF", false);    // given after the load, still wins
    // This refusal has no effect, as the first case below shows. FRARUXA differs in case, so it is
    // just an unknown name and is refused.
    perms.AddStaticPermission("fraRUXA", false);

    // An unknown name, the empty name and a right that belongs to another user, form or
    // application all come out as refused.
    const std::pair<const char*, bool> cases[] = {
        {"fraRUXA", true},
        {"FRARUXA", false},
        {"cmdF", false},
        {"cmdSmall", true},
        {"cmdBlank", false},
        {"cmdI", false},
        {"cmdR", false},
        {"cmdEmpty", false},
        {"cmdNull", false},
        {"cmdMissing", false},
        {"", false},
        {"cmdPadded", true},
        {"  cmdPadded  ", false},
        {"CaseName", true},
        {"casename", false},
        {"fixedOff", false},
        {"fixedOn", true},
        {"cmdOtherUser", false},
        {"cmdOtherForm", false},
        {"cmdOtherApp", false},
    };
    for (const auto& [name, allowed] : cases)
        EXPECT_EQ(perms.isAllowed(name), allowed) << name;
    // Asking for a name without a right is an ordinary answer and puts up no box.
    EXPECT_TRUE(dialogs.boxes().empty());
}

// Needs neither a load nor a static answer, and a static refusal given later does not change it.
TEST_F(PermsTest, FraRuxaIsAllowedWithNothingLoaded) {
    UAPerms perms;
    EXPECT_TRUE(perms.isAllowed("fraRUXA"));
    EXPECT_FALSE(perms.isAllowed("FRARUXA"));
    EXPECT_FALSE(perms.isAllowed("cmdAnything"));
    perms.AddStaticPermission("fraRUXA", false);
    EXPECT_TRUE(perms.isAllowed("fraRUXA"));
}

// Both spellings trim to cmdDup, so the second row clashes with the first. What was taken before
// the clash stays, so cmdDup is allowed, while cmdZ sorts after it and is not reached.
TEST_F(PermsTest, NameStoredTwiceStopsTheLoadAtItsSecondRow) {
    right(" cmdDup", "F"); // rows come ordered by name: " cmdDup", "cmdDup", "cmdZ"
    right("cmdDup", "F");
    right("cmdZ", "F");
    dialogs.answer();
    UAPerms perms;
    const Outcome<ObjectRights> read = ReadFormObjects(Access::Of(TestSession()), "frmTest");
    ASSERT_TRUE(read.isDone());
    // The read itself accepts the two rows. The clash only comes up when they are taken in, and
    // CallShowingError turns that error into a box and returns false.
    EXPECT_FALSE(CallShowingError([&] { perms.TakeFormObjects(read.value()); }));
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_TRUE(perms.isAllowed("cmdDup"));
    EXPECT_FALSE(perms.isAllowed("cmdZ"));
}

// The reads go together in one batch and give what each gives alone; a
// failing one ends only its own.
TEST_F(PermsTest, ReadsRunTogetherAsTheyRunAlone) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    right("a1", "F", "ADM2");
    right("x", QVariant(), "ADM1");
    // The four calls below only queue their reads; nothing is sent before run(). That is why
    // replacing a database function after they are queued still affects the one that uses it.
    ado::Batch batch(cn());
    const auto rights = perms::ObjectRights(batch, "ADM1", "frmTest", "User Admin");
    const auto privileges = perms::UserPrivileges(batch, "ADM2");
    const auto objects = perms::PrivilegeObjects(batch, "Alpha");
    const auto all = perms::AllPrivileges(batch);
    // The new body divides by zero, so the read of Alpha's objects fails while the batch runs and
    // the other three must still deliver.
    db().exec(
        "create or replace function UA2_Perm_GetPrivilegeObject(Privilege varchar) returns table "
        "(ObjectID integer) language sql as 'select 1 / 0'");
    batch.run();
    // a1 is missing because the right is ADM2's, and x is listed with its null right rather than
    // left out.
    const perms::ObjectRightList expected = {{"x", QVariant()}};
    EXPECT_EQ(rights.get(), expected);
    EXPECT_EQ(privileges.get(), QStringList{"Alpha"});
    EXPECT_THROW(objects.get(), qb::RuntimeError);
    EXPECT_EQ(all.get(), perms::AllPrivileges(cn()));
    EXPECT_EQ(perms::ObjectRights(cn(), "ADM1", "frmTest", "User Admin"), expected);
}

// Counts every insert the grant asks for, also the ones that meet an existing row.
void countInserts(qbtest::TestDatabase& db) {
    db.exec("create table test_inserts (ObjectID integer)");
    // A before trigger runs ahead of the conflict check, so an insert that "on conflict do
    // nothing" would drop is recorded as well. Counting the rows of UA2_UserObject would not show
    // a second attempt.
    db.exec("create function test_count_insert() returns trigger language plpgsql as $$ "
            "begin insert into test_inserts values (new.ObjectID); return new; end $$");
    db.exec("create trigger test_count before insert on UA2_UserObject for each row "
            "execute function test_count_insert()");
}

TEST_F(PermsTest, GrantOfTwoPrivilegesSharingAnObjectGrantsItOnceAndCommits) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1', 'shared'])");
    db().exec("select ua2_define_privilege('Beta', 'frmTest', array['b1', 'shared'])");
    // A grant replaces the login's rights within User Admin, so this one must be gone afterwards.
    // It would otherwise make the final count five.
    right("old", "F", "ADM2");
    right("kept", "F", "ADM2", "frmWeb", "Web"); // another application's right stays
    // Installed after the rights above are stored, so the table holds only the inserts of the
    // grant.
    countInserts(db());

    EXPECT_EQ(grant("ADM2", {"Alpha", "Beta"}), GrantEnd::Granted);

    EXPECT_TRUE(dialogs.boxes().empty());
    ado::Recordset shared =
        cn().execute("select count(*) as n from test_inserts t join UA2_Object o using (ObjectID) "
                     "where o.ObjectName = 'shared'");
    EXPECT_EQ(shared["n"].toInt(), 1);
    EXPECT_EQ(perms::UserPrivileges(cn(), "ADM2"), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(rightsOf("ADM2").size(), 4); // a1, shared, b1 and the other application's
}

// The snapshot holds the login's old rights with their letters, so equality at the end shows that
// their removal was undone along with any insert that had succeeded.
TEST_F(PermsTest, FailingInsertRollsTheWholeGrantBack) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1', 'a2', 'a3'])");
    right("old1", "F", "ADM2");
    right("old2", "R", "ADM2");
    const QStringList before = rightsOf("ADM2");
    // Refuses a2 alone, the middle one of three, so the other inserts of the grant are accepted
    // and must be rolled back.
    db().exec(
        "create function test_refuse() returns trigger language plpgsql as $$ "
        "begin if (select ObjectName from UA2_Object where ObjectID = new.ObjectID) = 'a2' then "
        "raise exception 'refused for the test'; end if; return new; end $$");
    db().exec("create trigger test_refuse before insert on UA2_UserObject for each row execute "
              "function test_refuse()");

    dialogs.expect(kGrantFailed);
    EXPECT_EQ(grant("ADM2", {"Alpha"}), GrantEnd::NotGranted);

    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Permission Error");
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKOnly);
    EXPECT_EQ(rightsOf("ADM2"), before);
}

// An empty list of privileges is a valid grant that only removes. The login is passed in lower
// case and still reaches ADM2's rows, while ADM1's right is untouched.
TEST_F(PermsTest, EmptyGrantRemovesEveryRightAndCommits) {
    right("old1", "F", "ADM2");
    right("old2", "I", "ADM2");
    right("mine", "F", "ADM1");
    EXPECT_EQ(grant("adm2", {}), GrantEnd::Granted);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(rightsOf("ADM2").isEmpty());
    EXPECT_EQ(rightsOf("ADM1").size(), 1);
}

TEST_F(PermsTest, GrantBySomeoneWhoIsNotAnAdministratorChangesNothing) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    right("old1", "F", "ADM2");
    const QStringList before = rightsOf("ADM2");
    // NOBODY is not in tblAdministrator, so the removal of the old rights is refused and the grant
    // stops there.
    TestSession().sAdminUser = QStringLiteral("NOBODY");
    dialogs.expect("Cannot drop all the object for the user. Nothing will be updated");
    grant("ADM2", {"Alpha"});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].title, "Permission Error");
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
    EXPECT_EQ(rightsOf("ADM2"), before);
}

TEST_F(PermsTest, GrantWithoutAWriteConnectionSaysSo) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    right("old1", "F", "ADM2");
    const QStringList before = rightsOf("ADM2");
    db().cluster().adminExec("alter database \"" + db().name() + "\" allow_connections false");
    ado::ClosePooledSessions(); // a kept session would still be handed out
    dialogs.expect("Cannot start transaction to change permissions");
    grant("ADM2", {}); // no privilege to read: the write connection is the first one
    // Opened again before the ASSERT below, which would leave the test on failure and the database
    // closed to new sessions.
    db().cluster().adminExec("alter database \"" + db().name() + "\" allow_connections true");
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
    EXPECT_EQ(rightsOf("ADM2"), before);
}

TEST_F(PermsTest, FailedCommitRollsBack) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    right("old1", "F", "ADM2");
    const QStringList before = rightsOf("ADM2");
    db().exec("create function test_refuse_commit() returns trigger language plpgsql as $$ "
              "begin raise exception 'refused at commit'; end $$");
    // A deferred constraint trigger runs at commit. Every insert therefore succeeds and the commit
    // itself fails, which gives NotCommitted instead of NotGranted.
    db().exec("create constraint trigger test_refuse_commit after insert on UA2_UserObject "
              "deferrable initially deferred for each row execute function test_refuse_commit()");
    dialogs.expect("Unable to commit the transaction. Press OK to roll back all changes");
    EXPECT_EQ(grant("ADM2", {"Alpha"}), GrantEnd::NotCommitted);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(dialogs.boxes()[0].style, vbOKOnly);
    EXPECT_EQ(rightsOf("ADM2"), before);
}

TEST_F(PermsTest, UnreadablePrivilegeStopsTheGrant) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    db().exec("select ua2_define_privilege('Beta', 'frmTest', array['b1'])");
    right("old1", "F", "ADM2");
    const QStringList before = rightsOf("ADM2");
    // The objects cannot be read: the grant must not go on with what was read.
    db().exec("alter function UA2_Perm_GetPrivilegeObject(varchar) rename to test_hidden");
    // Queued in the order grant() shows the boxes: first the failed read, whose text is left open
    // here, then the refusal.
    dialogs.answer();
    dialogs.expect(kGrantFailed);
    EXPECT_EQ(grant("ADM2", {"Alpha", "Beta"}), GrantEnd::NotGranted);
    // Neither privilege can be read, yet there is one box for the failure and one for the refusal,
    // not a box for each privilege.
    EXPECT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_EQ(rightsOf("ADM2"), before);
}

// Calls the procedures directly, without GrantPrivileges, so the refusal has to come from the
// database itself.
TEST_F(PermsTest, WriteProceduresRefuseALoginThatIsNoAdministrator) {
    db().exec("select ua2_define_privilege('Alpha', 'frmTest', array['a1'])");
    for (const char* text : {"select UA2_Perm_InsertObjectPermission('NOBODY', 'ADM2', "
                             "(select min(ObjectID) from UA2_Object), 'F')",
                             "select UA2_Perm_RemoveAllObjects('NOBODY', 'ADM2', 'User Admin')"}) {
        try {
            cn().execute(text);
            ADD_FAILURE() << text;
        } catch (const RuntimeError& error) {
            EXPECT_TRUE(error.description().contains("not an administrator")) << text;
        }
    }
}

TEST_F(PermsTest, CatalogueHoldsTheMainWindowButtons) {
    const char* buttons[] = {
        "cmdUser",      "cmdTrade",      "cmdPosition",         "cmdAdd",
        "cmdLogoff",    "cmdWho",        "cmdOffice",           "cmdAddAwayTrade",
        "cmdContacts",  "cmdAdmin",      "cmdAccountMgmt",      "cmdMessage",
        "cmdStockList", "cmdStockSplit", "cmdCorporateActions", "cmdFutures",
        "cmdExecMaint", "cmdServer",     "cmdCommonData",       "cmdWebPermissionManager",
        "Label1"};
    for (const char* button : buttons) {
        // The join drops an object that no privilege holds, so a button needs both a catalogue row
        // and a privilege. One held by several privileges is counted once for each, hence at least
        // 1.
        ado::Recordset rs =
            cn().execute("select count(*) as n from UA2_Object o join UA2_PrivilegeObject p "
                         "using (ObjectID) where o.FormName = 'frmMain' and o.ObjectName = ?",
                         {QString(button)});
        EXPECT_GE(rs["n"].toInt(), 1) << button;
    }
}

} // namespace
