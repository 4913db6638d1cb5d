// The trading operations on their own, called with an Access as the windows
// call them: each trade change with its audit record or not at all, and the
// Reports window's load delivering the part that could be read.
#include "TradeListFixture.h"
#include "qb/TradingOperations.h"
#include "qbtest/TestSession.h"

using namespace qb;

namespace {

class TradingOperationsTest : public TradeListTest {
protected:
    static Access access() { return Access::Of(qbtest::TestSession()); }

    QList<int> executions() {
        QList<int> ids;
        for (const QString& id : column("select ExecutionID from tblExecutions order by 1"))
            ids << id.toInt();
        return ids;
    }
};

} // namespace

// A change and its audit record are one transaction: a trade whose change or
// record fails keeps its state and leaves no record, and the run goes on.
TEST_F(TradingOperationsTest, EachTradeChangeStandsWithItsAuditRecordOrNotAtAll) {
    for (int minute = 0; minute < 3; ++minute)
        trade("ALICE", at(kToday, 9, minute));
    const QList<int> ids = executions();
    db().exec("create function qb_refuse() returns trigger language plpgsql as $$ begin "
              "if new.auditDetails like '%refused%' then raise exception 'no record for %', "
              "new.auditDetails; end if; return new; end $$");
    db().exec("create trigger qb_refuse before insert on tblAudit for each row "
              "execute function qb_refuse()");
    db().exec("update tblExecutions set Broken = true where ExecutionID = ?", {ids[2]});

    const struct {
        TradeChange change;
        const char* column; // what the change writes
        QString unchanged, changed;
    } cases[] = {
        {TradeChange::Break, "Broken::text", "false", "true"},
        {TradeChange::Move, "TraderID", "ALICE", "BOB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        db().exec("delete from tblAudit");
        db().exec("update tblExecutions set Broken = false, TraderID = 'ALICE' where "
                  "ExecutionID <> ?",
                  {ids[2]});
        // The first goes through; the second's record fails; the third's change fails.
        const std::vector<TradeToChange> trades{
            {ids[0], "first"}, {ids[1], "refused"}, {ids[2], "third"}};
        QList<size_t> told;
        const Outcome<std::vector<TradeChangeStep>> run =
            ChangeTrades(access(), c.change, "BOB", trades,
                         [&](const TradeChangeStep& step) { told << step.index; });
        ASSERT_TRUE(run.isDone());
        const std::vector<TradeChangeStep>& steps = run.value();
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(told, QList<size_t>({0, 1, 2}));
        EXPECT_TRUE(steps[0].changed);
        EXPECT_TRUE(steps[0].why.isEmpty());
        EXPECT_FALSE(steps[1].changed);
        EXPECT_TRUE(steps[1].why.contains("no record for refused")) << steps[1].why.toStdString();
        EXPECT_FALSE(steps[2].changed);
        EXPECT_FALSE(steps[2].why.isEmpty());

        const QString value =
            QStringLiteral("select %1 from tblExecutions where ExecutionID = ?").arg(c.column);
        EXPECT_EQ(scalar(value, {ids[0]}), c.changed);
        EXPECT_EQ(scalar(value, {ids[1]}), c.unchanged);
        EXPECT_EQ(column("select auditDetails from tblAudit"), QStringList({"first"}));
    }
}

// Each part of the load is read on its own: the one that fails is named, the
// other is delivered.
TEST_F(TradingOperationsTest, TheReportsWindowLoadDeliversThePartThatCouldBeRead) {
    db().exec("insert into tblMPID (MPID, ClearingFirm, ClearingCode) values ('QBTR', 'Apex', "
              "'0158') on conflict do nothing");
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, "
              "'F' from UA2_Object where FormName = 'frmTrade' and ObjectName = 'mnuTrades'");
    const Outcome<ReportsWindowLoad> whole = ReadReportsWindowLoad(access());
    ASSERT_TRUE(whole.isDone());
    EXPECT_TRUE(whole.failedParts().empty());
    EXPECT_TRUE(whole.value().firms.contains("QBTR"));
    ASSERT_EQ(whole.value().rights.size(), 1);
    EXPECT_EQ(whole.value().rights[0].first, "mnuTrades");

    db().exec("alter function UA2_Perm_GetObjectPermissions rename to qb_gone");
    const Outcome<ReportsWindowLoad> noRights = ReadReportsWindowLoad(access());
    ASSERT_TRUE(noRights.isDone());
    ASSERT_EQ(noRights.failedParts().size(), 1);
    EXPECT_TRUE(noRights.failedParts().has(ReportsLoadPart::Rights));
    EXPECT_TRUE(noRights.value().rights.isEmpty());
    EXPECT_EQ(noRights.value().firms, whole.value().firms);

    db().exec("alter function qb_gone rename to UA2_Perm_GetObjectPermissions");
    db().exec("alter function UA_GetValidMPIDList() rename to UA_GetValidMPIDList_gone");
    const Outcome<ReportsWindowLoad> noFirms = ReadReportsWindowLoad(access());
    ASSERT_TRUE(noFirms.isDone());
    ASSERT_EQ(noFirms.failedParts().size(), 1);
    EXPECT_TRUE(noFirms.failedParts().has(ReportsLoadPart::Firms));
    EXPECT_TRUE(noFirms.value().firms.isEmpty());
    EXPECT_EQ(noFirms.value().rights, whole.value().rights);
}
