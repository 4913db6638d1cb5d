// The connectivity operations on their own, with no window: what a failure
// at each of their steps leaves written, their records, their failed parts.
#include "ConnectivityFixture.h"

#include "qb/AuditCode.h"
#include "qb/ConnectivityOperations.h"

using namespace qb;
using namespace qb::connectivity;

namespace {

// Calls the connectivity operations directly and checks their results, the stored values and the
// audit trail. Most tests make the database refuse chosen writes or calls, then look at what was
// kept and what went back. failWrites() stays in force until healWrites(), so a test must heal a
// table before it writes there again. A result can be done, refused or failed, and a done result
// can still list failed parts, so callers have to look at both.
class ConnectivityOperationsTest : public ConnectivityTest {
protected:
    Access access() { return Access::Of(qbtest::TestSession()); }

    QString allowRemote() {
        return scalar("select AllowRemote from tblAllowRemote where TraderID = 'ALICE'");
    }
    // ALICE's values of the keys the save below writes.
    QString keys() {
        // Puts three values into one text, such as "1|0|250", so that a partly written save shows
        // up in a single comparison.
        return stored("ALICE", "UserRightsInet") + "|" + stored("ALICE", "UserRightsArca") + "|" +
               stored("ALICE", "Level1Count");
    }
    // Each value is the opposite of, or different from, what ALICE has stored: the flag and Inet
    // go off, Arca goes on, and Level1Count goes from 250 to 300. Any write that survives a
    // failure is therefore visible.
    static ConfigurationSave aliceSave() {
        ConfigurationSave save;
        save.trader = "ALICE";
        save.allowRemote = false; // ALICE has it on
        save.switches = {{"UserRightsInet", false}, {"UserRightsArca", true}};
        save.values = {{"Level1Count", "300"}};
        return save;
    }
};

// The audit trail gives each record as its code, a blank and its text; 8 is the code for the flag.
const QString kRemoteAudit =
    "8 ALICE had the following configuration change made: \r\nAllow Remote is Off\r\n";
const QString kKeysAudit = "10 ALICE had the following configuration changes made : "
                           "UserRightsInet is Off\r\nUserRightsArca is On\r\nLevel1Count is 300";

} // namespace

TEST_F(ConnectivityOperationsTest, TheConfigurationSaveWritesTheFlagThenTheKeysEachWithItsRecord) {
    const QString remoteBefore = allowRemote();
    const QString keysBefore = keys();
    // The steps below prove nothing unless the starting values differ from those in aliceSave().
    ASSERT_EQ(keysBefore, "1|0|250");
    struct Step {
        const char* name;
        QString table;
        QString when;
        // Whether the new flag is expected to survive the failure at this step.
        bool remoteWritten;
        QStringList audits;
    };
    // There are two units, written in this order: the flag with its record, then the keys with
    // theirs. A failure in the first leaves nothing behind, while one in the second leaves the
    // flag and its record in place. The condition is tested against the new row, and "true"
    // refuses every write to the table.
    const QList<Step> steps{
        {"the flag", "tblAllowRemote", "true", false, {}},
        {"the flag's record", "tblAudit", "new.auditCode = 8", false, {}},
        {"a key", "Configuration", "new.UserKey = 'UserRightsArca'", true, {kRemoteAudit}},
        {"the keys' record", "tblAudit", "new.auditCode = 10", true, {kRemoteAudit}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        db().failWrites(step.table, step.when);
        const auto saved = SaveConfiguration(access(), aliceSave());
        EXPECT_TRUE(saved.isFailed());
        // Both sides are booleans: the flag still being as before must be the opposite of its
        // having been written.
        EXPECT_NE(allowRemote() == remoteBefore, step.remoteWritten);
        // The keys go together with their record, or none of them.
        EXPECT_EQ(keys(), keysBefore);
        EXPECT_EQ(auditTrail(), step.audits);
        // Healing comes first, because the statement that puts the flag back writes to a table
        // that may still be refusing writes. The audit rows go too, so that each step starts from
        // the same state.
        db().healWrites(step.table);
        db().exec("update tblAllowRemote set AllowRemote = " + remoteBefore +
                  " where TraderID = 'ALICE'; delete from tblAudit");
    }
    ASSERT_TRUE(SaveConfiguration(access(), aliceSave()).isDone());
    EXPECT_EQ(keys(), "0|1|300");
    EXPECT_EQ(auditTrail(), (QStringList{kRemoteAudit, kKeysAudit}));
}

TEST_F(ConnectivityOperationsTest,
       AServerSaveKeepsTheSettingsBeforeAFailureAndNamesTheOneThatFailed) {
    // Each entry holds the part used in the key names, the label for the record, address, port and
    // SSL answer. " Yes " has blanks around it on purpose: it is stored as 1 but recorded as
    // typed.
    const QList<ServerSetting> settings{
        {"Quote", "Quote Server", "127.0.0.5", "11122", " Yes "},
        {"Chart", "Chart Server", "127.0.0.7", "900", "No"},
        {"News", "News Server", "127.0.0.8", "901", "Yes"},
    };
    const auto value = [this](const QString& key) { return stored("ALICE", key); };
    // Only the SSL key of the second of three settings fails, which leaves one setting before it
    // and one after it to compare.
    db().failWrites("Configuration", "new.UserKey = 'SRV_SSL_Chart'");
    const auto saved = SaveServerSettings(access(), "ALICE", settings);
    // The operation counts as done although a setting failed: Quote is the 1 saved, and Chart is
    // reported as the failed part.
    ASSERT_TRUE(saved.isDone());
    EXPECT_EQ(saved.value().saved, 1);
    ASSERT_EQ(saved.failedParts().size(), 1);
    EXPECT_TRUE(saved.failedParts().has(ServerSavePart::Setting));
    EXPECT_TRUE(saved.failedParts().first().description.contains("injected failure"));
    EXPECT_EQ(value("SRV_Ip_Quote") + "|" + value("SRV_Port_Quote") + "|" + value("SRV_SSL_Quote"),
              "127.0.0.5|11122|1");
    // The failing setting's first keys went back with it; the next was not tried.
    EXPECT_EQ(value("SRV_Ip_Chart") + value("SRV_Ip_News"), "");
    EXPECT_EQ(auditTrail(), QStringList{"21 ALICE has the following settings for Quote Server\r\n"
                                        "IP Address: 127.0.0.5\r\nPort: 11122\r\nSSL Setting:  "
                                        "Yes "});

    db().healWrites("Configuration");
    // The whole list is sent again, so Quote is written a second time and counts towards the 3.
    const auto all = SaveServerSettings(access(), "ALICE", settings);
    ASSERT_TRUE(all.isDone());
    EXPECT_EQ(all.value().saved, 3);
    EXPECT_TRUE(all.failedParts().empty());
    // Chart's "No" is stored as 0 and News's "Yes" as 1.
    EXPECT_EQ(value("SRV_SSL_Chart") + value("SRV_SSL_News"), "01");
}

TEST_F(ConnectivityOperationsTest, AMarketClassTheDatabaseRefusesComesBackRefusedAndUnrecorded) {
    // Replaces the procedure with one that does nothing but return 3. The call itself succeeds, so
    // the operation has to turn the return value into a refusal, not a failure.
    db().exec(R"(
        create or replace function UAD_InsertTraderMarketClass(TraderID varchar(8),
            ClassType varchar(16), out return_value integer)
        language sql as $$ select 3 $$;
    )");
    // An empty class asks for the classification to be removed, and its refusal has a text of its
    // own.
    for (const auto& [classType, text] :
         {std::pair<QString, QString>{"Non Pro", "Unable to set trader classification to Non Pro"},
          {"", "Unable to remove trader classification"}}) {
        const auto saved = SaveMarketClass(access(), "ALICE", classType);
        ASSERT_TRUE(saved.isRefused());
        EXPECT_EQ(saved.refusal().text, text);
        EXPECT_EQ(saved.refusal().style, vbOKOnly);
    }
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ConnectivityOperationsTest, AMarketPermIsWrittenWithTheRecordOfTheValueItReplaces) {
    // The value and its record are written together: when the record is refused, the old
    // MarketPerm has to be back in place.
    db().failWrites("tblAudit");
    EXPECT_TRUE(
        SaveMarketPerm(access(), "ALICE", "ARCA/ECN:ARCA/OPTIONS", "NSDQ/ECN:NSDQ").isFailed());
    EXPECT_EQ(stored("ALICE", "MarketPerm"), "ARCA/ECN:ARCA/OPTIONS");
    db().healWrites("tblAudit");
    ASSERT_TRUE(
        SaveMarketPerm(access(), "ALICE", "ARCA/ECN:ARCA/OPTIONS", "NSDQ/ECN:NSDQ").isDone());
    EXPECT_EQ(stored("ALICE", "MarketPerm"), "NSDQ/ECN:NSDQ");
    EXPECT_EQ(auditTrail(), QStringList{"10 ALICE, Markets Changed From ARCA/ECN:ARCA/OPTIONS To "
                                        "NSDQ/ECN:NSDQ"});
}

TEST_F(ConnectivityOperationsTest, AConfigurationPartThatFailsLeavesTheOthersRead) {
    // With the function gone, the read of the trader's values fails, while the catalogue and the
    // custom keys must still come back.
    db().exec("alter function usp_UAD_Get_ConfigKeysByTrader(varchar) rename to qb_test_gone");
    const auto read = ReadConfiguration(access(), "ALICE", "", "Level1Count");
    ASSERT_TRUE(read.isDone());
    ASSERT_EQ(read.failedParts().size(), 1);
    EXPECT_TRUE(read.failedParts().has(ConfigurationPart::Trader));
    EXPECT_FALSE(read.value().catalogue.isEmpty());
    ASSERT_EQ(read.value().custom.other.size(), 1);
    EXPECT_EQ(read.value().custom.other.first().value.value_or(""), "250");
}

TEST_F(ConnectivityOperationsTest, RuxaSettingsAreRefusedAtTheFirstBlankBoxElseWrittenTrimmed) {
    // In the order of the boxes: broker ID, executor, quote server, max shares, exempt short sale
    // and BP override. The blanks around two of them test the trimming.
    const QStringList typed{"ALICE", " 127.0.0.1 ", "quotes", " 6000 ", "1", "0"};
    // The stored addresses are longer than the typed ones. When the typed host is the stored one,
    // the rest is kept: "quotes" is written back as "quotes:7000:x".
    const RuxaSettings stored{"127.0.0.1:11150", "quotes:7000:x", "5000", "0", "1"};
    const std::pair<RuxaField, QString> refusals[] = {
        {RuxaField::BrokerId, "Invalid Broker ID."},
        {RuxaField::Executor, "Invalid Executor."},
        {RuxaField::QuoteServer, "Invalid Quote Server."},
        {RuxaField::MaxShares, "Invalid Max Shares."},
        {RuxaField::ExemptShortSale, "Invalid Exempt Short Sale"},
        {RuxaField::BpOverride, "Invalid BP Override."}};
    // Blanks one box at a time; the index of the box is also the index of its refusal, so both
    // lists must keep the same order.
    for (int blank = 0; blank < 6; ++blank) {
        QStringList boxes = typed;
        boxes[blank] = "  ";
        const auto written = WriteRuxaSettings(access(), {"ALICE", boxes, stored});
        ASSERT_TRUE(written.isRefused()) << blank;
        EXPECT_EQ(written.refusal().text, refusals[blank].second);
        EXPECT_EQ(written.refusal().field, refusals[blank].first);
    }
    // After six refusals the stored 5000 is still there, so a refused call wrote nothing.
    EXPECT_EQ(scalar("select MaxShares from tblRUXAUserConfig where BrokerId = 'ALICE'"), "5000");

    const auto written = WriteRuxaSettings(access(), {"ALICE", typed, stored});
    ASSERT_TRUE(written.isDone());
    EXPECT_EQ(written.value().executor, "127.0.0.1:11150");
    EXPECT_EQ(written.value().quoteServer, "quotes:7000:x");
    EXPECT_EQ(written.value().maxShares, "6000");
    EXPECT_EQ(scalar("select Executor || '|' || QuoteServer || '|' || MaxShares from "
                     "tblRUXAUserConfig where BrokerId = 'ALICE'"),
              "127.0.0.1:11150|quotes:7000:x|6000");
}
