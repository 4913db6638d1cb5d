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
    const QString first = QString::number(ids[0]), second = QString::number(ids[1]),
                  third = QString::number(ids[2]);
    // The second trade's record fails; the third is broken already, so its change fails.
    db().failWrites("tblAudit", "new.auditDetails like '% trade " + second + " %'",
                    "no record for " + second);

    const struct {
        TradeChange change;
        const char* column; // what the change writes
        QString unchanged, changed;
        QString audit; // of the first trade
    } cases[] = {
        {TradeChange::Break, "Broken::text", "false", "true",
         "Broke trade " + first + " : feed error"},
        {TradeChange::Move, "TraderID", "ALICE", "BOB",
         "Moved trade " + first + " from ALICE to BOB : feed error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        db().exec("delete from tblAudit");
        db().exec("update tblExecutions set Broken = ExecutionID = ?, TraderID = 'ALICE'",
                  {ids[2]});
        const std::vector<TradeToChange> trades{
            {first, "ALICE"}, {second, "ALICE"}, {third, "ALICE"}};
        QList<size_t> told;
        const Outcome<std::vector<TradeChangeStep>> run =
            ChangeTrades(access(), c.change, "BOB", "feed error", trades,
                         [&](const TradeChangeStep& step) { told << step.index; });
        ASSERT_TRUE(run.isDone());
        const std::vector<TradeChangeStep>& steps = run.value();
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_EQ(told, QList<size_t>({0, 1, 2}));
        EXPECT_TRUE(steps[0].changed);
        EXPECT_TRUE(steps[0].why.isEmpty());
        EXPECT_FALSE(steps[1].changed);
        EXPECT_TRUE(steps[1].why.contains("no record for " + second)) << steps[1].why.toStdString();
        EXPECT_FALSE(steps[2].changed);
        EXPECT_FALSE(steps[2].why.isEmpty());

        const QString value =
            QStringLiteral("select %1 from tblExecutions where ExecutionID = ?").arg(c.column);
        EXPECT_EQ(scalar(value, {ids[0]}), c.changed);
        EXPECT_EQ(scalar(value, {ids[1]}), c.unchanged);
        EXPECT_EQ(column("select auditDetails from tblAudit"), QStringList({c.audit}));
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
