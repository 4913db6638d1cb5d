// The admin calls that decide something themselves: the kill switch's
// answer, the firms' limits check and the firm list's column, on a fresh
// trading database.
#include "qb/AuditCalls.h"
#include "qb/BuyingPowerCalls.h"
#include "qb/FirmCalls.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

// Two firms with different limits: QBTR has a maximum buying power of 5000 and holds T1 and T2,
// KSTR has Null limits and holds T3. The expectations below rest on these rows.
class AdminCallsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'New York', '001');
            insert into tblAdministrator (adminUser) values ('ADMIN');
            insert into tblOfficePrivilege (adminUser, AccountCode) values ('ADMIN', 'NYC01');
            insert into tblMPID (MPID, ClearingFirm, ClearingCode) values
                ('QBTR', 'Apex', '0158'), ('KSTR', 'Apex', '0159');
            insert into tblTraderThreshold (MPID, MaxBP, MaxOrderSize, MaxFloatingBP) values
                ('QBTR', 5000, 100, 10), ('KSTR', null, null, null);
            insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance) values
                ('T2', 'NYC01', 'QBTR', 700), ('T1', 'NYC01', 'QBTR', 900),
                ('T3', 'NYC01', 'KSTR', 800);
        )");
    }
    // Gives all balances as one line in the order of the trader ids. trim_scale drops trailing
    // zeros, so the text does not depend on the scale of the column.
    QString balances() {
        QStringList values;
        for (ado::Recordset rs =
                 cn().execute("select TraderID || '=' || trim_scale(BeginningBalance) from tblUser "
                              "order by TraderID");
             !rs.eof(); rs.moveNext())
            values << rs.field(0).text();
        return values.join(' ');
    }
};

} // namespace

TEST_F(AdminCallsTest, KillSwitchAnswersItsRefusalOrTheTradersItZeroed) {
    // ZETA is not among the stored firms. The refusal is a return value of -2 with an empty trader
    // list, not an exception, and the balances stay as they were.
    const KillSwitchResult refused = KillSwitchByMPID(cn(), "ADMIN", "127.0.0.1", "ZETA");
    EXPECT_EQ(refused.returnValue, -2);
    EXPECT_TRUE(refused.traders.isEmpty());
    EXPECT_EQ(balances(), "T1=900 T2=700 T3=800");

    const KillSwitchResult killed = KillSwitchByMPID(cn(), "ADMIN", "127.0.0.1", "QBTR");
    EXPECT_EQ(killed.returnValue, 0);
    // Only QBTR's traders are named and zeroed; T3 belongs to KSTR and keeps its 800.
    EXPECT_EQ(killed.traders, (QList<std::optional<QString>>{"T1", "T2"}));
    EXPECT_EQ(balances(), "T1=0 T2=0 T3=800");
}

TEST_F(AdminCallsTest, KillSwitchKeepsANullTraderIdApart) {
    // Replaces the database function with one that returns an id, a Null and an empty string, so
    // that the test depends only on how the call reads the result.
    db().exec(R"(
        create or replace function UA_KillSwitchByMPID(AdminUser varchar(15), IP varchar(16),
            MPID char(4), out return_value integer, out rs1 refcursor)
        language plpgsql as $$
        begin
            open rs1 for select * from (values ('T1'::varchar), (null), ('')) v (id);
            return_value := 0;
        end $$;
    )");
    // The optional keeps Null as nullopt and the empty string as a value; a plain string list
    // could blur the two.
    EXPECT_EQ(KillSwitchByMPID(cn(), "ADMIN", "127.0.0.1", "QBTR").traders,
              (QList<std::optional<QString>>{"T1", std::nullopt, ""}));
}

TEST_F(AdminCallsTest, LimitsCheckPassesOrAnswersTheReason) {
    // The text holds id and amount in turn, each closed by a colon. T1 is below the 5000 of its
    // firm, T2 is exactly at it and still passes, and T3 has no limit because KSTR's maximum is
    // Null.
    const LimitsCheck passed = CheckMaxBPThresholds(cn(), "T1:4000:T2:5000:T3:99999:");
    EXPECT_TRUE(passed.passed);
    EXPECT_EQ(passed.reason, "");
    // The first pair passes, so the check must go on to the second, where 5001 is one above the
    // limit. The reason names amount, trader and firm.
    const LimitsCheck over = CheckMaxBPThresholds(cn(), "T3:1:T1:5001:");
    EXPECT_FALSE(over.passed);
    EXPECT_EQ(over.reason, "Buying power 5001 of T1 exceeds the max buying power of firm QBTR");
}

TEST_F(AdminCallsTest, FirmListTakesTheColumnNamedMPIDOnly) {
    EXPECT_EQ(AdministratorFirms(cn(), "ADMIN"), (QStringList{"KSTR", "QBTR"}));
    // Dropped first, because PostgreSQL does not let a replacement change the returned columns.
    // The new column is named in lower case.
    db().exec(R"(
        drop function UA_RetrieveFromTraderThreshold(varchar);
        create function UA_RetrieveFromTraderThreshold(adminUser varchar(6))
        returns table ("mpid" varchar) language sql as $$ select 'QBTR'::varchar $$;
    )");
    // The name is matched with its case, so "mpid" is not taken for MPID; the answer is an empty
    // list rather than an error.
    EXPECT_TRUE(AdministratorFirms(cn(), "ADMIN").isEmpty());
}

// The audit records of the time window stream oldest first, and the
// connection plans its cursors as before for its next user.
TEST_F(AdminCallsTest, AuditRecordsStreamOldestFirstAndLeaveTheConnectionAsItWas) {
    // Inserted out of order, so that the sorting shows. Two rows lie just outside the window, one
    // second before its start and at the midnight after its end.
    db().exec(
        "insert into tblAudit (auditDate, auditSource, auditCode, auditDetails) values "
        "('2026-03-02 23:59:59.5', 'ADM', 5, 'last'), ('2026-03-01 00:00', 'ADM', 5, 'first'), "
        "('2026-02-28 23:59:59', 'ADM', 5, 'before'), ('2026-03-03 00:00', 'ADM', 5, 'after')");
    // Remembers the planner setting, which must read the same after the streaming.
    const QString planning = cn().execute("show cursor_tuple_fraction").field(0).text();
    audit::Filter filter;
    filter.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    // The end covers its whole second: 'last' at 23:59:59.5 is still included, while 'after' at
    // 00:00 is not.
    filter.end = QDateTime(QDate(2026, 3, 2), QTime(23, 59, 59));
    QStringList details;
    EXPECT_TRUE(audit::StreamRecords(cn(), filter, [&](const ado::Rows& rows) {
        // The column is looked up in the rows handed over, and details lives outside the callback,
        // so the result is the same however many portions the records come in.
        const int column = rows.columnIndex("auditDetails");
        for (long r = 0; r < rows.rowCount(); ++r)
            details << rows.text(r, column);
        return true;
    }));
    EXPECT_EQ(details, (QStringList{"first", "last"}));
    EXPECT_EQ(cn().execute("show cursor_tuple_fraction").field(0).text(), planning);
}
