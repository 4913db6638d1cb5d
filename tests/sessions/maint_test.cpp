/*
 * Runs the executor checks from the maintenance window and compares the report box, character for
 * character, with what each check should write. Some tests replace a check's database function by
 * one that fails or returns Null, to see which part of the report survives. The last test uses
 * ExecutorMaint, the class that runs the checks, without a window.
 */
#include "SessionsFixture.h"
#include "qb/Async.h"
#include "qb/ExecutorMaint.h"
#include "qb/StopAtBox.h"
#include "qb/frmMaint.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

using namespace qb;

namespace {
// Follows the name of a check in its heading line.
const QString kDashes = QString(40, u'-');

class Maint : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // ex1 serves both T1 and T2 and so counts 2 in the balance. The third host is longer than
        // its column, and the range without a LastUsed brings a Null into the report.
        db().exec(R"(
            insert into tblUserServers (TraderID, ServerCode, Host) values
                ('T1', 'EXL', 'ex1'), ('T2', 'EXR', 'ex1'),
                ('T3', 'EXL', 'an-executor-name-longer-than-twenty');
            insert into tblTicketIDRange (Executor, RangeStart, RangeEnd, LastUsed) values
                ('ex1', 100, 199, null), ('ex2', 150, 299, 160);
        )");
    }
    frmMaint& window() {
        if (!window_) {
            window_ = std::make_unique<frmMaint>(qbtest::TestSession());
            window_->show();
        }
        return *window_;
    }
    // Options 1 to 5 each run one check; 6 is "View All", which runs those five in turn.
    void run(int option) {
        click(window().OptExec[static_cast<size_t>(option)]);
        click(window().cmdExecute);
    }
    // The text box gives its line breaks as "\n" while the expected reports are written with
    // "\r\n"; shown() turns the latter into the former.
    QString report() { return window().rtbRes->toPlainText(); }
    // The report as the box shows it.
    static QString shown(QString text) { return text.replace("\r\n", "\n"); }
    std::unique_ptr<frmMaint> window_;
};
} // namespace

TEST_F(Maint, EachCheckInItsColumns) {
    run(1);
    // A short name is padded to the width of its column. A longer one is not cut, and its count
    // follows without a blank: "...twenty1".
    EXPECT_EQ(report(), shown("BalanceExecutor" + kDashes + "\r\n" + "ex1                 2\r\n" +
                              "an-executor-name-longer-than-twenty1\r\n\r\n"));
    run(4); // NULL written as Null, padded like any value
    EXPECT_EQ(report(), shown("IDRanges" + kDashes + "\r\n" +
                              "ex1               100               199               Null\r\n" +
                              "ex2               150               299               160\r\n\r\n"));
    run(2); // no rows: the empty line only
    EXPECT_EQ(report(), "\n");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(Maint, ANullWhereNoneIsAllowedKeepsThePreviousReport) {
    // The balance by user now returns a row whose executor is Null, which that check does not
    // accept. The training module row gives check 5 something to report first, and there Null is
    // written out as a value.
    db().exec(R"(
        create or replace function UA_CheckLoadBalanceByUser()
        returns table ("TraderID" qb_id, "Executor" varchar, "Sessions" integer)
        language sql as $$ select 'T1'::qb_id, null::varchar, 1 $$;
        insert into tblTrainingModule (TraderID, Module) values ('T2', 'OPT');
    )");
    run(5);
    const QString before = report();
    EXPECT_EQ(before, shown("TrainingModules" + kDashes + "\r\n" +
                            "T2        OPT    Null              Null\r\n\r\n"));
    dialogs.expect("error in frmMaint\r\nInvalid use of Null");
    run(3);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    EXPECT_EQ(report(), before);
}

TEST_F(Maint, ViewAllReportsTheOtherChecksWhenOneFails) {
    db().exec(R"(
        create or replace function UA_CheckLastExecutorInsert()
        returns table ("Executor" varchar, "LastInsert" timestamp)
        language plpgsql as $$ begin raise exception 'executor table is gone'; end $$;
    )");
    // One failing check brings up two boxes: the database error, then the error from going on
    // without a result.
    dialogs.answer().answer();
    run(6);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("error to check last executor insert\r\n"));
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("executor table is gone"));
    EXPECT_EQ(dialogs.boxes()[1].text,
              "error in frmMaint\r\nObject variable or With block variable not set");
    // A check without rows still adds an empty line, but the failed one adds nothing: IDRanges is
    // preceded by a single empty line, that of BalanceByUser.
    const QString all = shown("BalanceExecutor" + kDashes + "\r\n" + "ex1                 2\r\n" +
                              "an-executor-name-longer-than-twenty1\r\n\r\n" +
                              // BalanceByUser: no logged-on session has an executor
                              "\r\n" + "IDRanges" + kDashes + "\r\n" +
                              "ex1               100               199               Null\r\n" +
                              "ex2               150               299               160\r\n\r\n" +
                              "\r\n"); // TrainingModules: none
    EXPECT_EQ(report(), all);
    // The choice stays "View All": GO runs the five again.
    EXPECT_TRUE(window().OptExec[6]->isChecked());
    EXPECT_TRUE(window().OptExec[1]->isEnabled());
    // The function still fails, so the second run needs two answers as well.
    dialogs.answer().answer();
    window().rtbRes->clear();
    click(window().cmdExecute);
    EXPECT_EQ(report(), all);
}

// Exit names "View All" while it runs; its Stop, given at the second
// check's box, leaves the checks after it unrun and the window free.
TEST_F(Maint, ExitsStopLeavesTheChecksNotYetRun) {
    db().exec(R"(
        create or replace function UA_CheckLastExecutorInsert()
        returns table ("Executor" varchar, "LastInsert" timestamp)
        language plpgsql as $$ begin raise exception 'executor table is gone'; end $$;
    )");
    // Set up before the run, as it has to act while the box with this text is up; it also keeps
    // the names of the work running at that moment.
    test::StopAtBox stop(dialogs, "error to check last executor insert");
    dialogs.answer().answer();
    run(6);
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(stop.named(), QStringList{"The executor checks"});
    EXPECT_TRUE(async::Unfinished().isEmpty());
    // What the first check wrote before the stop stays in the report; nothing of the checks after
    // the second is added.
    EXPECT_EQ(report(), shown("BalanceExecutor" + kDashes + "\r\n" + "ex1                 2\r\n" +
                              "an-executor-name-longer-than-twenty1\r\n\r\n"));
    EXPECT_TRUE(window().cmdExecute->isEnabled());
    EXPECT_TRUE(window().OptExec[6]->isEnabled());
}

TEST_F(Maint, NothingChosenOrNoDatabase) {
    // The marker text shows whether a run has touched the report: neither GO without a choice nor
    // a failed connection may clear it.
    window().rtbRes->setPlainText("kept");
    click(window().cmdExecute);
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(report(), "kept");
    EXPECT_FALSE(window().cmdStartStopJob->isEnabled());

    // Nothing is expected to answer at this address, so opening the connection fails. The box must
    // report that without showing the password from the connection string.
    qbtest::TestSession().sReplicationDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=Marrowvale;"
        "User Id=nobody;Password=secret-pw;";
    dialogs.expect("Can not open DB connection for ex. maintenance ");
    run(1);
    EXPECT_EQ(report(), "kept");
    EXPECT_FALSE(dialogs.boxes().back().text.contains("secret-pw"));
}

TEST_F(Maint, InitOfAnUnknownDatabaseFailsAndLeavesTheChecksSilent) {
    ExecutorMaint maint(Access::Of(qbtest::TestSession()));
    // 9 is no database the class knows. A check after the failed Init gives no result and no
    // failure text, and the same object works normally once Init succeeds.
    EXPECT_FALSE(maint.Init(9));
    EXPECT_FALSE(maint.RunCheck(0).has_value());
    EXPECT_TRUE(maint.checkFailure().isEmpty());
    EXPECT_TRUE(maint.Init(ExecutorMaint::Backup));
    EXPECT_TRUE(maint.RunCheck(3).has_value());
    EXPECT_TRUE(dialogs.boxes().empty());
}
