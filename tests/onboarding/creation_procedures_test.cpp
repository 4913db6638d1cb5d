// The procedures of trader creation and the settings copy.
#include "qbtest/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The tests call the database procedures directly with call(), and compare the returned status and
// the rows before and after. rows() reads one query as text, and everything() takes a snapshot
// that shows whether a refused call changed anything.
class CreationProcedures : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        qbtest::DatabaseTest::SetUp();
        // ALICE has rows of each kind that is copied, and BOB has different ones, so a copy that
        // merged instead of replacing would show. IVAN has a user row and nothing to copy, and
        // stands in another office.
        db().exec(R"(
            insert into tblOffices (AccountCode, Name, BrSeq) values
                ('NYC01', 'New York', '001'), ('DAL01', 'Dallas', '003');
            insert into tblUser (TraderID, AccountCode, Firm, DefaultShares, Name, NYSE_VAN) values
                ('ALICE', 'NYC01', 'QBTR', 300, 'Alice Smith', 'VA1'),
                ('BOB', 'NYC01', null, 0, 'Bob Smith', null),
                ('IVAN', 'DAL01', 'QBTR', 0, 'Ivan Smith', null);
            insert into tblBrokerageAccount (TraderID, traderAccount, subcat, subacct) values
                ('ALICE', '4AL1', 'std', '01');
            insert into tblAllTraders (TraderID, Formula, Delta) values ('ALICE', 4, 1000);
            insert into tblTraderCommission values ('ALICE', 3, 'PerShare', 0.005, '9901', 1, 2, 'FA1');
            insert into tblCommRates values
                ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.002, 'PerShare', 'N'),
                ('ALICE', 'ISLD', 'R', 'NASDAQ', 'N', 0.003, 'PerShare', 'N'),
                ('BOB', 'BATS', 'A', 'NYSE', 'Y', 0.009, 'PerShare', 'N');
            insert into upload.tblAdminRebates values
                ('ALICE', 'ARCA', 'A', 'NYSE', 'N', 0.001, 'D'),
                ('BOB', 'BATS', 'R', 'NYSE', 'N', 0.004, 'M');
            insert into tblQBCategory (ID, CategoryDescription) values (1, 'Hotkeys'), (2, 'Alerts');
            insert into tblQBCategoryKey values (1, 'HK\_%'), (2, 'Alert%');
            insert into Configuration values
                ('ALICE', 'SRV_Ip_Quote', '127.0.0.11'), ('ALICE', 'SRV_Port_Quote', '11122'),
                ('ALICE', 'HK_F1', 'BUY'), ('ALICE', 'HK_F2', 'SELL'), ('ALICE', 'AlertSound', '1'),
                ('BOB', 'SRV_Ip_Order', '127.0.0.99'), ('BOB', 'HK_F9', 'CXL'),
                ('BOB', 'AlertSound', '0'), ('BOB', 'Level1Count', '5');
        )");
    }
    // One marker is made for each argument, so two arguments give "(?, ?)" and the values are
    // bound, not written into the text. The procedure name does go into the text as it is. The
    // result is the status the procedure returns in its return_value column.
    int call(const QString& procedure, const QVariantList& args) {
        QString markers;
        for (qsizetype i = 0; i < args.size(); ++i)
            markers += i ? ", ?" : "?";
        return cn()
            .execute("select return_value from " + procedure + "(" + markers + ")", args)
            .field(0)
            .toInt();
    }
    // Just the first column of each row is read, so the queries join what they want to compare
    // into one text. A null comes out as the word "null", which keeps it apart from an empty text.
    QStringList rows(const QString& sql) {
        QStringList out;
        for (ado::Recordset rs = cn().execute(sql); !rs.eof(); rs.moveNext())
            out << (rs.field(0).isNull() ? QString("null") : rs.field(0).text());
        return out;
    }
    // Every row of the tables the copies and the creation write, as text.
    QStringList everything() {
        // The letter in front keeps the rows of the four tables apart, and the sorting makes two
        // snapshots comparable. Of a user just the id and office are shown, so a changed name has
        // to be checked on its own.
        return rows(
            "select 'k ' || UserID || ' ' || UserKey || '=' || UserValue from Configuration "
            "union all select 'c ' || TraderID || ' ' || Market || ' ' || Charge from "
            "tblCommRates union all select 'r ' || TraderID || ' ' || Market || ' ' || "
            "Rebate from upload.tblAdminRebates union all select 'u ' || TraderID || ' ' "
            "|| AccountCode from tblUser order by 1");
    }
};

struct KindCase {
    const char* procedure;
    bool sourceFirst;     // usp_CopyQBTargetKey_v2 takes the source first
    const char* kindRows; // the rows of the kind, "<who> <what>", BOB's after the copy
    const char* bobBefore;
};

} // namespace

TEST_F(CreationProcedures, EachCopyMakesTheTargetsRowsOfItsKindTheSources) {
    // These three procedures take the target first and the source second.
    const KindCase cases[] = {
        {"usp_AdminCommissionDuplicate", false,
         "select 'c ' || TraderID || ' ' || Market || ' ' || Charge from tblCommRates "
         "where TraderID = 'BOB' order by 1",
         "c BOB BATS 0.0090000000"},
        {"upload.usp_AdminRebateDuplicate", false,
         "select 'r ' || TraderID || ' ' || Market || ' ' || Rebate from upload.tblAdminRebates "
         "where TraderID = 'BOB' order by 1",
         "r BOB BATS 0.0040000000"},
        {"usp_AdminServersDuplicate", false,
         "select UserKey || '=' || UserValue from Configuration where UserID = 'BOB' and "
         "qb_like(UserKey, 'SRV%') order by 1",
         "SRV_Ip_Order=127.0.0.99"},
    };
    // The entries belong to the cases above by position, so both lists must keep the same order.
    const QStringList copied[] = {
        {"c BOB ARCA 0.0020000000", "c BOB ISLD 0.0030000000"},
        {"r BOB ARCA 0.0010000000"},
        {"SRV_Ip_Quote=127.0.0.11", "SRV_Port_Quote=11122"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const KindCase& k = cases[i];
        SCOPED_TRACE(k.procedure);
        // BOB has one row of his own of the kind, which the copy has to remove.
        EXPECT_EQ(rows(k.kindRows), QStringList{k.bobBefore});
        const QStringList before = everything();
        // Unknown traders and the source itself change nothing.
        EXPECT_EQ(call(k.procedure, {"BOB", "NOBODY"}), -1);
        // The status tells which trader is unknown: -1 for the source and -2 for the target.
        EXPECT_EQ(call(k.procedure, {"NOBODY", "ALICE"}), -2);
        // Small letters and a trailing blank still name the same trader. A copy replaces the
        // target's rows, so a source taken for a different target could lose its own rows here.
        EXPECT_EQ(call(k.procedure, {"alice", "ALICE "}), 0);
        EXPECT_EQ(everything(), before);

        EXPECT_EQ(call(k.procedure, {"bob", "alice"}), 0);
        // BOB's earlier row is gone, so the copy replaces and does not add. The ids were given in
        // small letters, but the rows are found under BOB.
        EXPECT_EQ(rows(k.kindRows), copied[i]);
        // A source without rows of the kind leaves the target none.
        EXPECT_EQ(call(k.procedure, {"BOB", "IVAN"}), 1);
        // IVAN has no rows of the kind, so the status is 1 and not 0, and the rows just copied
        // from ALICE are removed again.
        EXPECT_TRUE(rows(k.kindRows).isEmpty());
    }
    // Keys outside the servers and traders outside the copies kept theirs.
    EXPECT_EQ(rows("select UserKey || '=' || UserValue from Configuration where UserID = 'BOB' "
                   "order by 1"),
              (QStringList{"AlertSound=0", "HK_F9=CXL", "Level1Count=5"}));
    // The source keeps all five of its keys through the copies.
    EXPECT_EQ(rows("select count(*) from Configuration where UserID = 'ALICE'"), QStringList{"5"});
}

// Here the source comes first and the target second, the other way round from the three procedures
// above.
TEST_F(CreationProcedures, ACategoryCopiesTheKeysOfItsPatternsOnly) {
    const QString bobKeys = "select UserKey || '=' || UserValue from Configuration "
                            "where UserID = 'BOB' order by 1";
    const QStringList before = everything();
    // The statuses for an unknown source and target are the same as above, and -3 stands for a
    // category that does not exist, here 7.
    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"NOBODY", "BOB", 1}), -1);
    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"ALICE", "NOBODY", 1}), -2);
    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"ALICE", "BOB", 7}), -3);
    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"ALICE", "alice", 1}), 0);
    EXPECT_EQ(everything(), before);

    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"ALICE", "BOB", 1}), 0);
    // BOB's HK_F9 matches the pattern of category 1 and is removed, though ALICE has no such key.
    // His alert, level and server keys do not match and stay, and ALICE's servers are not brought
    // along.
    EXPECT_EQ(rows(bobKeys), (QStringList{"AlertSound=0", "HK_F1=BUY", "HK_F2=SELL",
                                          "Level1Count=5", "SRV_Ip_Order=127.0.0.99"}));
    EXPECT_EQ(call("usp_CopyQBTargetKey_v2", {"IVAN", "BOB", 2}), 1);
    // IVAN has no alert keys, so BOB loses AlertSound and the status is 1. The hotkeys copied
    // before belong to the other category and stay.
    EXPECT_EQ(rows(bobKeys),
              (QStringList{"HK_F1=BUY", "HK_F2=SELL", "Level1Count=5", "SRV_Ip_Order=127.0.0.99"}));
}

TEST_F(CreationProcedures, TheCategoriesComeInTheirOrderAndTheirDescriptionsAreUnique) {
    db().exec("insert into tblQBCategory values (0, ' Layouts ')");
    // The order is that of the ID: by name, Alerts would come before Hotkeys. The blanks around
    // Layouts are handed out as they are stored. PostgreSQL folds names without quotes to small
    // letters, so the column names need them.
    EXPECT_EQ(rows("select \"CategoryDescription\" || '/' || \"ID\" from usp_GetQBCategoryNames()"),
              (QStringList{" Layouts /0", "Hotkeys/1", "Alerts/2"}));
    // Blanks at the end do not make a description a new one, so this counts as a second Hotkeys.
    EXPECT_THROW(db().exec("insert into tblQBCategory values (5, 'Hotkeys  ')"), qb::RuntimeError);
}

TEST_F(CreationProcedures, ANewIdCopiesTheAccountRowsButNotKeysRatesOrServers) {
    EXPECT_EQ(call("sp_copy_user", {"alice", "NEW1"}), 0);
    // concat_ws leaves nulls out, so a text that ends after 300 shows that the name and NYSE_VAN
    // are null in the new row. A copied value would follow as one more part.
    EXPECT_EQ(rows("select concat_ws('|', TraderID, AccountCode, Firm, DefaultShares, Name, "
                   "NYSE_VAN) from tblUser where TraderID = 'NEW1'"),
              QStringList{"NEW1|NYC01|QBTR|300"});
    // The bar at the start shows that the account number is an empty text and not null. It is not
    // copied from ALICE, while the other account columns are.
    EXPECT_EQ(rows("select concat_ws('|', traderAccount, subcat, subacct, Closed) from "
                   "tblBrokerageAccount where TraderID = 'NEW1'"),
              QStringList{"|std|01|F"});
    EXPECT_EQ(rows("select Formula || '|' || Delta from tblAllTraders where TraderID = 'NEW1'"),
              QStringList{"4.00|1000"});
    // There is no fourth part, so Fundacct is null in the new row.
    EXPECT_EQ(
        rows("select concat_ws('|', traderCommissionSchedule, traderCommissionType, "
             "traderClearingFirm, Fundacct) from tblTraderCommission where TraderID = 'NEW1'"),
        QStringList{"3|PerShare|9901"});
    // Each entry holds the table and its id column, so that the same query fits Configuration,
    // which uses UserID.
    for (const char* table : {"Configuration where UserID", "tblCommRates where TraderID",
                              "upload.tblAdminRebates where TraderID"})
        EXPECT_EQ(rows(QString("select count(*) from %1 = 'NEW1'").arg(table)), QStringList{"0"});

    // An id that exists, in any office and letter case, is refused with nothing changed.
    const QStringList before = everything();
    // IVAN belongs to another office than BOB, and the id is still taken.
    EXPECT_EQ(call("sp_copy_user", {"BOB", "ivan"}), -2);
    EXPECT_EQ(call("sp_copy_user", {"BOB", "new1"}), -2);
    EXPECT_EQ(call("sp_copy_user", {"NOBODY", "NEW2"}), -1);
    // A blank id has a status of its own, apart from that of a taken one.
    EXPECT_EQ(call("sp_copy_user", {"BOB", " "}), -3);
    EXPECT_EQ(everything(), before);
    // The snapshot does not show names, so a copy that had written over IVAN's would be missed
    // without this line.
    EXPECT_EQ(rows("select Name from tblUser where TraderID = 'IVAN'"), QStringList{"Ivan Smith"});
}

TEST_F(CreationProcedures, TheAccountUpdateSetsTheDataAndKeepsOnlyAPasswordHash) {
    // The update works on an id that already exists, so the rest of the test makes no sense
    // without this copy.
    ASSERT_EQ(call("sp_copy_user", {"ALICE", "NEW1"}), 0);
    const QString update = "usp_UpdateTraderInfo_V4";
    // After the id come the password, the name, the brokerage account, the office with its branch
    // number, the firm and NYSE_VAN. DAL01 goes with 003, as in tblOffices.
    EXPECT_EQ(call(update, {"NEW1", "Secret#1", "New One", "5NE1", "DAL01", "003", "", "V9"}), 0);
    EXPECT_EQ(rows("select concat_ws('|', u.AccountCode, u.Firm, u.Name, u.NYSE_VAN, "
                   "b.traderAccount) from tblUser u join tblBrokerageAccount b using (TraderID) "
                   "where TraderID = 'NEW1'"),
              QStringList{"DAL01|QBTR|New One|V9|5NE1"}); // a blank firm keeps the copied one
    // The first "true" says that the password is accepted, the second that its text cannot be
    // found in the stored hash. One result also means that there is one password row.
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('NEW1', 'Secret#1')::text || "
                               "(position('Secret' in PassHash) = 0)::text from tblTraderPassword"),
              QStringList{"truetrue"});
    EXPECT_EQ(call(update, {"NEW1", "", "New One", "", "NYC01", "001", "KSTR", ""}), 0);
    // A firm that is given replaces the copied one, and a blank account and NYSE_VAN clear the old
    // values. The text ends in a single bar because concat_ws leaves out nulls: one of the two is
    // null and the other an empty text.
    EXPECT_EQ(rows("select concat_ws('|', u.AccountCode, u.Firm, u.NYSE_VAN, b.traderAccount) "
                   "from tblUser u join tblBrokerageAccount b using (TraderID) "
                   "where TraderID = 'NEW1'"),
              QStringList{"NYC01|KSTR|"});
    EXPECT_EQ(db().ownerColumn("select ua_trader_password_matches('NEW1', 'Secret#1')::text"),
              QStringList{"true"}); // a blank password leaves it as it was

    const QStringList before = everything();
    // An unknown trader and an unknown office give the same status 2, and neither call changes the
    // office of a user.
    EXPECT_EQ(call(update, {"NOBODY", "x", "N", "", "NYC01", "001", "", ""}), 2);
    EXPECT_EQ(call(update, {"NEW1", "x", "N", "", "LAX01", "009", "", ""}), 2);
    EXPECT_EQ(everything(), before);
}

// This test needs just the historic database, so it makes its own and does without the fixture of
// the others.
TEST(CreationConsent, ANewTraderIsRecordedOnce) {
    QB_REQUIRE_DATABASE();
    qbtest::TestDatabase historic("backoffice");
    ado::Connection cn = historic.connect();
    auto consent = [&](const QString& id) {
        return cn.execute("select return_value from usp_Zarnix_ConsentNewTrader(?)", {id})
            .field(0)
            .toInt();
    };
    EXPECT_EQ(consent("NEW1"), 0);
    // The same id in small letters and with a blank at the end is found again. The status 1 says
    // that it was already recorded, and no second row is written.
    EXPECT_EQ(consent("new1 "), 1);
    EXPECT_EQ(consent(" "), -1);
    // Neither the repeated id nor the blank one, refused with -1, has added a row.
    EXPECT_EQ(cn.execute("select count(*) from tblZarnixConsent").field(0).toInt(), 1);
}

TEST_F(CreationProcedures, TheArchivedConfigurationOfTheSourceReplacesTheTargets) {
    db().exec(R"(
        insert into tblConfigurationArchive (UserID, UserKey, UserValue) values
            ('ALICE', 'HK_F1', 'BUY'), ('ALICE', 'Layout', 'wide'), ('BOB', 'HK_F9', 'CXL');
    )");
    const QString archive = "select UserID || ' ' || UserKey || '=' || UserValue "
                            "from tblConfigurationArchive order by 1";
    const QStringList before = rows(archive);
    // IVAN has no archive, which gives 1 and leaves BOB's rows alone. The duplicate procedures
    // tested above also return 1 for a source without rows, but there the target is emptied.
    const struct {
        const char* source;
        const char* target;
        int returned;
    } unchanged[] = {
        {"NOBODY", "BOB", -1},
        {"ALICE", "NOBODY", -2},
        {"alice", "ALICE ", 0},
        {"IVAN", "BOB", 1},
    };
    for (const auto& c : unchanged) {
        EXPECT_EQ(call("UAD_CopyConfigFromArchive_V2", {c.source, c.target}), c.returned)
            << c.source << " " << c.target;
        EXPECT_EQ(rows(archive), before) << c.source; // also: no archive, nothing changed
    }
    EXPECT_EQ(call("UAD_CopyConfigFromArchive_V2", {"alice", "bob"}), 0);
    // BOB's archived HK_F9 is gone and both of ALICE's keys are there, so the target's archive is
    // replaced as a whole.
    EXPECT_EQ(rows(archive), (QStringList{"ALICE HK_F1=BUY", "ALICE Layout=wide", "BOB HK_F1=BUY",
                                          "BOB Layout=wide"}));
    // The copy stays within the archive: BOB's four live keys are as they were.
    EXPECT_EQ(rows("select count(*) from Configuration where UserID = 'BOB'"), QStringList{"4"});
}

TEST_F(CreationProcedures, TheWizardsCreationRefusesBadEntriesAndChangesNothing) {
    EXPECT_EQ(rows("select * from UA_GetUsers()"), (QStringList{"ALICE", "BOB", "IVAN"}));
    // SERVERS and CONFIG go through below without a row in tblQBCategory; the other four names
    // need theirs. The arguments are in capitals and still match these descriptions.
    db().exec("insert into tblQBCategory (ID, CategoryDescription) values (3, 'Trading'), "
              "(4, 'Layout'), (5, 'Keyboard Mapping'), (6, 'Keyboard Mapping and Config')");

    // The twenty arguments of a creation that goes through, changed one at a time.
    const QVariantList good = {"NEW1",
                               "New One",
                               "Pw#1new",
                               "",
                               0,
                               "NYC01",
                               "4100",
                               "ALICE",
                               "SERVERS",
                               "BOB",
                               "CONFIG",
                               "ALICE",
                               "TRADING",
                               "BOB",
                               "LAYOUT",
                               "ALICE",
                               "KEYBOARD MAPPING",
                               "ALICE",
                               "KEYBOARD MAPPING AND CONFIG",
                               "BOB"};
    // From the ninth argument on, category names and their sources take turns, so 11 is the name
    // CONFIG and 14 the source for TRADING. An unknown account source gives -1, a taken id -2, a
    // blank one -3, an unknown office -4, an unknown category source -5 and an unknown category
    // -6.
    const struct {
        int argument; // 1-based
        QVariant value;
        int returned;
    } cases[] = {
        {1, " ", -3},       {1, "ivan", -2}, {8, "NOBODY", -1}, {8, "", -1}, {6, "LAX01", -4},
        {14, "NOBODY", -5}, {20, "", -5},    {11, "ALERT", -6}, {5, 1, -5}, // all from one with no
                                                                            // such user
    };
    const QStringList before = everything();
    for (const auto& c : cases) {
        QVariantList args = good;
        // The positions are counted from 1 and the list from 0, so case 14 changes args[13].
        args[c.argument - 1] = c.value;
        EXPECT_EQ(call("UA_CreateNewTrader", args), c.returned)
            << c.argument << " " << c.value.toString().toStdString();
    }
    EXPECT_EQ(everything(), before);
    // The snapshot does not cover the passwords, so they are counted on their own.
    EXPECT_EQ(db().ownerColumn("select count(*) from tblTraderPassword"), QStringList{"0"});
    // The same arguments go through unchanged, which shows that each refusal came from the one
    // value changed and that the refused calls left NEW1 free.
    EXPECT_EQ(call("UA_CreateNewTrader", good), 0);
    EXPECT_EQ(rows("select * from UA_GetUsers() u where u.\"TraderID\" = 'NEW1'"),
              QStringList{"NEW1"});
}
