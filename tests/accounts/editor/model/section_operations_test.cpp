// The editor's section operations on their own: what each refuses with its
// box, and the parts of a done outcome that failed beside those delivered.
#include "qb/AuditCode.h"
#include "qb/Dialogs.h"
#include "qb/EditorOperations.h"
#include "qb/FuturesOperations.h"
#include "qb/SectionOperations.h"
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qb;

namespace {

class SectionOperationsTest : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        db().exec(R"(
            insert into tblOffices (AccountCode, Name) values ('NYC01', 'New York');
            insert into tblMPID (MPID, ClearingFirm, ClearingCode) values ('QBTR', 'Apex', '0158');
            insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name) values
                ('ALICE', 'NYC01', 'QBTR', 250000, 'Alice Smith'),
                ('BOB', 'NYC01', 'QBTR', 1000, 'Bob Smith');
        )");
        access.productionDB = access.replicationDB = db().connectionString();
        access.adminUser = "ADMIN";
        access.localIP = "127.0.0.1";
    }
    QStringList Audits() {
        return db().ownerColumn("select auditDetails from tblAudit where auditCode = ? "
                                "order by auditID",
                                {AuditTraderChange});
    }

    Access access;
};

} // namespace

// Disable ID: refused for an unknown id; a record that could not be written
// leaves the id disabled and is the one failed part.
TEST_F(SectionOperationsTest, DisableIdRefusesAnUnknownIdAndStandsWithoutItsRecord) {
    const Outcome<Nothing> unknown = DisableTraderId(access, "ZED");
    ASSERT_TRUE(unknown.isRefused());
    EXPECT_EQ(unknown.refusal().text, "Unable to disable ZED");
    EXPECT_EQ(unknown.refusal().style, vbOKOnly + vbExclamation);

    db().failWrites("tblAudit", "true", "no records today");
    const Outcome<Nothing> unrecorded = DisableTraderId(access, "BOB");
    ASSERT_TRUE(unrecorded.isDone());
    ASSERT_EQ(unrecorded.failedParts().size(), 1);
    EXPECT_TRUE(unrecorded.failedParts().first().description.contains("no records today"));
    EXPECT_EQ(db().ownerColumn("select IDDisabled::text from tblUser where TraderID = 'BOB'"),
              QStringList{"true"});
    db().healWrites("tblAudit");

    const Outcome<Nothing> disabled = DisableTraderId(access, "ALICE");
    ASSERT_TRUE(disabled.isDone());
    EXPECT_TRUE(disabled.failedParts().empty());
    EXPECT_EQ(Audits(), QStringList{"ALICE has been disabled"});
}

// The links' procedures answer with a code; the operation turns the codes
// that refuse into their boxes.
TEST_F(SectionOperationsTest, ALinkTheProceduresRefuseComesBackWithItsBox) {
    ASSERT_TRUE(links::AddLink(access, "ALICE", "BOB", "joint").isDone());
    const struct {
        const char* source;
        const char* account;
        const char* text;
    } cases[] = {
        {"NOBODY", "BOB", "Source ID: NOBODY is invalid"},
        {"ALICE", "NOBODY", "Account ID: NOBODY is invalid"},
        {"ALICE", "ALICE", "Account ID: ALICE is invalid"},
        {"ALICE", "BOB", "Source ID: ALICE and Account ID: BOB relationship already exists"},
    };
    for (const auto& c : cases) {
        const Outcome<Nothing> added = links::AddLink(access, c.source, c.account, "joint");
        ASSERT_TRUE(added.isRefused()) << c.text;
        EXPECT_EQ(added.refusal().text, c.text);
        EXPECT_EQ(added.refusal().style, vbExclamation);
    }
    const Outcome<Nothing> removed = links::RemoveLink(access, 987654);
    ASSERT_TRUE(removed.isRefused());
    EXPECT_EQ(removed.refusal().text, "Deletion failed.");
    EXPECT_EQ(removed.refusal().style, vbExclamation);
}

// Each product is written on its own: one the database refuses is a failed
// part, the others are written; without the stored products nothing is.
TEST_F(SectionOperationsTest, AProductNotWrittenLeavesTheOthersWritten) {
    db().exec(R"(
        insert into tblFutRequirement (FutSymbol, FutType, FutSymbolName) values
            ('ES', 'SPEC', 'E-mini'), ('NQ', 'SPEC', 'Nasdaq');
        insert into tblFutTraders (TraderID, FUTAccount, FutMember) values ('ALICE', 'F-1', 'SPEC');
    )");
    const QList<futures::ProductRow> changed = {
        {{"ES", "SPEC"}, true}, {{"ZZ", "SPEC"}, true}, {{"NQ", "SPEC"}, true}};
    auto held = [this] {
        return db().ownerColumn("select FutSymbol from tblFutTraderProducts order by FutSymbol");
    };

    db().exec("alter function UAD_GetTraderProducts rename to qb_test_gone");
    const Outcome<futures::ProductsSaved> unread = futures::SaveProducts(access, "ALICE", changed);
    db().exec("alter function qb_test_gone rename to UAD_GetTraderProducts");
    ASSERT_TRUE(unread.isDone());
    ASSERT_EQ(unread.failedParts().size(), 1);
    EXPECT_TRUE(unread.failedParts().has(futures::ProductsPart::Stored));
    EXPECT_TRUE(held().isEmpty());

    const Outcome<futures::ProductsSaved> saved = futures::SaveProducts(access, "ALICE", changed);
    ASSERT_TRUE(saved.isDone());
    ASSERT_EQ(saved.failedParts().size(), 1);
    EXPECT_TRUE(saved.failedParts().has(futures::ProductsPart::Product));
    EXPECT_TRUE(saved.failedParts().first().description.contains("Unknown futures product ZZ"))
        << saved.failedParts().first().description.toStdString();
    EXPECT_EQ(held(), (QStringList{"ES", "NQ"}));
}

// The futures account's own reads and the balances fail apart; each reaches
// the section with what the other read.
TEST_F(SectionOperationsTest, TheFuturesLoadDeliversTheBalancesWithoutTheAccount) {
    db().exec(R"(
        insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP) values ('ALICE', 'F-1', 'SPEC', 5000);
    )");
    const struct {
        const char* routine;
        futures::FuturesPart part;
    } cases[] = {
        {"UAD_GetTraderFuturesInfo", futures::FuturesPart::Account},
        {"UA_Fut_SelTraders", futures::FuturesPart::Balances},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine);
        db().exec(QString("alter function %1 rename to qb_test_gone").arg(c.routine));
        const Outcome<futures::FuturesRead> read = futures::ReadFutures(access, "ALICE");
        db().exec(QString("alter function qb_test_gone rename to %1").arg(c.routine));
        ASSERT_TRUE(read.isDone());
        ASSERT_EQ(read.failedParts().size(), 1);
        EXPECT_TRUE(read.failedParts().has(c.part));
        EXPECT_EQ(read.value().info.has_value(), c.part != futures::FuturesPart::Account);
        EXPECT_EQ(read.value().balances.has_value(), c.part != futures::FuturesPart::Balances);
    }
}

// The futures buying power and its record go in one transaction: a record
// that fails takes the amount back with it. A trader not permissioned is
// refused with the box, an amount changed since the load is left.
TEST_F(SectionOperationsTest, AFuturesBuyingPowerStandsOnlyWithItsRecord) {
    db().exec(R"(
        insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP, Permissioned) values
            ('ALICE', 'F-1', 'SPEC', 5000, true), ('BOB', 'F-2', 'SPEC', 100, false);
    )");
    auto stored = [this] {
        return db().ownerColumn("select FutBP::numeric(12, 2)::text from tblFutTraders "
                                "where TraderID = 'ALICE'");
    };
    const Currency amount = Currency::parse("7000");

    const Outcome<bool> refused = futures::WriteFuturesBuyingPower(access, "BOB", amount);
    ASSERT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.refusal().text, "Trader 'BOB' has not been permissioned for Futures trading");

    db().failWrites("tblAudit", "true", "no records today");
    EXPECT_TRUE(futures::WriteFuturesBuyingPower(access, "ALICE", amount).isFailed());
    EXPECT_EQ(stored(), QStringList{"5000.00"});
    db().healWrites("tblAudit");

    const Outcome<bool> stale = futures::WriteFuturesBuyingPower(
        access, "ALICE", amount, QVariant::fromValue(Currency::parse("4000")));
    ASSERT_TRUE(stale.isDone());
    EXPECT_FALSE(stale.value());
    EXPECT_EQ(stored(), QStringList{"5000.00"});
    EXPECT_TRUE(Audits().isEmpty());

    const Outcome<bool> written = futures::WriteFuturesBuyingPower(
        access, "ALICE", amount, QVariant::fromValue(Currency::parse("5000")));
    ASSERT_TRUE(written.isDone());
    EXPECT_TRUE(written.value());
    EXPECT_EQ(stored(), QStringList{"7000.00"});
    EXPECT_EQ(Audits(), QStringList{"ALICE, New Futures Buying Power = 7000"});
}

// The futures formula stands without its record: the record's failure is
// the failed part of a done save.
TEST_F(SectionOperationsTest, AFuturesFormulaStandsWithoutItsRecord) {
    db().exec("insert into tblFutTraders (TraderID, FUTAccount, FutMember, Multiple, Delta) "
              "values ('ALICE', 'F-1', 'SPEC', 1, 0)");
    futures::FormulaValues values;
    values.trader = "ALICE";
    values.account = "F-1";
    values.multiple = 2.5;
    futures::LoadedFutures loaded;
    loaded.multiple = 1.0;
    db().failWrites("tblAudit", "true", "no records today");
    const Outcome<QStringList> saved = futures::SaveFuturesFormula(
        access, values, {QString::fromLatin1(futures::kMultipleField)}, loaded);
    ASSERT_TRUE(saved.isDone());
    EXPECT_TRUE(saved.value().isEmpty());
    ASSERT_EQ(saved.failedParts().size(), 1);
    EXPECT_TRUE(saved.failedParts().first().description.contains("no records today"));
    EXPECT_EQ(db().ownerColumn("select Multiple::numeric(10, 2)::text from tblFutTraders"),
              QStringList{"2.50"});
}

// The editor's load: a web database that cannot be reached is a failed
// part beside the rights; rights read ahead that failed are one too.
TEST_F(SectionOperationsTest, TheEditorLoadTakesTheRightsWithoutTheWebDatabase) {
    access.webDB = "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=web;User Id=qb;"
                   "Password=;"; // loopback, nothing listens
    const Outcome<EditorLoad> unreached = ReadEditorLoad(access, true);
    ASSERT_TRUE(unreached.isDone());
    ASSERT_EQ(unreached.failedParts().size(), 1);
    EXPECT_TRUE(unreached.failedParts().has(EditorLoadPart::Web));
    EXPECT_FALSE(unreached.value().webReached);

    const Outcome<EditorLoad> ahead =
        ReadEditorLoad(access, false, Outcome<ObjectRights>::Failed(DbFailure{5, "gone", "", {}}));
    ASSERT_TRUE(ahead.isDone());
    ASSERT_EQ(ahead.failedParts().size(), 1);
    EXPECT_EQ(ahead.failedParts().of(EditorLoadPart::Rights)->description, "gone");
}

// The overview's logins fail apart from its row and the account status.
TEST_F(SectionOperationsTest, TheOverviewShowsItsRowWithoutTheLogins) {
    db().exec("insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct, Closed) "
              "values ('ALICE', '4AL1', 'std', '01', 'F')");
    db().exec("alter function UAD_TraderFrontEnds rename to qb_test_gone");
    const Outcome<overview::OverviewRead> read =
        overview::ReadOverview(access, "ALICE", true, true);
    db().exec("alter function qb_test_gone rename to UAD_TraderFrontEnds");
    ASSERT_TRUE(read.isDone());
    ASSERT_EQ(read.failedParts().size(), 1);
    EXPECT_TRUE(read.failedParts().has(overview::OverviewPart::Logins));
    ASSERT_TRUE(read.value().row.has_value());
    EXPECT_EQ(read.value().row->traderName, "Alice Smith");
    ASSERT_TRUE(read.value().status.has_value());
    EXPECT_EQ(read.value().status->closed, "F");
    EXPECT_FALSE(read.value().logins.has_value());
}
