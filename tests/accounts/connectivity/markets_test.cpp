// The Markets section: market permissions with their MarketPerm text and the
// mirrors into the Configuration section, and the trader's classification.
#include "ConnectivityFixture.h"

#include "qb/Marks.h"

#include <QPushButton>
#include <QTreeWidget>

using namespace qb;

// Clicks check boxes in the market and class lists and compares the checks shown, the values
// stored and the audit entries. Some markets are mirrored with keys of the Configuration section,
// so a click in one list can check and mark a row in the other, and one update saves both. The
// section that a mirror reaches may still hold another trader's rows, and then it has to be loaded
// for the current trader before the mirrored row is set.
class MarketsTest : public ConnectivityTest {
protected:
    QTreeWidget* marketList() { return markets().lvMarkets; }
    QTreeWidget* classes() { return markets().lvClass; }
    QTreeWidget* keys() { return config().lstConfigKeys; }
};

TEST_F(MarketsTest, TheMarketPermTextFollowsTheListOrderWithItsSuffixesAndReloads) {
    show("ALICE", 8);
    EXPECT_EQ(checked(marketList()), (QStringList{"ARCA", "OPTIONS"}));
    // This is the text as loaded; it becomes the "From" part of the audit entry.
    EXPECT_EQ(markets().msMarketsBefore, "ARCA/ECN:ARCA/OPTIONS");
    EXPECT_EQ(tag("lvMarkets"), "0");

    // The clicks follow another order than the list. The saved text still starts with ISLD,
    // because it follows the rows from top to bottom.
    clickCheck(marketList(), "NYSE OPEN BOOK");
    clickCheck(marketList(), "ISLD");
    clickCheck(marketList(), "CME Futures");
    EXPECT_EQ(tag("lvMarkets"), "1");
    EXPECT_EQ(tag("fraMarkets"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());
    update();
    // Parts are joined by slashes, and some markets bring a suffix: ISLD gives ISLD/ECN:NSDQ,
    // OPTIONS stands alone, and CME Futures is written as FUTURES.
    const QString value = "ISLD/ECN:NSDQ/ARCA/ECN:ARCA/NYSE OPEN BOOK/ECN:OPEN/OPTIONS/FUTURES";
    EXPECT_EQ(stored("ALICE", "MarketPerm"), value);
    // ISLD's click also changed its mirrored key, saved before the markets.
    EXPECT_EQ(audits(10),
              (QStringList{"ALICE had the following configuration changes made : "
                           "UserRightsInet is On",
                           "ALICE, Markets Changed From ARCA/ECN:ARCA/OPTIONS To " + value}));

    loadTrader("ALICE");
    // Reading the text back must undo the suffixes and find CME Futures again from FUTURES.
    EXPECT_EQ(checked(marketList()),
              (QStringList{"ISLD", "ARCA", "NYSE OPEN BOOK", "OPTIONS", "CME Futures"}));
    EXPECT_EQ(markets().msMarketsBefore, value);
}

TEST_F(MarketsTest, ATraderWithoutMarketsAuditsAnEmptyOldValueAndNoMarketSavesEmpty) {
    show("BOB", 8);
    EXPECT_TRUE(checked(marketList()).isEmpty());
    clickCheck(marketList(), "ARCA");
    update();
    EXPECT_EQ(stored("BOB", "MarketPerm"), "ARCA/ECN:ARCA");
    // The two blanks after From enclose the empty old value. Entry 0 belongs to the mirrored
    // configuration key, which is saved first.
    EXPECT_EQ(audits(10).value(1), "BOB, Markets Changed From  To ARCA/ECN:ARCA");

    clickCheck(marketList(), "ARCA");
    update();
    // With the last market unchecked the row stays and holds an empty string; a deleted row or a
    // null would give a count of 0.
    EXPECT_EQ(count("select count(*) from Configuration where UserID = 'BOB' "
                    "and UserKey = 'MarketPerm' and UserValue = ''"),
              1);
}

TEST_F(MarketsTest, OptionsChecksAndMarksBothOptionKeysButNotTheOtherWayRound) {
    show("ALICE", 8);
    // Off and on again leaves the market as it was, but the clicks are mirrored all the same, so
    // both keys end up checked and marked.
    clickCheck(marketList(), "OPTIONS"); // off
    clickCheck(marketList(), "OPTIONS"); // on again
    // The Configuration section was loaded for ALICE before the mirror.
    EXPECT_TRUE(loaded("LoadConfigurations"));
    for (const char* key : {"UserRightsOptions", "UserRightsOptionsLevel2"}) {
        EXPECT_EQ(row(keys(), key)->checkState(0), Qt::Checked) << key;
        EXPECT_EQ(marks::RowTag(row(keys(), key)), 1) << key;
    }
    // A key that OPTIONS does not mirror keeps the tag -1.
    EXPECT_EQ(marks::RowTag(row(keys(), "UserRightsInet")), -1);
    EXPECT_EQ(tag("fraConfiguration"), "1");

    clickNode(3);
    clickCheck(keys(), "UserRightsOptions");
    // The key is now off while the market stays checked, and the two are saved with these
    // different states.
    EXPECT_EQ(checked(marketList()), (QStringList{"ARCA", "OPTIONS"}));

    update();
    EXPECT_EQ(stored("ALICE", "UserRightsOptions"), "0");
    EXPECT_EQ(stored("ALICE", "UserRightsOptionsLevel2"), "1");
    EXPECT_EQ(stored("ALICE", "MarketPerm"), "ARCA/ECN:ARCA/OPTIONS");
}

TEST_F(MarketsTest, AMirrorIntoASectionHoldingAnotherTradersRowsLoadsItForThisTraderFirst) {
    show("ALICE", 8); // Markets hold ALICE's rows
    clickNode(3);
    loadTrader("BOB"); // Configuration reloads for BOB; Markets still show ALICE's
    ASSERT_FALSE(loaded("LoadMarkets"));
    clickCheck(keys(), "UserRightsInet"); // BOB has it off: now on
    EXPECT_TRUE(loaded("LoadMarkets"));
    // ALICE's ARCA and OPTIONS are gone, so the load for BOB came before the mirrored check was
    // set.
    EXPECT_EQ(checked(marketList()), QStringList{"ISLD"});
    update();
    EXPECT_EQ(stored("BOB", "MarketPerm"), "ISLD/ECN:NSDQ");
    EXPECT_EQ(stored("BOB", "UserRightsInet"), "1");
    // ALICE's rows were in the list until the mirror ran, so her stored text must be shown to be
    // untouched.
    EXPECT_EQ(stored("ALICE", "MarketPerm"), "ARCA/ECN:ARCA/OPTIONS");
    EXPECT_EQ(audits(10).value(1), "BOB, Markets Changed From  To ISLD/ECN:NSDQ");

    // The other way: Configuration holds ALICE's rows, a market click for BOB.
    show("ALICE", 3);
    clickNode(8);
    loadTrader("CAROL");
    ASSERT_FALSE(loaded("LoadConfigurations"));
    clickCheck(marketList(), "ARCA");
    // The load brings fresh rows, so the mark on ARCA's key has to be set after it or it would be
    // lost.
    EXPECT_TRUE(loaded("LoadConfigurations"));
    // CAROL has no values: the catalogue's defaults, ARCA's key marked.
    EXPECT_EQ(marks::RowTag(row(keys(), "UserRightsArca")), 1);
    EXPECT_EQ(marks::RowTag(row(keys(), "UserRightsLevel2")), -1);
    EXPECT_EQ(row(keys(), "Allow Remote")->checkState(0), Qt::Unchecked);
}

TEST_F(MarketsTest, OneClassIsCheckedAfterAnyClickAndIsSetOrRemoved) {
    show("ALICE", 8);
    EXPECT_EQ(checked(classes()), QStringList{"Pro Internal"});
    clickCheck(classes(), "Pro External");
    EXPECT_EQ(checked(classes()), QStringList{"Pro External"});
    EXPECT_EQ(tag("lvClass"), "1");
    EXPECT_EQ(tag("fraMarkets"), "1");
    update();
    EXPECT_EQ(scalar("select ClassType from tblTraderMarketClass where TraderID = 'ALICE'"),
              "Pro External");
    EXPECT_EQ(audits(8), QStringList{"ALICE had classification set to Pro External"});
    EXPECT_EQ(tag("lvClass"), "0");

    // A click on the class already checked leaves none checked, and the save then deletes the row
    // instead of storing an empty class.
    clickCheck(classes(), "Pro External");
    EXPECT_TRUE(checked(classes()).isEmpty());
    update();
    EXPECT_EQ(count("select count(*) from tblTraderMarketClass where TraderID = 'ALICE'"), 0);
    EXPECT_EQ(audits(8).value(1), "ALICE had all trader classification removed");
}

TEST_F(MarketsTest, AClassTheDatabaseRefusesIsReportedAndNotAudited) {
    // The replaced function writes nothing and returns 3, which is taken as a failure. Setting and
    // removing a class both fail with it.
    db().exec(R"(
        create or replace function UAD_InsertTraderMarketClass(TraderID varchar(8),
            ClassType varchar(16), out return_value integer)
        language sql as $$ select 3 $$;
        update tblTraderMarketClass set ClassType = 'pro internal';
    )");
    show("ALICE", 8);
    EXPECT_EQ(checked(classes()), QStringList{"Pro Internal"}); // letter case ignored
    clickCheck(classes(), "Non Pro");
    updateThen({"Unable to set trader classification to Non Pro"});
    // Non Pro is still checked after the failed save, so this click unchecks it and the next save
    // is a removal.
    clickCheck(classes(), "Non Pro");
    updateThen({"Unable to remove trader classification"});
    EXPECT_TRUE(audits(8).isEmpty());
    EXPECT_EQ(tag("lvClass"), "1"); // the marks stay after a failure
}

TEST_F(MarketsTest, AReadThatFailsIsReportedAndTheOtherReadsAreStillShown) {
    // Each case takes away one procedure and expects only the checks that depend on it to be
    // missing.
    const struct {
        const char* procedure;
        QStringList markets; // checked
        QStringList classes; // checked
    } cases[] = {
        {"UA_SelMarketClass", {"ARCA", "OPTIONS"}, {}},
        {"UAD_GetMarketPerm", {}, {"Pro Internal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        withoutProcedure(c.procedure, [this] { show("ALICE", 8); });
        // The markets are listed even when the read of their permissions failed; only their checks
        // are missing.
        EXPECT_GT(marketList()->topLevelItemCount(), 2);
        EXPECT_EQ(checked(marketList()), c.markets);
        EXPECT_EQ(checked(classes()), c.classes);
    }
}
