// The sessions windows' writes as operations on their own: what a failure
// at each step leaves written, the audit texts, and the writes that go on
// past a failure, each failure a part of the outcome.
#include "qb/AuditCode.h"
#include "qb/SessionOperations.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class SessionOperationsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        if (HasFatalFailure())
            return;
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'New York', '001');
            insert into tblAdministrator (adminUser) values ('ADMIN');
            insert into tblUser (TraderID, AccountCode, LoggedIn) values
                ('S1', 'NYC01', 1), ('S2', 'NYC01', 1), ('S3', 'NYC01', 1);
            insert into Configuration (UserID, UserKey, UserValue) values
                ('S1', 'SRV_Ip_Quote', 'Q1'), ('S2', 'SRV_Ip_Quote', 'Q1'),
                ('S3', 'SRV_Ip_Quote', 'Q2'), ('S1', 'SRV_Port_Quote', '100'),
                ('S1', 'SRV_SSL_Quote', '0');
            create function qb_fail() returns trigger language plpgsql as $$
                begin raise exception 'injected'; end $$;
        )");
        access_.productionDB = db().connectionString();
        access_.replicationDB = db().connectionString();
        access_.adminUser = QStringLiteral("ADMIN");
        access_.localIP = QStringLiteral("127.0.0.1");
    }
    QStringList audits() {
        return db().ownerColumn(
            "select auditCode || ' ' || auditDetails from tblAudit order by auditID");
    }
    QStringList settings(const QString& trader) {
        return db().ownerColumn("select UserKey || '=' || UserValue from Configuration "
                                "where UserID = ? order by UserKey",
                                {trader});
    }
    // The parts of a done outcome's failures, in their order.
    template <class T> static auto partsOf(const Outcome<T>& outcome) {
        QList<typename Outcome<T>::Part> parts;
        for (const auto& entry : outcome.failedParts())
            parts << entry.part;
        return parts;
    }

    Access access_;
};

} // namespace

TEST_F(SessionOperationsTest, AMoveOfAHostsUsersIsUndoneWithItsAuditRecord) {
    const QString key = "SRV_Ip_Quote";
    EXPECT_EQ(CountUsersOnHost(access_, key, "Q1").value(), 2);
    const Outcome<long> nobody = CountUsersOnHost(access_, key, "Q9");
    ASSERT_TRUE(nobody.isRefused());
    EXPECT_EQ(nobody.refusal().text, "There are no users currently assigned to this host");
    EXPECT_EQ(nobody.refusal().style, vbOKOnly);
    EXPECT_EQ(nobody.refusal().title, "Quellborne Trading");

    db().exec("create trigger qb_fail before insert on tblAudit for each row "
              "execute function qb_fail()");
    const Outcome<long> failed = MoveHostUsers(access_, key, "Q1", "Q3");
    ASSERT_TRUE(failed.isFailed());
    EXPECT_TRUE(failed.failure().description.contains("injected"));
    EXPECT_EQ(settings("S1").value(0), "SRV_Ip_Quote=Q1");
    EXPECT_EQ(settings("S2").value(0), "SRV_Ip_Quote=Q1");

    db().exec("drop trigger qb_fail on tblAudit");
    const Outcome<long> moved = MoveHostUsers(access_, key, "Q1", "Q3");
    ASSERT_TRUE(moved.isDone());
    EXPECT_EQ(moved.value(), 2);
    EXPECT_EQ(settings("S2").value(0), "SRV_Ip_Quote=Q3");
    EXPECT_EQ(audits(), QStringList{QString::number(AuditServerSettings) +
                                    " Moved 2 users' SRV_Ip_Quote from Q1 to Q3"});
}

// A row's three keys are written together: a failure at any of them leaves
// all three as they were and writes no audit; an audit record that fails
// leaves the keys written, its failure a part of the outcome.
TEST_F(SessionOperationsTest, ASettingsMoveWritesItsThreeKeysTogetherAndTellsAFailedAudit) {
    const ServerSettingMove move{"S1", "Quote", "127.0.0.9", "200", 1, "S1 to 127.0.0.9"};
    const QStringList before = settings("S1");
    for (const char* key : {"SRV_Ip_Quote", "SRV_Port_Quote", "SRV_SSL_Quote"}) {
        SCOPED_TRACE(key);
        db().exec(QString("create trigger qb_fail before insert or update on Configuration "
                          "for each row when (new.UserKey = '%1') execute function qb_fail()")
                      .arg(key));
        const Outcome<SettingMoved> failed = MoveServerSetting(access_, move);
        ASSERT_TRUE(failed.isFailed());
        EXPECT_EQ(settings("S1"), before);
        EXPECT_TRUE(audits().isEmpty());
        db().exec("drop trigger qb_fail on Configuration");
    }

    db().exec("create trigger qb_fail before insert on tblAudit for each row "
              "execute function qb_fail()");
    const Outcome<SettingMoved> unaudited = MoveServerSetting(access_, move);
    ASSERT_TRUE(unaudited.isDone());
    EXPECT_EQ(partsOf(unaudited), QList<MovePart>{MovePart::Audit});
    EXPECT_EQ(settings("S1"),
              (QStringList{"SRV_Ip_Quote=127.0.0.9", "SRV_Port_Quote=200", "SRV_SSL_Quote=1"}));
    db().exec("drop trigger qb_fail on tblAudit");

    const Outcome<SettingMoved> moved = MoveServerSetting(access_, move);
    ASSERT_TRUE(moved.isDone());
    EXPECT_TRUE(moved.failedParts().empty());
    EXPECT_EQ(audits(), QStringList{QString::number(AuditServerSettings) + " S1 to 127.0.0.9"});
}

// Every write of a log-off is tried, whatever failed before it: the audit
// that fails and each failing procedure call are parts of the outcome, in
// the order they came, and the others are written.
TEST_F(SessionOperationsTest, ALogoffTriesEveryWriteAndGivesEachFailureAsItsPart) {
    db().exec("create trigger qb_fail before insert on tblAudit for each row "
              "when (new.auditDetails = 'second') execute function qb_fail()");
    db().exec("create or replace function CS_UpdateLogon_v5(TraderList text, FrontEnd integer) "
              "returns void language plpgsql as $$ begin raise exception 'injected'; end $$");
    const LogoffWrites writes{{"first", "second"}, "S1,S2", {1, 4}, {"third"}};
    const Outcome<LogoffWritesEnd> written = RunLogoffWrites(access_, writes);
    ASSERT_TRUE(written.isDone());
    const LogoffPart audit = LogoffPart::Audit;
    const LogoffPart procedure = LogoffPart::Procedure;
    EXPECT_EQ(partsOf(written), (QList<LogoffPart>{audit, procedure, procedure}));
    EXPECT_EQ(audits(), (QStringList{QString::number(AuditLogoff) + " first",
                                     QString::number(AuditLogoff) + " third"}));
    // The second procedure ran for each front end: no session is left open.
    EXPECT_EQ(db().ownerColumn("select TraderID || '=' || LoggedIn from tblUser order by 1"),
              (QStringList{"S1=0", "S2=0", "S3=1"}));

    // Without a connection every write fails with the same failure.
    access_.productionDB = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;";
    const Outcome<LogoffWritesEnd> unopened = RunLogoffWrites(access_, writes);
    ASSERT_TRUE(unopened.isDone());
    EXPECT_EQ(partsOf(unopened),
              (QList<LogoffPart>{audit, audit, procedure, procedure, procedure, procedure, audit}));
}

TEST_F(SessionOperationsTest, AnOfficesTradersAreReadAfterAMarkThatFailed) {
    db().exec("create trigger qb_fail before update on tblUser for each row "
              "execute function qb_fail()");
    const Outcome<MarkedUsers> marked = MarkOfficeLoggedOff(access_, "NYC01");
    ASSERT_TRUE(marked.isDone());
    EXPECT_EQ(marked.value().ids, (QStringList{"S1", "S2", "S3"}));
    EXPECT_EQ(partsOf(marked), QList<LogoffPart>{LogoffPart::Mark});
    EXPECT_EQ(db().ownerColumn("select count(*) from tblUser where LoggedIn = 1"),
              QStringList{"3"});
}
