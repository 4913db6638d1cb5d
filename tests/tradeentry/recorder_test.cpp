// The recorder of entered trades, driven through the operations the windows
// run: the recorder opened, then each trade recorded with its audit record.
#include "TradeEntryFixture.h"

#include "qb/TradeEntryOperations.h"
#include "qb/TradeRecorder.h"

using namespace qb;

class RecorderTest : public TradeEntryTest {
protected:
    // Replaces the procedure by one with the same parameters and `body`.
    void replaceProcedure(const QString& body) {
        db().exec("drop function sp_report_execution_UA");
        db().exec("create function sp_report_execution_UA(a integer, b integer, c integer, "
                  "d integer, e qb_money, f varchar, g varchar, h varchar, i varchar, "
                  "j varchar, k varchar, l varchar, m boolean, n integer, o qb_money, "
                  "p integer, out return_value integer, out rptid integer) "
                  "language plpgsql as $$ begin " +
                  body + " end $$");
    }
    static Access access() { return Access::Of(qbtest::TestSession()); }
    // The recorder the windows open, on the current database.
    static std::shared_ptr<TradeRecorder> opened() {
        const Outcome<std::shared_ptr<TradeRecorder>> recorder = OpenTradeRecorder(access());
        EXPECT_TRUE(recorder.isDone());
        return recorder.value();
    }
    // The values of a trade entered by hand, as the manual window records them.
    static TradeRecorder::Values manual(const QString& trader = "T1", const QString& mmid = "XYZ") {
        return {-999, 0,  100, Currency::parse("12.5"), mmid, trader, "ABC", "B", "NONE", "A", true,
                0,    {}, 0};
    }
    static TradeRecorder::Values away(Currency price = Currency::parse("9.75"),
                                      Currency commission = Currency::parse("4.995")) {
        return {-111, 2,      300, price, "GSCO", "T1",       "XYZ",
                "B",  "AWAY", "R", true,  5,      commission, 42};
    }
    static Outcome<TradeRecorded> record(const std::shared_ptr<TradeRecorder>& recorder,
                                         const TradeRecorder::Values& values) {
        return RecordTradeAudited(access(), recorder, values, "Added trade: " + values.trader);
    }
    static int32_t rptid(const Outcome<TradeRecorded>& recorded) {
        EXPECT_TRUE(recorded.isDone());
        return recorded.isDone() ? recorded.value().rptid : -2;
    }
    QString auditTrail() {
        return scalar("select coalesce(string_agg(auditCode || ' ' || auditDetails, '; ' "
                      "order by auditID), '') from tblAudit");
    }
};

TEST_F(RecorderTest, EachDatabaseTypeWritesToItsOwnCatalogue) {
    qbtest::TestDatabase historic("backoffice");
    qbtest::TestSession().sHistoricDB = historic.connectionString();

    const std::shared_ptr<TradeRecorder> current = opened();
    ASSERT_TRUE(current->ready());
    // A fresh database's first report id is 0, a valid id.
    EXPECT_EQ(rptid(record(current, manual())), 0);
    EXPECT_EQ(rptid(record(current, manual())), 1);
    auto backOffice = std::make_shared<TradeRecorder>(access());
    backOffice->Init(TradeRecorder::kHistoricDatabase);
    EXPECT_EQ(rptid(record(backOffice, away())), 0);

    // The manual window's fixed values; the away values pass through whole.
    const QString manualLine = "T1|ABC|100|12.5|B|NONE|XYZ|A|-999|0|0|0|0|t";
    EXPECT_EQ(executions(), (QStringList{manualLine, manualLine}));
    EXPECT_EQ(executions(historic),
              (QStringList{"T1|XYZ|300|9.75|B|AWAY|GSCO|R|-111|2|5|4.995|42|t"}));
    EXPECT_EQ(scalar("select count(*) from tblExecutions where CommitID <> 0 or "
                     "abs(extract(epoch from localtimestamp - ExecTime)) > 600"),
              "0");
    // Each recorded trade has its audit record, on the current database.
    EXPECT_EQ(auditTrail(), "4 Added trade: T1; 4 Added trade: T1; 4 Added trade: T1");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RecorderTest, PriceAndCommissionAreStoredToTheTenThousandth) {
    // As binary fractions they were stored as 1234567890123.4568 and
    // 12345678901234.564.
    EXPECT_EQ(rptid(record(opened(), away(Currency::parse("1234567890123.4567"),
                                          Currency::parse("12345678901234.565")))),
              0);
    EXPECT_EQ(executions(), (QStringList{"T1|XYZ|300|1234567890123.4567|B|AWAY|GSCO|R|-111|2|5|"
                                         "12345678901234.565|42|t"}));
}

TEST_F(RecorderTest, AnUnreachableDatabaseIsNotReadyAndEveryRecordFailsSilently) {
    // A port where nothing listens; the connection string is never shown.
    qbtest::TestSession().sProductionDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;User Id=u;"
        "Password=secret;";
    auto unknownType = std::make_shared<TradeRecorder>(access());
    unknownType->Init(int16_t(7));
    for (const std::shared_ptr<TradeRecorder>& recorder : {opened(), unknownType}) {
        EXPECT_FALSE(recorder->ready());
        for (const TradeRecorder::Values& values : {manual(), away()}) {
            const Outcome<TradeRecorded> recorded = record(recorder, values);
            EXPECT_EQ(rptid(recorded), -1);
            EXPECT_EQ(recorded.value().failureText, "");
            EXPECT_TRUE(recorded.failedParts().empty()); // no audit record was tried
        }
    }
    EXPECT_EQ(TradeRecorder::ConnectFailedText(), "Can not open DB connection to add trades");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RecorderTest, FailuresGiveTheTwoLineTextAndNothingRecordedOrAudited) {
    const std::shared_ptr<TradeRecorder> recorder = opened();
    const auto failureText = [](const Outcome<TradeRecorded>& recorded) {
        return recorded.isDone() ? recorded.value().failureText : QString("(not done)");
    };

    // An id wider than the trader boxes is refused whole, never cut; so is
    // an over-wide market maker id.
    for (const TradeRecorder::Values& values : {manual("T1234567X"), manual("T1", "TOOLONG")}) {
        const Outcome<TradeRecorded> recorded = record(recorder, values);
        EXPECT_EQ(rptid(recorded), -1);
        EXPECT_TRUE(failureText(recorded).startsWith("can not add new trade\r\n"));
    }
    EXPECT_TRUE(executions().isEmpty());

    replaceProcedure("raise exception 'executions are closed';");
    Outcome<TradeRecorded> recorded = record(recorder, manual());
    EXPECT_EQ(rptid(recorded), -1);
    EXPECT_TRUE(failureText(recorded).startsWith("can not add new trade\r\n"));
    EXPECT_TRUE(failureText(recorded).contains("executions are closed"));

    // A report id left null fails the call; 0 is a valid one.
    replaceProcedure("return_value := 0; rptid := null;");
    recorded = record(recorder, manual());
    EXPECT_EQ(rptid(recorded), -1);
    EXPECT_EQ(failureText(recorded), "can not add new trade\r\nInvalid use of Null");
    EXPECT_EQ(auditTrail(), "");

    replaceProcedure("return_value := 5; rptid := 0;");
    recorded = record(recorder, manual());
    EXPECT_EQ(rptid(recorded), 0);
    EXPECT_EQ(failureText(recorded), "");
    EXPECT_TRUE(recorded.failedParts().empty());
    EXPECT_EQ(auditTrail(), "4 Added trade: T1");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RecorderTest, AFailedAuditRecordIsTheOneFailedPartAndTheTradeStaysRecorded) {
    db().exec("create function test_refuse() returns trigger language plpgsql as $$ "
              "begin raise exception 'the audit log is full'; end $$");
    db().exec("create trigger test_refuse before insert on tblAudit for each row "
              "execute function test_refuse()");
    const Outcome<TradeRecorded> recorded = record(opened(), manual());
    EXPECT_EQ(rptid(recorded), 0);
    ASSERT_EQ(recorded.failedParts().size(), 1);
    EXPECT_TRUE(recorded.failedParts().first().description.contains("the audit log is full"));
    EXPECT_EQ(executions(), QStringList{"T1|ABC|100|12.5|B|NONE|XYZ|A|-999|0|0|0|0|t"});
    EXPECT_TRUE(dialogs.boxes().empty());
}

// The recorder's session acts for the administrator who logged in: the
// database sees him as the trade is written.
TEST_F(RecorderTest, TheTradeIsWrittenOnASessionActingForTheLoggedInAdministrator) {
    db().exec("create table ActingSeen (adminUser varchar(15))");
    db().exec("create function test_acting_seen() returns integer language plpgsql "
              "security definer set search_path = public as $$ begin "
              "insert into ActingSeen select ua_acting_admin(2); return 5; end $$");
    replaceProcedure("return_value := 0; rptid := test_acting_seen();");
    actAs("ADMIN");
    EXPECT_EQ(rptid(record(opened(), manual())), 5);
    EXPECT_EQ(scalar("select string_agg(coalesce(adminUser, '(no one)'), ',') from ActingSeen"),
              "ADMIN");
}
