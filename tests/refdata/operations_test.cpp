// The reference data operations on their own, called with an Access as the
// windows call them: the parts that fail while the rest of the work stands.
#include "RefdataFixture.h"
#include "qb/ConfigOperations.h"
#include "qb/SymbolOperations.h"

using namespace qb;

namespace {

class RefdataOperationsTest : public RefdataTest {
protected:
    static Access access() { return Access::Of(session()); }
};

// What a test reads of an outcome, whatever its value.
struct Seen {
    bool done = false;
    QStringList failedParts; // the parts' numbers, each with its error's text

    template <class T> static Seen Of(const Outcome<T>& outcome) {
        Seen seen;
        seen.done = outcome.isDone();
        for (const auto& entry : outcome.failedParts())
            seen.failedParts << QString::number(static_cast<int>(entry.part)) +
                                    QStringLiteral(" ") + entry.failure.description;
        return seen;
    }
};

} // namespace

// The change is the administrator's work and stands; its audit record that
// could not be written comes back as the failed part the window shows.
TEST_F(RefdataOperationsTest, AChangeWhoseAuditFailsStandsAndNamesTheAuditAsItsFailedPart) {
    db().exec("insert into tblShortPermissions values ('XYZ', 'N')");
    db().failWrites("tblAudit", "true", "the audit log is full");
    const QString symbolAudit = QString::number(int(SymbolPart::Audit)) + " ";
    const QString configAudit = QString::number(int(ConfigPart::Audit)) + " ";
    const struct {
        const char* what;
        std::function<Seen()> run;
        const char* stored; // counts 1 when the change stands
        QString part;
    } cases[] = {
        {"a new stock",
         [] {
             return Seen::Of(
                 SaveListedStock(access(), {"MSFT", "Microsoft", "Nasdaq", "N", "N"}, false));
         },
         "select count(*) from tblDailySymbolList where Symbol = 'MSFT'", symbolAudit},
        // One record per trader is tried; the first failure is the one shown.
        {"short sales for two traders",
         [] {
             return Seen::Of(GrantShortSales(access(), {"AB01", "AB02"}, "XYZ"));
         },
         "select count(*) / 2 from tblUserShortList where stock = 'XYZ'", symbolAudit},
        {"an IPO", [] { return Seen::Of(AddIpoEntry(access(), "HALO", QDate(2026, 4, 17))); },
         "select count(*) from tblIPO where IPOSymbol = 'HALO'", symbolAudit},
        {"a futures product",
         [] {
             const FutProductEntry product{"ZN",   "BOND",   false,  "10-Year Note",
                                           "2200", "2000.5", "1000", "0.015625"};
             return Seen::Of(StoreFutProduct(access(), product, true));
         },
         "select count(*) from tblFutRequirement where FutSymbol = 'ZN'", configAudit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Seen seen = c.run();
        EXPECT_TRUE(seen.done);
        ASSERT_EQ(seen.failedParts.size(), 1) << seen.failedParts.join('|').toStdString();
        EXPECT_TRUE(seen.failedParts[0].startsWith(c.part + "the audit log is full"))
            << seen.failedParts[0].toStdString();
        EXPECT_EQ(count(QString::fromLatin1(c.stored)), 1);
    }
    EXPECT_EQ(count("select count(*) from tblAudit"), 0);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(RefdataOperationsTest, AGatewaySaveSaysWhichChangeSetFailedAndSendsNoneAfterIt) {
    db().exec("create table qb_sent (what text)");
    // Each change set recorded as sent, or refused.
    const auto answer = [this](const char* procedure, bool refuses) {
        db().exec(QStringLiteral("drop function %1").arg(QLatin1String(procedure)));
        db().exec(QStringLiteral("create function %1(masterid varchar(15), msg varchar(8000)) "
                                 "returns void language plpgsql as $$ begin %2; end $$")
                      .arg(QLatin1String(procedure),
                           refuses ? QStringLiteral("raise exception '%1 is locked'")
                                         .arg(QLatin1String(procedure))
                                   : QStringLiteral("insert into qb_sent values ('%1')")
                                         .arg(QLatin1String(procedure))));
    };
    const GatewayChanges changes{"GRIXEAST", "I|3|@", "I|BOB|@"};

    answer("UA_Gateway_AssignServers", false);
    answer("UA_Gateway_AssignTraders", true);
    const Outcome<GatewaySave> traders = SendGatewayChanges(access(), changes);
    ASSERT_TRUE(traders.isDone());
    EXPECT_TRUE(traders.value().serversSaved);
    EXPECT_FALSE(traders.value().tradersSaved);
    ASSERT_EQ(traders.failedParts().size(), 1);
    const DbFailure* failure = traders.failedParts().of(ConfigPart::GatewayTraders);
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->description.contains("UA_Gateway_AssignTraders is locked"));

    db().exec("delete from qb_sent");
    answer("UA_Gateway_AssignServers", true);
    answer("UA_Gateway_AssignTraders", false);
    const Outcome<GatewaySave> servers = SendGatewayChanges(access(), changes);
    ASSERT_TRUE(servers.isDone());
    EXPECT_FALSE(servers.value().serversSaved);
    EXPECT_FALSE(servers.value().tradersSaved);
    ASSERT_EQ(servers.failedParts().size(), 1);
    EXPECT_TRUE(servers.failedParts().has(ConfigPart::GatewayServers));
    EXPECT_EQ(count("select count(*) from qb_sent"), 0);
}

// A window's load goes on without its rights: the rest is delivered.
TEST_F(RefdataOperationsTest, ALoadWhoseRightsCannotBeReadDeliversTheRest) {
    db().exec("insert into CommonData values ('ConfigServers', '127.0.0.2')");
    db().exec("drop function UA2_Perm_GetObjectPermissions");
    const Outcome<CommonDataLoad> load = ReadCommonData(access());
    ASSERT_TRUE(load.isDone());
    EXPECT_TRUE(load.failedParts().has(ConfigPart::Rights));
    ASSERT_EQ(load.value().pairs.size(), 1);
    EXPECT_EQ(load.value().pairs[0].key, "ConfigServers");
    EXPECT_TRUE(load.value().rights.isEmpty());
}
