/*
 * Runs the ado layer against a real PostgreSQL test database and checks what callers see:
 * converted values, output parameters, result sets, row counts and errors. Most tests prepare
 * tables or functions through db(), act through cn() or a Command on it, then read the Recordset
 * or the connection's error list. Failures are caught with failure(), which hands back the thrown
 * error for its number, while errors() holds the provider's view with the SQLSTATE. That list
 * outlives successful statements, so the order of calls within a test matters. Several tests share
 * the procedure qb_test_Convention, which returns a value, outputs and two result sets.
 */
#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/TestDatabase.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

using namespace ado;

namespace {
// A numeric of up to 4 decimals reads as this exact amount.
QVariant Amount(const char* text) {
    return QVariant::fromValue(qb::Currency::parse(text));
}
} // namespace

namespace {

class Ado : public qbtest::DatabaseTest {};

// Returns the first column of the first row. count(*) is a bigint on the server, and toInt raises
// Overflow for a value beyond the int range, so this suits small test tables only.
long count(Connection& cn, const QString& sql, const QVariantList& values = {}) {
    Recordset rs = cn.execute(sql, values);
    return rs.field(0).toInt();
}

} // namespace

// Sends one value of each type through a function that hands its arguments straight back, first
// with values and then with nulls, and afterwards sends typed values through an insert with
// markers. What is read back shows the conversion on the way in as well as the one on the way out.
TEST_F(Ado, EveryParameterTypeRoundTripsThroughAProcedureAndAText) {
    db().exec(R"(create function qb_t_echo(
        p_varchar varchar(10), p_char char(3), p_int integer, p_small smallint, p_tiny smallint,
        p_bool boolean, p_double double precision, p_single real, p_numeric numeric(16, 2),
        p_stamp timestamp, p_date timestamp, p_money qb_money)
      returns table (v_varchar varchar(10), v_char char(3), v_int integer, v_small smallint,
        v_tiny smallint, v_bool boolean, v_double double precision, v_single real,
        v_numeric numeric(16, 2), v_stamp timestamp, v_date timestamp, v_money qb_money)
      language sql as $$ select p_varchar, p_char, p_int, p_small, p_tiny, p_bool, p_double,
        p_single, p_numeric, p_stamp, p_date, p_money $$)");

    // in is the value handed to the parameter and out the one expected back. fieldType is what the
    // result column reports, which may differ from the type sent: adTinyInt comes back as
    // adSmallInt and adCurrency as adNumeric, since the column's server type decides.
    struct Case {
        const char* name;
        DataTypeEnum type;
        long size;
        QVariant in;
        QVariant out;
        DataTypeEnum fieldType;
    };
    const QDateTime stamp(QDate(2026, 3, 1), QTime(9, 30, 15, 250));
    // Several rows sit on a rounding edge. 16777217 is 2^24 + 1, which a single cannot hold, so
    // 16777216 returns. 1.005 at scale 2 becomes 1.01, although the nearest double lies just below
    // 1.005. The money text -1234.56789 is rounded to four decimals, -1234.5679.
    const std::vector<Case> cases = {
        {"v_varchar", adVarChar, 10, QString("Zoë 'x'"), QString("Zoë 'x'"), adVarChar},
        {"v_char", adChar, 3, QString("AB"), QString("AB"), adChar},
        {"v_int", adInteger, 0, QString("2,147,483,647"), 2147483647, adInteger},
        {"v_small", adSmallInt, 0, -32768, -32768, adSmallInt},
        {"v_tiny", adTinyInt, 0, 255, 255, adSmallInt},
        {"v_bool", adBoolean, 0, true, true, adBoolean},
        {"v_double", adDouble, 0, 0.1, 0.1, adDouble},
        {"v_single", adSingle, 0, 16777217.0, 16777216.0f, adSingle},
        {"v_numeric", adNumeric, 0, 1.005, Amount("1.01"), adNumeric},
        {"v_stamp", adDBTimeStamp, 0, stamp, stamp, adDBTimeStamp},
        {"v_date", adDate, 0, QString("03/01/2026"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
         adDBTimeStamp},
        {"v_money", adCurrency, 0, QString("-1234.56789"), Amount("-1234.5679"), adNumeric},
    };

    for (bool nulls : {false, true}) {
        Command cmd(cn());
        cmd.setCommandText("QB_T_Echo");
        cmd.setCommandType(adCmdStoredProc);
        // The procedure's own arguments are matched by position here, so the loop must append them
        // in the order of the function's signature. The return value takes no argument place.
        cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
        for (const Case& c : cases) {
            Parameter p = cmd.addParameter(QString("@") + c.name, c.type, adParamInput, c.size,
                                           nulls ? QVariant() : c.in);
            // Scale 2 belongs to the parameter, not to the value; it is what makes 1.005 arrive as
            // 1.01.
            if (c.type == adNumeric) {
                p.setPrecision(16);
                p.setNumericScale(2);
            }
        }
        Recordset rs = cmd.execute();
        ASSERT_FALSE(rs.eof());
        EXPECT_EQ(cmd.returnValue().toInt(), 0) << "rows only: the return value is 0";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The name is looked up in upper case although the column was created in lower case,
            // so each pass also checks that field names ignore case.
            Field f = rs.field(QString(c.name).toUpper());
            EXPECT_EQ(f.type(), c.fieldType);
            if (nulls)
                EXPECT_TRUE(f.isNull());
            else
                EXPECT_EQ(f.value(), c.out);
        }
    }

    // The same values through a text with markers (typed values) into a table.
    db().exec("create table qb_t_types (v_int integer, v_bool boolean, v_num numeric(16,2),"
              " v_stamp timestamp, v_text varchar(10))");
    // A text with markers takes its parameters in the order they were added; the names @i to @t
    // appear nowhere in the statement.
    Command ins(cn());
    ins.setCommandText("insert into qb_t_types values (?, ?, ?, ?, ?)");
    ins.addParameter("@i", adInteger, adParamInput, 0, 2.5); // half to even: 2
    ins.addParameter("@b", adBoolean, adParamInput, 0, QString("True"));
    Parameter num = ins.addParameter("@n", adNumeric, adParamInput, 0, QString("12.345"));
    num.setPrecision(16);
    num.setNumericScale(2);
    // The date text is read month first and with its PM, so 9:30:00 PM has to come back as 21:30
    // on 1 March.
    ins.addParameter("@d", adDBTimeStamp, adParamInput, 0, QString("3/1/2026 9:30:00 PM"));
    ins.addParameter("@t", adVarChar, adParamInput, 10, QVariant());
    long affected = 0;
    // An insert yields no rows to read; the count still arrives through the pointer.
    ins.execute(&affected, adExecuteNoRecords);
    EXPECT_EQ(affected, 1);
    Recordset rs = cn().execute("select * from qb_t_types");
    EXPECT_EQ(rs["v_int"].value(), 2);
    EXPECT_EQ(rs["v_bool"].value(), true);
    EXPECT_EQ(rs["v_num"].value(), Amount("12.35"));
    EXPECT_EQ(rs["v_stamp"].toDateTime(), QDateTime(QDate(2026, 3, 1), QTime(21, 30)));
    EXPECT_TRUE(rs["v_text"].isNull());
}

// Each value is one step too long, out of range or not readable as its type. The call must fail
// with the matching number and SQLSTATE rather than shorten or wrap the value: "abcdef" does not
// become "abcde" in a varchar of 5, and 256 does not become 0 in a tinyint.
TEST_F(Ado, ValuesThatDoNotFitTheirTypeAreRefused) {
    struct Case {
        DataTypeEnum type;
        long size;
        QVariant value;
        int32_t number;
        const char* sqlState;
    };
    const std::vector<Case> cases = {
        {adVarChar, 5, QString("abcdef"), err::DataOverflow, "22001"},
        {adChar, 2, QString("abc"), err::DataOverflow, "22001"},
        {adTinyInt, 0, 256, err::DataOverflow, "22003"},
        {adSmallInt, 0, 40000, err::DataOverflow, "22003"},
        {adInteger, 0, QString("12abc"), err::CantConvertValue, "22018"},
        {adDBTimeStamp, 0, QString("31/31/2026"), err::CantConvertValue, "22007"},
        {adVarChar, 10, QString::fromUtf8("a\0b", 3), err::CantConvertValue, "22021"},
    };
    db().exec("create table qb_t_sink (v text)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        Command cmd(cn());
        // The target column is plain text and the marker is cast to text, so the table would
        // accept any of these lengths and ranges. The refusal therefore comes from the parameter's
        // declared type and size.
        cmd.setCommandText("insert into qb_t_sink values (?::text)");
        cmd.addParameter("@v", c.type, adParamInput, c.size, c.value);
        const auto e = failure([&] { cmd.execute(); });
        EXPECT_EQ(e.number(), c.number);
        // Still one entry on every pass: a new failure replaces the previous one's errors instead
        // of adding to them.
        ASSERT_EQ(cn().errors().size(), 1);
        EXPECT_EQ(cn().errors()[0].sqlState, c.sqlState);
    }
    EXPECT_EQ(count(cn(), "select count(*) from qb_t_sink"), 0) << "nothing was cut and stored";
}

// Follows one procedure call through all it gives back: return value, in-out and output
// parameters, the affected count, and two result sets taken one after the other. The same Command
// is then run again with changed values, and a second one binds by name.
TEST_F(Ado, ProcedureConventionGivesReturnValueOutputsRowsAffectedAndTwoResultSets) {
    db().exec("insert into CommonData values ('ConfigServers', '127.0.0.2|127.0.0.3')");
    Command cmd(cn());
    cmd.setCommandText("dbo.QB_TEST_CONVENTION");
    cmd.setCommandType(adCmdStoredProc);
    cmd.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
    Parameter key = cmd.addParameter("@Key", adVarChar, adParamInput, 30, "configservers  ");
    Parameter factor = cmd.addParameter("@Factor", adInteger, adParamInput, 0, 2);
    // An in-out parameter sends 5 and is overwritten by the call with 6, so the same Parameter
    // object is read afterwards.
    Parameter counter = cmd.addParameter("@Counter", adInteger, adParamInputOutput, 0, 5);
    Parameter total = cmd.addParameter("@Total", adDouble, adParamOutput);

    long affected = 0;
    Recordset rs = cmd.execute(&affected);
    EXPECT_EQ(cmd.returnValue(), 0);
    EXPECT_EQ(counter.value(), 6);
    EXPECT_EQ(total.value(), 2.5);
    EXPECT_EQ(affected, 1);
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs["userkey"].text(), "ConfigServers") << "ids match ignoring case and blanks";
    EXPECT_EQ(rs.field(0).name(), "UserKey");

    // Moving on closes the recordset it is called on and returns the next one. Anything needed
    // from the first set must be read before this line. After the last set a closed recordset
    // comes back, not an error.
    Recordset second = rs.nextRecordset();
    EXPECT_FALSE(rs.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_EQ(second.recordCount(), 3);
    second.moveLast();
    // The last of three rows holds 3 times the factor: 3 * 2 = 6 here, and 9 further down with a
    // factor of 3.
    EXPECT_EQ(second["Product"].toInt(), 6);
    EXPECT_FALSE(second.nextRecordset().isOpen());

    // Columns decided by the arguments; an absent key gives return value 1.
    key.setValue("nothing");
    factor.setValue(0);
    // The Command is reused as it stands; the changed parameters are sent again and the outputs,
    // return value and count are refilled.
    rs = cmd.execute(&affected);
    EXPECT_EQ(cmd.returnValue(), 1);
    EXPECT_EQ(affected, 0);
    EXPECT_TRUE(rs.eof());
    second = rs.nextRecordset();
    // With factor 0 the second set has a single message column instead of the Product rows, so the
    // column list has to come from each run and cannot be kept from the one before.
    EXPECT_EQ(second["message"].text(), "none");
    EXPECT_EQ(second.fieldCount(), 1);

    // The same procedure by name binding, parameters appended in another order.
    Command named(cn());
    named.setCommandText("qb_test_Convention");
    named.setCommandType(adCmdStoredProc);
    // With named parameters the order of appending no longer counts. Counter comes first here and
    // the return value last, which would bind wrongly by position.
    named.setNamedParameters(true);
    named.addParameter("@Counter", adInteger, adParamInputOutput, 0, 1);
    named.addParameter("@Factor", adInteger, adParamInput, 0, 3);
    named.addParameter("@Key", adVarChar, adParamInput, 30, "ConfigServers");
    named.addParameter("@RETURN_VALUE", adInteger, adParamReturnValue);
    rs = named.execute();
    // A parameter is found without its @ and in any case: "counter" finds "@Counter".
    EXPECT_EQ(named.parameter("counter").value(), 2);
    rs = rs.nextRecordset();
    rs.moveLast();
    EXPECT_EQ(rs["Product"].toInt(), 9);
}

// Covers the ways to reach a procedure without building a Command: call() with a list of values,
// exec texts with positional or named arguments, and a bare name as the whole statement. Names are
// written in mixed case on purpose.
TEST_F(Ado, PositionalCallsExecTextsAndBareNamesReachTheSameProcedure) {
    db().exec("insert into CommonData values ('K1', 'v1'), ('K2', NULL)");
    db().exec("create function qb_t_keys() returns table (UserKey qb_id) language sql "
              "as $$ select UserKey from CommonData order by 1 $$");
    db().exec("create function upload.qb_t_where(k varchar) returns varchar language sql "
              "as $$ select 'upload:' || k $$");

    long affected = 0;
    Recordset rs = cn().call("qb_test_Convention", {QString("k1"), 4, 0}, &affected);
    EXPECT_EQ(rs["UserValue"].text(), "v1");
    EXPECT_EQ(affected, 1);

    // Literals and a marker may be mixed in one exec text; the 2 takes the place of the only
    // marker, between the key and the -1.
    rs = cn().execute("exec qb_test_Convention 'K2', ?, -1", {QVariant(2)});
    EXPECT_TRUE(rs["UserValue"].isNull());
    // A null may be tested with isNull, but asking for its text raises InvalidUseOfNull, so
    // callers must test first.
    const auto nullText = failure([&] { rs["UserValue"].text(); });
    EXPECT_EQ(nullText.number(), err::InvalidUseOfNull);

    // Named arguments, an N before the string, a NULL literal and a closing semicolon are all
    // accepted in an exec text.
    rs = cn().execute("EXECUTE qb_test_Convention @Key = N'k2', @Factor = 1, @Counter = NULL;");
    EXPECT_EQ(rs.recordCount(), 1);

    rs = cn().execute("QB_T_KEYS");
    EXPECT_EQ(rs.recordCount(), 2);

    // Three-part names of the catalogues that are schemas here.
    rs = cn().call("upload.dbo.QB_T_WHERE", {QString("a")});
    EXPECT_EQ(rs.field(0).text(), "upload:a");
    // An empty middle part, as in "Upload..name", means the same as ".dbo." and the schema is
    // still taken from the first part.
    rs = cn().call("Upload..qb_t_where", {QString("b")});
    EXPECT_EQ(rs.field(0).text(), "upload:b");
    // The connection's own catalogue in front of .dbo. leads to the procedure in the usual place,
    // so names that spell out the database keep working.
    rs = cn().call(cn().catalog() + ".dbo.qb_t_keys");
    EXPECT_EQ(rs.recordCount(), 2);

    // The two arguments lack a comma, so the exec text cannot be read as a list and fails instead
    // of joining or dropping one.
    const auto bad = failure([&] { cn().execute("exec qb_t_keys 'a' 'b'"); });
    EXPECT_EQ(bad.number(), err::ErrorsInCommand);
    const auto missing = failure([&] { cn().call("qb_t_no_such_procedure"); });
    EXPECT_EQ(missing.number(), err::ErrorsInCommand);
    // 42883 is PostgreSQL's code for an undefined function, so here the error came from the
    // server.
    EXPECT_EQ(cn().errors()[0].sqlState, "42883");
}

// A function that only returns rows has no place to carry outputs. Asking it for an output
// parameter must fail with a message naming return_value, the column the procedure record needs,
// rather than leave the parameter silently empty.
TEST_F(Ado, OutputParametersNeedTheProcedureRecord) {
    db().exec("create function qb_t_rows() returns table (a int) language sql as $$ select 1 $$");
    Command cmd(cn());
    cmd.setCommandText("qb_t_rows");
    cmd.setCommandType(adCmdStoredProc);
    cmd.addParameter("@Status", adVarChar, adParamOutput, 10);
    const auto e = failure([&] { cmd.execute(); });
    EXPECT_EQ(e.number(), err::ErrorsInCommand);
    EXPECT_TRUE(e.description().contains("return_value")) << e.description().toStdString();
}

TEST_F(Ado, TextsBindMarkersAndCountRowsAffected) {
    db().exec("insert into CommonData values ('A', '1'), ('B', '2'), ('C', '3')");
    long affected = 0;
    // The third question mark stands inside quotes and is plain text, so two values are enough.
    // "c" matches the key C without regard to case, which leaves A and B to be updated, hence 2.
    cn().execute("update CommonData set UserValue = ? where UserKey <> ? and UserValue <> '?'",
                 {QString("x"), QString("c")}, &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(count(cn(), "select count(*) from CommonData where UserValue = ?", {"x"}), 2);

    // Two markers but one value: the missing one is reported as ParamNotOptional and is not filled
    // with null.
    const auto e = failure([&] { cn().execute("select ? , ?", {1}); });
    EXPECT_EQ(e.number(), err::ParamNotOptional);

    // Without markers a text may hold several statements, each with its own result set.
    Recordset rs = cn().execute("select 1 as one; update CommonData set UserValue = 'y'; "
                                "select UserKey from CommonData order by UserKey",
                                {}, &affected);
    // The count comes from the update in the middle; the selects around it add nothing, and the
    // update takes no place in the chain of result sets.
    EXPECT_EQ(affected, 3);
    EXPECT_EQ(rs["one"].toInt(), 1);
    rs = rs.nextRecordset();
    EXPECT_EQ(rs.recordCount(), 3);
}

// Passes text full of quotes, semicolons and comment marks through each route a value can take: a
// marker with a value list, a procedure call, a Command's parameters and a literal in an exec
// text. All of it must stay data.
TEST_F(Ado, ValuesAreStoredAsTextAndNeverChangeTheStatement) {
    db().exec("insert into CommonData values ('Keep', 'me')");
    const QString evil = "x'); delete from CommonData; --";
    cn().execute("insert into CommonData (UserKey, UserValue) values (?, ?)", {"Evil1", evil});
    cn().call("qb_test_Convention", {evil, 1, 0});
    Command cmd(cn());
    cmd.setCommandText("insert into CommonData values (?, ?)");
    cmd.addParameter("@k", adVarChar, adParamInput, 30, "Evil2");
    cmd.addParameter("@v", adVarChar, adParamInput, 250, "'; drop table CommonData; --");
    cmd.execute();
    // The doubled quote stands for one quote inside the literal, so everything up to the closing
    // quote is the key argument and the delete is never run.
    cn().execute("exec qb_test_Convention 'a''; delete from CommonData; --', 1, 0");

    // Three rows are left: Keep, Evil1 and Evil2. The two procedure calls only looked up a key and
    // added none.
    EXPECT_EQ(count(cn(), "select count(*) from CommonData"), 3);
    Recordset rs = cn().execute("select UserValue from CommonData where UserKey = ?", {"evil1"});
    EXPECT_EQ(rs["UserValue"].text(), evil);
}

// Fixes the life of the error list. A provider failure replaces it, a warning does so too, a
// success leaves it alone, and so does an error raised by the layer itself. Callers that judge a
// call by the list must therefore clear it first.
TEST_F(Ado, ProviderErrorsStayUntilTheNextFailure) {
    db().exec("insert into CommonData values ('ConfigServers', 'a')");
    const auto dup = failure(
        [&] { cn().execute("insert into CommonData values (?, 'b')", {"CONFIGSERVERS "}); });
    EXPECT_EQ(dup.number(), err::IntegrityViolation);
    ASSERT_EQ(cn().errors().size(), 1);
    Error e = cn().errors()[0];
    EXPECT_EQ(e.number, err::IntegrityViolation);
    EXPECT_EQ(e.sqlState, "23505");
    // PostgreSQL packs the five characters of a SQLSTATE six bits each, the first one lowest: 2 +
    // 3 * 64 + 5 * 4096 + 0 + 5 * 16777216 = 83906754.
    EXPECT_EQ(e.nativeError, 83906754); // the server's own code for 23505
    EXPECT_TRUE(e.description.contains("duplicate key")) << e.description.toStdString();
    EXPECT_EQ(e.source, "PostgreSQL");
    EXPECT_EQ(dup.description(), e.description);

    cn().execute("select 1"); // success leaves the list
    ASSERT_EQ(cn().errors().size(), 1);
    EXPECT_EQ(cn().errors()[0].sqlState, "23505");

    // The select succeeds and only the field lookup fails. The exception reaches the caller, but
    // no provider was at fault, so the duplicate key error remains listed.
    const auto layer = failure([&] { cn().execute("select 1").field("nope"); });
    EXPECT_EQ(layer.number(), err::ItemNotFound);
    EXPECT_EQ(cn().errors()[0].sqlState, "23505") << "the layer's own errors leave it too";

    failure([&] { cn().execute("selec 1"); });
    ASSERT_EQ(cn().errors().size(), 1);
    EXPECT_EQ(cn().errors()[0].sqlState, "42601");
    EXPECT_EQ(cn().errors()[0].number, err::ErrorsInCommand);

    // A warning lets the call succeed and is reported like an informational message.
    cn().execute("do $$ begin raise warning 'careful: %', 1; end $$");
    // The warning has replaced the syntax error listed before it. Number 0 tells a message from a
    // failure.
    ASSERT_EQ(cn().errors().size(), 1);
    EXPECT_EQ(cn().errors()[0].number, 0);
    EXPECT_EQ(cn().errors()[0].description, "careful: 1");

    cn().clearErrors();
    EXPECT_TRUE(cn().errors().isEmpty());
}

// Checks that a timeout on a command and one on the connection work apart from each other, in both
// directions.
TEST_F(Ado, CommandTimeoutOfTheConnectionAndOfCommands) {
    // Timeouts are whole seconds: each statement that runs out costs one.
    Command own(cn());
    own.setCommandText("select pg_sleep(30)");
    own.setCommandTimeout(1);
    auto e = failure([&] { own.execute(); });
    EXPECT_EQ(e.number(), err::Timeout);
    EXPECT_EQ(cn().errors()[0].sqlState, "57014");

    // This changes the connection for the rest of the test, so the order of the blocks below
    // matters.
    cn().setCommandTimeout(1);
    e = failure([&] { cn().execute("select pg_sleep(30)"); });
    EXPECT_EQ(e.number(), err::Timeout);

    // A command keeps its own timeout; the connection's applies to direct statements only.
    Command patient(cn());
    patient.setCommandText("select pg_sleep(1.1)");
    // 0 means no limit. The sleep of 1.1 seconds outlasts the connection's one second, so it would
    // fail if that limit leaked into the command.
    patient.setCommandTimeout(0);
    EXPECT_NO_THROW(patient.execute());
    // The next direct statement runs under the connection's second again.
    Recordset setting = cn().execute("select current_setting('statement_timeout')");
    EXPECT_EQ(setting.field(0).text(), "1s");
}

// Takes a transaction through a rollback, a commit, and a commit after a failed statement. Only
// the second leaves a row behind.
TEST_F(Ado, TransactionsCommitRollBackAndRefuseACommitAfterAFailure) {
    cn().beginTrans();
    cn().execute("insert into CommonData values ('T1', 'x')");
    cn().rollbackTrans();
    EXPECT_EQ(count(cn(), "select count(*) from CommonData"), 0);

    cn().beginTrans();
    cn().execute("insert into CommonData values ('T1', 'x')");
    Recordset rs = cn().call("qb_test_Convention", {"t1", 1, 0}); // cursors inside the transaction
    EXPECT_EQ(rs.recordCount(), 1);
    cn().commitTrans();
    EXPECT_EQ(count(cn(), "select count(*) from CommonData"), 1);

    cn().beginTrans();
    cn().execute("insert into CommonData values ('T2', 'x')");
    // The duplicate key makes PostgreSQL reject the whole transaction from here on. A plain commit
    // would then end as a rollback without an error, which is why commitTrans has to raise one.
    failure([&] { cn().execute("insert into CommonData values ('t1', 'dup')"); });
    const auto e = failure([&] { cn().commitTrans(); });
    EXPECT_EQ(e.number(), err::ErrorsInCommand);
    // The refused commit also ends the transaction, so the connection can be used at once. The
    // count is still 1: T2 went with the rollback and only the earlier T1 stays.
    EXPECT_FALSE(cn().inTransaction());
    EXPECT_EQ(count(cn(), "select count(*) from CommonData"), 1);
}

// Each case stops at a different stage of opening, and number and SQLSTATE must tell them apart:
// reading the string, choosing the provider, connecting, waiting for an answer, and finding the
// database.
TEST_F(Ado, OpeningFailsClearly) {
    // A malformed string, an unknown provider, a closed port, a server that never answers.
    Connection a;
    // "Data Source" has no equals sign and value, so the string is refused before any connection
    // is tried.
    auto e = failure([&] { a.open("Provider=SQLOLEDB;Data Source;"); });
    EXPECT_EQ(e.number(), err::BadInitString);
    EXPECT_EQ(a.errors().size(), 1);

    Connection noServer;
    e = failure([&] { noServer.open("Provider=SQLOLEDB;Initial Catalog=x;"); });
    EXPECT_EQ(e.number(), err::Fail);
    EXPECT_EQ(noServer.errors().size(), 1);
    Connection empty;
    EXPECT_THROW(empty.open(), qb::RuntimeError);

    Connection b;
    // An unknown provider fails before there is anyone to report for it, so the error list stays
    // empty, unlike in the two cases above.
    e = failure([&] { b.open("Provider=MSDASQL;Data Source=127.0.0.1"); });
    EXPECT_EQ(e.number(), err::ProviderNotFound);
    EXPECT_TRUE(b.errors().isEmpty());

    // Listening without a port lets the system pick a free one; closing the probe again leaves a
    // port number where nothing answers.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress("127.0.0.1")));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Connection c;
    e = failure([&] {
        c.open(QString("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=x;")
                   .arg(closedPort));
    });
    EXPECT_EQ(e.number(), err::Fail);
    ASSERT_EQ(c.errors().size(), 1);
    // 08001 says no connection could be made, as opposed to HYT00 below, where one was made and
    // the wait ran out.
    EXPECT_EQ(c.errors()[0].sqlState, "08001");
    EXPECT_FALSE(c.isOpen());

    QTcpServer silent; // accepts at the TCP level and never says a word
    ASSERT_TRUE(silent.listen(QHostAddress("127.0.0.1")));
    Connection d;
    // The silent server would hold the call up indefinitely, so the connection timeout is what
    // ends it, after two seconds.
    d.setConnectionTimeout(2);
    e = failure([&] {
        d.open(QString("Provider=SQLOLEDB;Data Source=127.0.0.1,%1;Initial Catalog=x;")
                   .arg(silent.serverPort()));
    });
    EXPECT_EQ(e.number(), err::Fail);
    EXPECT_EQ(d.errors()[0].sqlState, "HYT00") << e.description().toStdString();

    Connection wrongDb;
    e = failure([&] { wrongDb.open(db().cluster().connectionString("qb_no_such_database")); });
    // 3D000 is the server's code for a database that does not exist: the server was reached and
    // gave the answer itself.
    EXPECT_EQ(wrongDb.errors()[0].sqlState, "3D000");
}

TEST_F(Ado, FieldsConvertAsTheConsoleExpects) {
    Recordset rs = cn().execute(
        "select 2.5::float8 as half, 3.5::float8 as half2, '12'::text as t, null::int as n,"
        " timestamp '2026-03-01 21:05:09' as ts, date '2026-03-01' as d, true as b,"
        " 3000000000::int8 as big");
    EXPECT_EQ(rs["half"].toInt(), 2);
    EXPECT_EQ(rs["half2"].toInt(), 4);
    EXPECT_EQ(rs["t"].toInt(), 12);
    EXPECT_EQ(rs["TS"].text(), "3/1/2026 9:05:09 PM");
    EXPECT_EQ(rs["d"].text(), "3/1/2026");
    EXPECT_EQ(rs["b"].text(), "True");
    EXPECT_EQ(failure([&] { rs["n"].toInt(); }).number(), err::InvalidUseOfNull);
    // 3000000000 is above 2147483647, the largest int, and must raise Overflow instead of wrapping
    // to a negative number.
    EXPECT_EQ(failure([&] { rs["big"].toInt(); }).number(), err::Overflow);
    EXPECT_EQ(failure([&] { rs["ts"].toInt(); }).number(), err::TypeMismatch);
    // The row has eight fields numbered from 0 to 7, so 8 is the first index past the end.
    EXPECT_EQ(failure([&] { rs.field(8); }).number(), err::ItemNotFound);
}

// The key column compares by its own rules in =, in a pattern and in a list, even when the other
// side is a bound value. "CONFIGSERVERS   " finds ConfigServers, and "c%" finds both keys though
// they begin with a capital.
TEST_F(Ado, IdsCompareWithoutCaseAndTrailingBlanks) {
    db().exec("insert into CommonData values ('ConfigServers', 'h1'), ('ChartingDatabases', 'h2')");
    EXPECT_EQ(
        count(cn(), "select count(*) from CommonData where UserKey = ?", {"CONFIGSERVERS   "}), 1);
    EXPECT_EQ(count(cn(), "select count(*) from CommonData where qb_like(UserKey, ?)", {"c%"}), 2);
    EXPECT_EQ(count(cn(), "select count(*) from CommonData where UserKey in (?, ?)",
                    {"chartingdatabases", "x"}),
              1);
}

// A session setting goes with the next statement, nothing before it; it holds
// for that statement and the ones after, and comes back on a session that was
// renewed, cleaned by the pool or rolled back.
TEST_F(Ado, ASessionSettingRidesWithTheNextStatementAndIsKept) {
    // A connection of its own, since the test closes it and follows its server session through the
    // pool.
    Connection cn = db().connect();
    const int pid = cn.backendProcessId();
    cn.execute("select 'qb_t_before'");
    cn.setSessionSetting("application_name", R"(O'Brien\n)");
    // Asks from another session what this one ran last. It is still the earlier select, which
    // shows that setSessionSetting alone sent nothing.
    EXPECT_EQ(db().ownerColumn("select query from pg_stat_activity where pid = ?", {pid}),
              QStringList{"select 'qb_t_before'"});
    const auto name = [](Connection& c) {
        return c.execute("select current_setting('application_name')").field(0).text();
    };
    EXPECT_EQ(name(cn), R"(O'Brien\n)");

    // Set inside a transaction, undone by its rollback: sent again after it.
    cn.beginTrans();
    cn.execute("select 1");
    cn.setSessionSetting("application_name", "qb_t_inside");
    EXPECT_EQ(name(cn), "qb_t_inside");
    cn.rollbackTrans();
    // The rollback also undid the setting on the server, so the value can only be back because it
    // was sent again with this statement.
    EXPECT_EQ(name(cn), "qb_t_inside");

    // The pool cleans the session; the next connection with the setting sends
    // it again, one without it does not see it.
    cn.close();
    Connection plain = db().connect();
    // Without the same process id the next check would prove nothing, because a different session
    // would not have had the setting anyway.
    ASSERT_EQ(plain.backendProcessId(), pid);
    EXPECT_NE(name(plain), "qb_t_inside");
    // The twin takes over the closed connection's setting. plain must be closed before the twin
    // opens, so that the pool can hand it the very same session.
    Connection twin = cn.twin();
    plain.close();
    twin.open();
    ASSERT_EQ(twin.backendProcessId(), pid);
    EXPECT_EQ(name(twin), "qb_t_inside");
}

// Since a setting travels with the next statement, a bad value shows up only there:
// setSessionSetting accepts "sideways" and the harmless select fails. Setting a good value
// replaces the bad one, and the connection works again.
TEST_F(Ado, ASessionSettingTheServerRefusesFailsTheStatementItWentWith) {
    Connection cn = db().connect();
    cn.setSessionSetting("jit", "sideways");
    const auto e = failure([&] { cn.execute("select 1"); });
    EXPECT_TRUE(e.description().contains("jit")) << e.description().toStdString();
    EXPECT_EQ(cn.errors().size(), 1);
    // Sent again with the next statement, once it is right.
    cn.setSessionSetting("jit", "off");
    EXPECT_EQ(cn.execute("select current_setting('jit')").field(0).text(), "off");

    // A name is never SQL of its own.
    for (const char* name : {"jit = on; drop table CommonData; --", "", "1jit", "jit off"})
        EXPECT_EQ(failure([&] { cn.setSessionSetting(name, "off"); }).number(),
                  err::InvalidArgument)
            << name;
}
