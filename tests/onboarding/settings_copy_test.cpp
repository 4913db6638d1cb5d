// The activity log, the category loader and the judged copy calls that
// trader creation and the settings copy share.
#include "CreationFixture.h"
#include "qb/SettingsCopy.h"
#include "qbtest/TestSession.h"

#include <QPlainTextEdit>

using namespace qb;

namespace {
// The session the windows and calls under test work for.
Session& session() {
    return qbtest::TestSession();
}
} // namespace

using SettingsCopyTest = CoreDbTest;

// A stub takes the procedure's place on each pass, so return value and warning can be set apart
// from each other. The call counts as done only when it returns 0 or 1 and leaves no provider
// message: 2 and -1 fail on the value alone, while 0 with "careful" fails on the warning alone.
TEST_F(SettingsCopyTest, ACallIsJudgedByItsOwnErrorsAndItsReturnValue) {
    struct Case {
        int returned;
        const char* warning;
        bool done;
    };
    const Case cases[] = {
        {0, "", true}, {1, "", true}, {2, "", false}, {-1, "", false}, {0, "careful", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returned);
        SCOPED_TRACE(c.warning);
        StubProcedure(db(), "usp_AdminCommissionDuplicate", "a varchar(8), b varchar(8)",
                      c.returned, c.warning);
        // An error an earlier operation left on the connection does not count.
        EXPECT_THROW(session().cnCurrent.execute("select no_such_column from tblUser"),
                     RuntimeError);
        // Guards the premise: without an old error in the list, the pass could not show that the
        // call ignores it.
        ASSERT_FALSE(session().cnCurrent.errors().isEmpty());
        const CallOutcome outcome = AdminCommissionDuplicate(session().cnCurrent, "BOB", "ALICE");
        EXPECT_EQ(outcome.done, c.done);
        // The first character is zero only for an empty text, so a provider failure is expected
        // just for the row that warns.
        EXPECT_EQ(outcome.providerFailure, *c.warning != 0);
        if (!outcome.providerFailure) {
            // The return value is compared only where the provider reported nothing; after a
            // warning the test makes no demand on it.
            EXPECT_EQ(outcome.returnValue, c.returned);
        }
        // A failed commission copy leaves no error behind; a rebate copy keeps its.
        EXPECT_TRUE(session().cnCurrent.errors().isEmpty());
    }
    StubProcedure(db(), "upload.usp_AdminRebateDuplicate", "a varchar(8), b varchar(8)", 0,
                  "careful");
    EXPECT_FALSE(AdminRebateDuplicate(session().cnCurrent, "BOB", "ALICE").done);
    EXPECT_EQ(session().cnCurrent.errors().size(), 1);
}

TEST_F(SettingsCopyTest, ARaisedErrorOrACategoryThatIsNoNumberFailsTheCall) {
    db().exec("insert into tblUser (TraderID) values ('ALICE'), ('BOB')");
    db().exec("insert into tblQBCategory values (4, 'Hotkeys')");
    // The blanks around the 4 must not matter: the text still names category 4, inserted above.
    EXPECT_TRUE(CopyQBTargetKey(session().cnCurrent, "ALICE", "BOB", " 4 ").done);
    const CallOutcome noNumber = CopyQBTargetKey(session().cnCurrent, "ALICE", "BOB", "four");
    EXPECT_FALSE(noNumber.done);
    EXPECT_TRUE(noNumber.providerFailure);
    ASSERT_TRUE(noNumber.error.has_value());
    // 13 is the classic Type mismatch number, raised because "four" cannot be turned into a
    // category number.
    EXPECT_EQ(noNumber.error->number(), 13);
    // Over-long ids are refused by the data layer before the call.
    EXPECT_FALSE(AdminRebateDuplicate(session().cnCurrent, "BOB", "NINECHARS").done);
    // With the function gone the server itself raises the error. The call must turn it into an
    // outcome rather than let it escape as an exception.
    db().exec("drop function usp_AdminCommissionDuplicate");
    const CallOutcome missing = AdminCommissionDuplicate(session().cnCurrent, "BOB", "ALICE");
    EXPECT_FALSE(missing.done);
    EXPECT_TRUE(missing.providerFailure);
    EXPECT_TRUE(session().cnCurrent.errors().isEmpty());
    EXPECT_EQ(currentError().number(), 0); // nothing is left pending
}

TEST_F(SettingsCopyTest, TheCategoriesAreReadTrimmedInTheProceduresOrder) {
    // Category 7 goes in before 3 and carries blanks on both sides, so neither insertion order nor
    // untrimmed text could pass the checks below.
    db().exec("insert into tblQBCategory values (7, '  Alerts '), (3, 'Hotkeys')");
    const QList<QBCategory> categories = LoadQBCategories(session().cnBackup);
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0].description, "Hotkeys");
    EXPECT_EQ(categories[0].id, "3");
    EXPECT_EQ(categories[1].description, "Alerts");
    db().exec("drop function usp_GetQBCategoryNames");
    EXPECT_THROW(LoadQBCategories(session().cnBackup), RuntimeError);
}

TEST_F(SettingsCopyTest, TheLogKeepsEveryRunAndEndsAFailedOneWithItsSentence) {
    QPlainTextEdit log;
    StartStep(&log, "Setting up QB settings for ALICE...");
    EndStep(&log, true);
    dialogs.expect("Operation was completed successfully. Please refer to activity log for more "
                   "information.");
    // The hourglass is set first so that the check for vbDefault shows the end of the run putting
    // the pointer back.
    SetMousePointer(vbHourglass);
    EndRunCompleted(&log);
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(dialogs.boxes().back().style, vbOKOnly);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);

    // The same log is used again without clearing it, so the text compared at the end must hold
    // both runs in order.
    StartStep(&log, "Setting up admin rebates for  BOB...");
    EndStep(&log, false);
    dialogs.expect("Unable to complete the operation. Please refer to activity log for more "
                   "information");
    SetMousePointer(vbHourglass);
    EndRunFailed(&log);
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_EQ(dialogs.boxes().back().style, vbCritical);
    EXPECT_EQ(dialogs.boxes().back().title, "Operation Failed");
    EXPECT_EQ(log.toPlainText(), "\nSetting up QB settings for ALICE...done\n"
                                 "Operation completed\n"
                                 "Setting up admin rebates for  BOB...FAILED\n"
                                 "Unable to complete the operation.\n");
    // The cursor stands behind the last character, so the end of the log is its current position.
    EXPECT_EQ(log.textCursor().position(), log.toPlainText().size());
}
