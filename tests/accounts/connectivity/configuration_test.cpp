// The Configuration section: keys loaded, clicked, mirrored and saved; the
// other keys changed through the input box; the catalogue's Add and Delete Key.
#include "ConnectivityFixture.h"

#include "qb/Marks.h"
#include "qbtest/Operations.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {
// Drives the Configuration section through its widgets and checks what reaches the lists, the row
// marks, the section tags, the database and the audit records. A test shows a trader's section 3,
// clicks or double-clicks rows, and where saving matters calls update(), which writes what was
// changed. Answers for message and input boxes are queued on dialogs before the action that raises
// them, so the order of those lines matters. The key names here stand in the order the save
// records them, since one test builds its expected record by walking this list.
const QStringList kCatalogue = {"UserRightsInet",
                                "UserRightsArca",
                                "UserRightsOptions",
                                "UserRightsOptionsLevel2",
                                "UserRightsShortSaleManagement",
                                "UserRightsFutures",
                                "UserRightsLevel2",
                                "UserRightsCharts"};
// Matched with startsWith, because the rest of the box carries the text of the particular error.
const char* const kError = "The following Error occurred:";
} // namespace

// Turns each list into plain values so that one assertion can compare all of its rows, their order
// included.
class ConfigurationTest : public ConnectivityTest {
protected:
    QTreeWidget* keys() { return config().lstConfigKeys; }
    QTreeWidget* others() { return config().lstOtherKeys; }
    // Joins both columns of a row, as in "MaxLimitLevel2s=10". A key without a value reads
    // "AlertsLimit=N/A", while one that was emptied reads "MaxLimitLevel2s=", so the two cases
    // stay apart.
    QStringList rows(QTreeWidget* list) {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
        return out;
    }
    // A mark is -1 on a row as loaded, 1 once it was changed or clicked with the right, and 0 on a
    // row put in by Add Key.
    QList<int> rowMarks(QTreeWidget* list) {
        QList<int> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << marks::RowTag(list->topLevelItem(i));
        return out;
    }
};

TEST_F(ConfigurationTest, TheFlagAndTheCatalogueValuesSetTheChecks) {
    // The flag: only a stored 0 is on.
    const QList<std::pair<QVariant, bool>> flags = {
        {0, true}, {-1, false}, {2, false}, {QVariant(), false}};
    // The stored flag is inverted: 0 means allowed, and -1, any other number tried here, or null
    // shows as unchecked. Each pass shows ALICE again so that the changed row is read afresh.
    for (const auto& [value, on] : flags) {
        db().exec("update tblAllowRemote set AllowRemote = ? where TraderID = 'ALICE'", {value});
        show("ALICE", 3);
        EXPECT_EQ(row(keys(), "Allow Remote")->checkState(0) == Qt::Checked, on)
            << value.toString().toStdString();
    }
    // A trader with no flag row at all must look the same as one whose flag is null.
    db().exec("delete from tblAllowRemote where TraderID = 'ALICE'");
    show("ALICE", 3);
    EXPECT_EQ(row(keys(), "Allow Remote")->checkState(0), Qt::Unchecked);

    // "1" and "0" decide, blank unchecks, another number keeps the default
    // (Charts on, Futures off).
    ASSERT_EQ(keys()->topLevelItemCount(), 9);
    // ALICE's Inet is "1" and gets checked, Arca is "0" and loses its default check, Level2 is
    // blank and loses it too, and Charts is "2", which decides nothing, so its default stays on.
    // Allow Remote is missing because its row was deleted above.
    EXPECT_EQ(checked(keys()), (QStringList{"UserRightsInet", "UserRightsCharts"}));
    // Setting checks while loading must not count as a change: all nine rows, the flag and eight
    // keys, stay at -1, the section tag at "0" and Update off.
    EXPECT_EQ(rowMarks(keys()), QList<int>(9, -1));
    EXPECT_EQ(tag("fraConfiguration"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());

    // A trader with no values shows the catalogue's defaults.
    show("CAROL", 3);
    // These four are the keys whose default is on; the other tests rely on them to tell an
    // untouched row from one that was applied.
    EXPECT_EQ(checked(keys()), (QStringList{"UserRightsInet", "UserRightsArca", "UserRightsLevel2",
                                            "UserRightsCharts"}));
}

TEST_F(ConfigurationTest, AnUnknownKeyOrANonNumberStopsTheApplyWithTheErrorBox) {
    // 'yes' is neither blank nor a number, so converting it fails in the middle of the list.
    db().exec("update Configuration set UserValue = 'yes' "
              "where UserID = 'ALICE' and UserKey = 'UserRightsArca'");
    // Queued before show(), because the error box comes up while the section loads.
    dialogs.answer(vbOK);
    show("ALICE", 3);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(kError));
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Type mismatch"));
    // Inet came before and is applied; Level2 (blank) came after and is not.
    EXPECT_EQ(checked(keys()), (QStringList{"Allow Remote", "UserRightsInet", "UserRightsArca",
                                            "UserRightsLevel2", "UserRightsCharts"}));
    // The loaders after it still ran.
    EXPECT_EQ(rows(others()).value(0), "MaxLimitLevel2s=10");

    // The real function is renamed out of the way and another takes its name and parameter. It
    // returns a key that is not in the list, followed by a valid one, so the second shows whether
    // the apply went on after the first.
    db().exec(R"(
        alter function usp_UAD_Get_ConfigKeysByTrader(varchar) rename to qb_test_inner;
        create function usp_UAD_Get_ConfigKeysByTrader(TraderID varchar(8))
        returns table ("UserKey" varchar, "UserValue" varchar) language sql as $$
            select 'NoSuchKey'::varchar, '1'::varchar
            union all select 'UserRightsOptions', '1'
        $$;
    )");
    // Forgets the box from ALICE's load, so that the count of one below covers BOB's load alone.
    dialogs.clearRecords();
    dialogs.answer(vbOK);
    show("BOB", 3);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith(kError));
    // The default of this key is off, so a check could only have come from the row after the
    // unknown key.
    EXPECT_FALSE(checked(keys()).contains("UserRightsOptions"));
}

TEST_F(ConfigurationTest, AClickMarksWithTheRightAndIsPutBackWithoutIt) {
    show("ALICE", 3);
    clickCheck(keys(), "UserRightsFutures");
    EXPECT_EQ(row(keys(), "UserRightsFutures")->checkState(0), Qt::Checked);
    // The click marks the row and, through it, the section; the section tag at "1" goes with
    // Update being enabled.
    EXPECT_EQ(marks::RowTag(row(keys(), "UserRightsFutures")), 1);
    EXPECT_EQ(tag("fraConfiguration"), "1");
    EXPECT_TRUE(editor().cmdUpdate->isEnabled());

    // Short-sale management never changes; with the right it is marked.
    clickCheck(keys(), "UserRightsShortSaleManagement");
    EXPECT_EQ(row(keys(), "UserRightsShortSaleManagement")->checkState(0), Qt::Unchecked);
    // The mark does not prove that the check differs from what was loaded: this row is marked 1
    // while its check is as before.
    EXPECT_EQ(marks::RowTag(row(keys(), "UserRightsShortSaleManagement")), 1);
    EXPECT_FALSE(loaded("LoadMarkets")); // no market mirror for these keys
}

TEST_F(ConfigurationTest, WithoutTheRightAClickIsPutBackAndTheMarketGetsTheUnchangedCheck) {
    // The right has the name of the Check All button, yet it also governs clicks on single rows.
    revoke("cmdConfigKeyDefault");
    show("ALICE", 3);
    for (const char* key :
         {"UserRightsFutures", "UserRightsShortSaleManagement", "UserRightsInet"}) {
        // Taken for each key just before its click, because the keys start differently: Futures
        // and short-sale management are off, Inet is on.
        const Qt::CheckState before = row(keys(), key)->checkState(0);
        clickCheck(keys(), key);
        EXPECT_EQ(row(keys(), key)->checkState(0), before) << key;
        EXPECT_EQ(marks::RowTag(row(keys(), key)), -1) << key;
    }
    EXPECT_EQ(tag("fraConfiguration"), "0");
    // The Markets section was loaded for ALICE first, then ISLD got Inet's check.
    EXPECT_TRUE(loaded("LoadMarkets"));
    // Inet was put back to checked, and that is the state ISLD receives. ARCA and OPTIONS are
    // ALICE's own markets.
    EXPECT_EQ(checked(markets().lvMarkets), (QStringList{"ISLD", "ARCA", "OPTIONS"}));
    // The mirror marks the market list even though the Configuration section itself stays at "0".
    EXPECT_EQ(tag("lvMarkets"), "1");
}

TEST_F(ConfigurationTest, InetAndArcaMirrorToTheirMarketsAndProgramChangesRunNoHandler) {
    show("ALICE", 3);
    // ALICE's Arca goes from off to on here. Her ARCA market is already checked, so only the later
    // click that turns the key off can show the mirror at work.
    clickCheck(keys(), "UserRightsArca");
    EXPECT_TRUE(loaded("LoadMarkets"));
    clickCheck(keys(), "UserRightsInet");
    // ALICE's ARCA and OPTIONS as loaded; ARCA stays checked, ISLD off as Inet now is.
    EXPECT_EQ(checked(markets().lvMarkets), (QStringList{"ARCA", "OPTIONS"}));
    // The second click turns Arca off again and takes ARCA with it, which leaves OPTIONS alone.
    clickCheck(keys(), "UserRightsArca");
    EXPECT_EQ(checked(markets().lvMarkets), QStringList{"OPTIONS"});
    EXPECT_EQ(tag("lvMarkets"), "1");
    EXPECT_EQ(tag("fraMarkets"), "0"); // the mirror marks only the list

    // Check All and Uncheck All mark every row and mirror nothing.
    show("BOB", 3);
    QTest::mouseClick(config().cmdConfigKeyDefault, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(checked(keys()).size(), 9);
    // Showing BOB starts with the Markets section not loaded, although ALICE's clicks loaded it
    // above. A mirror run by Check All would load it again, which makes this the proof that none
    // ran.
    EXPECT_FALSE(loaded("LoadMarkets"));
    QTest::mouseClick(config().cmdAllConfigKeysDefault, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_TRUE(checked(keys()).isEmpty());
    EXPECT_EQ(rowMarks(keys()), QList<int>(9, 1));
    EXPECT_FALSE(loaded("LoadMarkets"));
}

TEST_F(ConfigurationTest, SaveAfterCheckAllWritesTheFlagAndEveryKeyWithTheirTwoRecords) {
    show("BOB", 3);
    QTest::mouseClick(config().cmdConfigKeyDefault, Qt::LeftButton);
    qbtest::WaitForOperations();
    update();
    // Checked is stored as "0", the inverted form that the load reads back as on.
    EXPECT_EQ(scalar("select AllowRemote from tblAllowRemote where TraderID = 'BOB'"), "0");
    QString lines;
    // Builds the one record for all keys, with a line break between entries and none after the
    // last. The record of the flag, in contrast, ends with one.
    for (const QString& key : kCatalogue) {
        // Short-sale management is among them: a click cannot change it, but Check All does, and
        // the save writes it like the others.
        EXPECT_EQ(stored("BOB", key), "1") << key.toStdString();
        lines += (lines.isEmpty() ? "" : "\r\n") + key + " is On";
    }
    EXPECT_EQ(audits(8), QStringList{"BOB had the following configuration change made: \r\n"
                                     "Allow Remote is On\r\n"});
    EXPECT_EQ(audits(10),
              QStringList{"BOB had the following configuration changes made : " + lines});
    // Saved: the marks are cleared and Update is off.
    EXPECT_EQ(tag("fraConfiguration"), "0");
    EXPECT_FALSE(editor().cmdUpdate->isEnabled());
}

TEST_F(ConfigurationTest, OnlyTheFlagChangedWritesOneConfigRecord) {
    show("ALICE", 3);
    clickCheck(keys(), "Allow Remote");
    update();
    // ALICE starts with the flag on, so one click turns it off, which is stored as -1.
    EXPECT_EQ(scalar("select AllowRemote from tblAllowRemote where TraderID = 'ALICE'"), "-1");
    EXPECT_EQ(audits(8), QStringList{"ALICE had the following configuration change made: \r\n"
                                     "Allow Remote is Off\r\n"});
    // No key row was marked, so no record with code 10 may appear beside the one for the flag.
    EXPECT_TRUE(audits(10).isEmpty());
}

TEST_F(ConfigurationTest, OtherKeysAreReadForTheLoadedTraderAndChangedByDoubleClick) {
    // Logging has to be on before the section is opened, or the read counted below would be
    // missed.
    db().logCalls("UA_GetCustomKeys");
    loadTrader("ALICE");
    // The box now names BOB while ALICE is still the loaded trader. Reading, saving and the record
    // must all follow ALICE, which the checks on both traders at the end confirm.
    editor().txtUser->setText("BOB"); // typed, not looked up
    clickNode(3);
    EXPECT_EQ(db().calls("UA_GetCustomKeys").size(), 1); // both lists from one read
    QStringList expected = {"MaxLimitLevel2s=10",        "AlertsLimit=N/A",
                            "ListOrderLimit=N/A",        "MaxLimitAlerts=N/A",
                            "MaxLimitWatchlistRows=N/A", "MaxLimitOptionChains=N/A",
                            "MaxLimitBooks=N/A",         "MaxLimitRandFs=N/A",
                            "GrayBoxL1LimitAbs=N/A",     "GrayBoxL2LimitAbs=5000"};
    EXPECT_EQ(rows(others()), expected);
    EXPECT_EQ(rows(config().lstMiscKeys),
              (QStringList{"Level1Count=250", "Level2Count=N/A", "TradeSymbolsCount=N/A"}));

    // Nothing typed for a key without a value: nothing changes.
    dialogs.expectInput("Enter the value for AlertsLimit", "Change Key", "", "");
    doubleClickRow(others(), "AlertsLimit");
    EXPECT_EQ(tag("fraConfiguration"), "0");
    // Nothing typed for a key with a value empties it; a value is taken as typed.
    dialogs.expectInput("Enter the value for MaxLimitLevel2s", "Change Key", "10", "");
    // The input box offers the current value, "10" here, but for a key shown as N/A it offers
    // nothing.
    doubleClickRow(others(), "MaxLimitLevel2s");
    dialogs.expectInput("Enter the value for ListOrderLimit", "Change Key", "", " 40");
    doubleClickRow(others(), "ListOrderLimit");
    EXPECT_EQ(rows(others()).mid(0, 3),
              (QStringList{"MaxLimitLevel2s=", "AlertsLimit=N/A", "ListOrderLimit= 40"}));
    // AlertsLimit keeps -1 because an empty answer to a key without a value is no change, so the
    // save leaves it out of the record.
    EXPECT_EQ(rowMarks(others()).mid(0, 3), (QList<int>{1, -1, 1}));
    update();
    EXPECT_EQ(stored("ALICE", "MaxLimitLevel2s"), "");
    // stored() returns an empty text both for a missing row and for a blank value, so the row
    // itself is counted to show that the key was emptied and not removed.
    EXPECT_EQ(scalar("select count(*) from Configuration where UserID = 'ALICE' "
                     "and UserKey = 'MaxLimitLevel2s' and UserValue = ''"),
              "1");
    EXPECT_EQ(stored("ALICE", "ListOrderLimit"), " 40");
    EXPECT_TRUE(stored("BOB", "ListOrderLimit").isEmpty());
    // An emptied key has nothing after "is ", and " 40" keeps its leading blank, which gives two
    // blanks in a row.
    EXPECT_EQ(audits(10), QStringList{"ALICE had the following configuration changes made : "
                                      "MaxLimitLevel2s is \r\nListOrderLimit is  40"});
}

TEST_F(ConfigurationTest, OtherKeysRefuseChangesWithoutTheirRights) {
    revoke("lstOtherKeys");
    revoke("lstMiscKeys");
    show("ALICE", 3);
    EXPECT_TRUE(others()->isEnabled()); // readable all the same
    // The two rights work differently: without its own right the misc list is not filled at all,
    // while the other keys can still be read.
    EXPECT_EQ(config().lstMiscKeys->topLevelItemCount(), 0);
    dialogs.expect("You're not allowed to make changes!");
    doubleClickRow(others(), "MaxLimitLevel2s");
    EXPECT_EQ(dialogs.boxes().back().title, "Information");
}

TEST_F(ConfigurationTest, OtherKeysWithoutTheUpdateRightRefuseToCommit) {
    revoke("cmdUpdate");
    show("ALICE", 3);
    // The value is asked for first and refused afterwards, so the typed 12 has to be dropped
    // without touching the row or its mark.
    dialogs.answerInput("12").expect("You're not allowed to commit changes!");
    doubleClickRow(others(), "MaxLimitLevel2s");
    EXPECT_EQ(row(others(), "MaxLimitLevel2s")->text(1), "10");
    EXPECT_EQ(tag("fraConfiguration"), "0");
}

TEST_F(ConfigurationTest, AddKeyAndDeleteKeyChangeTheCatalogueAtOnce) {
    show("ALICE", 3);
    // Blanks or Cancel: nothing happens.
    dialogs.expectInput("Enter the name of configuration key", "Add Configuration Key", "", "  ");
    QTest::mouseClick(config().cmdAddConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    dialogs.answerInput("UserRightsNews")
        .expect("Are you sure you want to add 'UserRightsNews'?", vbNo);
    QTest::mouseClick(config().cmdAddConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(keys()->topLevelItemCount(), 9);

    dialogs.answerInput("UserRightsNews")
        .expect("Are you sure you want to add 'UserRightsNews'?", vbYes)
        .expect("'UserRightsNews' was successfully added");
    QTest::mouseClick(config().cmdAddConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Only message boxes are counted, not the input prompts: the confirmation answered No, the one
    // answered Yes, and the success message.
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    EXPECT_EQ(dialogs.boxes()[1].title, "Add Configuration Key");
    EXPECT_EQ(dialogs.boxes()[2].title, "QuellborneAdmin");
    QTreeWidgetItem* added = row(keys(), "UserRightsNews");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->checkState(0), Qt::Unchecked);
    // The new row is marked 0, and not -1 like a loaded one, and the section stays unmarked: the
    // key is already in the catalogue, so Update has nothing to save for it.
    EXPECT_EQ(marks::RowTag(added), 0);
    EXPECT_EQ(tag("fraConfiguration"), "0");
    EXPECT_EQ(count("select count(*) from tblConfigKeys where UserKey = 'UserRightsNews'"), 1);
    EXPECT_TRUE(stored("ALICE", "UserRightsNews").isEmpty());

    // Deleting: nothing without a selection; the flag's row is refused.
    QTest::mouseClick(config().cmdDeleteConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    // The flag shares the list with the keys but is not in the catalogue, so it has to be refused
    // before any confirmation.
    clickRow(keys(), "Allow Remote");
    dialogs.expect("Allow Remote is not a configuration key");
    QTest::mouseClick(config().cmdDeleteConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    EXPECT_EQ(keys()->topLevelItem(0)->text(0), "Allow Remote");

    clickRow(keys(), "UserRightsCharts");
    dialogs.expect("Are you sure you want to delete 'UserRightsCharts'?", vbYes)
        .expect("'UserRightsCharts' was successfully deleted");
    QTest::mouseClick(config().cmdDeleteConfigKeys, Qt::LeftButton);
    qbtest::WaitForOperations();
    // Nine rows, plus the one added, less the one deleted.
    EXPECT_EQ(keys()->topLevelItemCount(), 9);
    EXPECT_EQ(count("select count(*) from tblConfigKeys where UserKey = 'UserRightsCharts'"), 0);
    EXPECT_EQ(stored("ALICE", "UserRightsCharts"), "2"); // the trader's value stays
    EXPECT_EQ(audits(8), (QStringList{"The following config key was added: UserRightsNews",
                                      "The following config key was deleted: UserRightsCharts"}));
}
