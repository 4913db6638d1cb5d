#include "TradeEntryFixture.h"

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
    int32_t recordManual(TradeRecorder& recorder, const QString& trader = "T1") {
        return recorder.AddNewTrade(100, Currency::parse("12.5"), "XYZ", trader, "ABC", "B", "NONE",
                                    "A", true);
    }
};

TEST_F(RecorderTest, EachDatabaseTypeWritesToItsOwnCatalogue) {
    qbtest::TestDatabase historic("backoffice");
    qbtest::TestSession().sHistoricDB = historic.connectionString();

    TradeRecorder current(Access::Of(qbtest::TestSession()));
    current.Init(TradeRecorder::kCurrentDatabase);
    // A fresh database's first report id is 0, a valid id.
    EXPECT_EQ(recordManual(current), 0);
    EXPECT_EQ(recordManual(current), 1);
    TradeRecorder backOffice(Access::Of(qbtest::TestSession()));
    backOffice.Init(TradeRecorder::kHistoricDatabase);
    EXPECT_EQ(backOffice.AddTrade(-111, 2, 300, Currency::parse("9.75"), "GSCO", "T1", "XYZ", "B",
                                  "AWAY", "R", true, 5, Currency::parse("4.995"), 42),
              0);

    // The manual call's fixed values; the away call passes everything through.
    const QString manual = "T1|ABC|100|12.5|B|NONE|XYZ|A|-999|0|0|0|0|t";
    EXPECT_EQ(executions(), (QStringList{manual, manual}));
    EXPECT_EQ(executions(historic),
              (QStringList{"T1|XYZ|300|9.75|B|AWAY|GSCO|R|-111|2|5|4.995|42|t"}));
    EXPECT_EQ(scalar("select count(*) from tblExecutions where CommitID <> 0 or "
                     "abs(extract(epoch from localtimestamp - ExecTime)) > 600"),
              "0");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RecorderTest, PriceAndCommissionAreStoredToTheTenThousandth) {
    // As binary fractions they were stored as 1234567890123.4568 and
    // 12345678901234.564.
    TradeRecorder recorder(Access::Of(qbtest::TestSession()));
    recorder.Init(TradeRecorder::kCurrentDatabase);
    EXPECT_EQ(recorder.AddTrade(-111, 2, 300, Currency::parse("1234567890123.4567"), "GSCO", "T1",
                                "XYZ", "B", "AWAY", "R", true, 5,
                                Currency::parse("12345678901234.565"), 42),
              0);
    EXPECT_EQ(executions(), (QStringList{"T1|XYZ|300|1234567890123.4567|B|AWAY|GSCO|R|-111|2|5|"
                                         "12345678901234.565|42|t"}));
}

TEST_F(RecorderTest, AnUnreachableDatabaseIsNotReadyAndEveryRecordFailsSilently) {
    // A port where nothing listens; the connection string is never shown.
    for (int16_t type : {TradeRecorder::kCurrentDatabase, int16_t(7)}) {
        qbtest::TestSession().sProductionDB =
            "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;User Id=u;"
            "Password=secret;";
        TradeRecorder recorder(Access::Of(qbtest::TestSession()));
        recorder.Init(type);
        EXPECT_FALSE(recorder.ready());
        EXPECT_EQ(TradeRecorder::ConnectFailedText(), "Can not open DB connection to add trades");
        EXPECT_EQ(recordManual(recorder), -1);
        EXPECT_EQ(recorder.AddTrade(-111, 2, 1, Currency::parse("1"), "B", "T1", "S", "B", "AWAY",
                                    "R", true, 0, Currency(), 0),
                  -1);
        EXPECT_EQ(recorder.failureText(), "") << type;
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RecorderTest, FailuresGiveTheTwoLineTextAndNothingRecorded) {
    TradeRecorder recorder(Access::Of(qbtest::TestSession()));
    recorder.Init(TradeRecorder::kCurrentDatabase);

    // An id wider than the trader boxes is refused whole, never cut.
    EXPECT_EQ(recordManual(recorder, "T1234567X"), -1);
    EXPECT_TRUE(recorder.failureText().startsWith("can not add new trade\r\n"));
    // So is an over-wide market maker id.
    EXPECT_EQ(recorder.AddNewTrade(1, Currency::parse("1"), "TOOLONG", "T1", "ABC", "B", "NONE",
                                   "A", false),
              -1);
    EXPECT_TRUE(executions().isEmpty());

    replaceProcedure("raise exception 'executions are closed';");
    EXPECT_EQ(recordManual(recorder), -1);
    EXPECT_TRUE(recorder.failureText().startsWith("can not add new trade\r\n"));
    EXPECT_TRUE(recorder.failureText().contains("executions are closed"));

    // A report id left null fails the call; 0 is a valid one.
    replaceProcedure("return_value := 0; rptid := null;");
    EXPECT_EQ(recordManual(recorder), -1);
    EXPECT_EQ(recorder.failureText(), "can not add new trade\r\nInvalid use of Null");
    replaceProcedure("return_value := 5; rptid := 0;");
    EXPECT_EQ(recordManual(recorder), 0);
    EXPECT_EQ(recorder.failureText(), "");
    EXPECT_TRUE(dialogs.boxes().empty());
}
