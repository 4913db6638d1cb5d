/*
 * Runs the session's list loaders against the test database and checks the filled lists, the
 * look-ups over them and the message boxes of a failure. LoadLists fills the lists before it
 * returns. StartLoadingTraderList works on a second connection, so its tests let WaitForTraderList
 * run before they read a new list. Boxes are answered or expected through dialogs ahead of the
 * load that shows them. The last test calls the colour parser alone, with reports gathered in a
 * vector instead of boxes.
 */
#include "CoreDbFixture.h"
#include "qb/BackgroundQuery.h"
#include "qb/ServiceBoxes.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

using qbtest::List;
using qbtest::LoadLists;
using qbtest::TestSession;

using namespace qb;

namespace {

// Each trader as "id account firm".
QStringList rows(const TraderList& traders) {
    QStringList out;
    for (qsizetype i = 0; i < traders.size(); ++i)
        out << traders.id(i) + ' ' + traders.account(i) + ' ' + traders.firm(i);
    return out;
}

// What ADMIN sees of the rows in SetUp. DEF has a null firm, so its text ends in the separating
// space; GHI and NITE are inserted with a trailing blank and come out without it. MIAMI1 is
// missing because its office belongs to SUPER.
const QStringList kThreeTraders = {"ABC NYC01 QBTR", "DEF CHI01 ", "GHI BOS01 NITE"};

class ListsTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The padded '001 ' is there to show that BrSeq is trimmed on loading. The rows go in as
        // New York, Chicago, Boston, so a list sorted by name cannot be mistaken for insertion
        // order.
        db().exec("insert into tblOffices (AccountCode, Name, BrSeq) values "
                  "('NYC01', 'New York', '001 '), ('CHI01', 'Chicago', '002'), "
                  "('BOS01', 'Boston', '003'), ('MIA01', 'Miami', '004')");
        db().exec(
            "insert into tblAdministrator (adminUser) values ('ADMIN'), ('SUPER'), ('NOBODY')");
        // NOBODY gets no office at all and MIA01 goes to SUPER alone, which gives the tests an
        // administrator with empty lists and a trader outside ADMIN's reach.
        db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) values "
                  "('ADMIN', 'NYC01'), ('ADMIN', 'CHI01'), ('ADMIN', 'BOS01'), ('SUPER', 'MIA01')");
        db().exec("insert into tblUser (TraderID, AccountCode, Firm) values "
                  "('ABC', 'NYC01', 'QBTR'), ('DEF', 'CHI01', null), ('GHI ', 'BOS01', 'NITE '), "
                  "('MIAMI1', 'MIA01', 'ARCA')");
    }
};

} // namespace

TEST_F(ListsTest, OfficesOfTheAdministratorByName) {
    LoadLists(TestSession(), {List::Offices});
    ASSERT_EQ(TestSession().aOffices.size(), 3);
    EXPECT_EQ(TestSession().aOffices[0].Name, "Boston");
    EXPECT_EQ(TestSession().aOffices[1].Name, "Chicago");
    EXPECT_EQ(TestSession().aOffices[1].AccountCode, "CHI01");
    EXPECT_EQ(TestSession().aOffices[2].Name, "New York");
    EXPECT_EQ(TestSession().aOffices[2].BrSeq, "001");
}

TEST_F(ListsTest, AdministratorWithoutOfficesKeepsEveryListAsItWas) {
    // The loaders select by this name, so it has to be set before the load.
    TestSession().sAdminUser = "NOBODY";
    LoadLists(TestSession(), {List::Offices, List::Traders});
    EXPECT_TRUE(TestSession().aOffices.isEmpty());
    EXPECT_TRUE(TestSession().traders.isEmpty());
    // ABC does exist in tblUser; both look-ups answer from the loaded list, which is empty here.
    EXPECT_FALSE(IsAllowedTrader(TestSession(), "ABC"));
    EXPECT_FALSE(TraderInList(TestSession(), "ABC"));
    // The administrators are loaded all the same.
    EXPECT_EQ(TestSession().aAdministrators, QStringList({"ADMIN", "NOBODY", "SUPER"}));
}

TEST_F(ListsTest, AListCountedInSixteenBitsStopsAtItsLimitKeepingWhatCameBefore) {
    // 32768 offices of the administrator and 32768 administrators: one more
    // than such a list holds.
    db().exec("insert into tblOffices (AccountCode, Name) select 'X' || lpad(n::text, 5, '0'), "
              "'X' || lpad(n::text, 5, '0') from generate_series(1, 32765) n");
    db().exec("insert into tblOfficePrivilege (adminUser, AccountCode) "
              "select 'ADMIN', 'X' || lpad(n::text, 5, '0') from generate_series(1, 32765) n");
    db().exec("insert into tblAdministrator (adminUser) "
              "select 'X' || lpad(n::text, 5, '0') from generate_series(1, 32765) n");
    // Two boxes come in this order: the loader's own, with its place, then the general error box
    // for number 6.
    dialogs.expect("Overflow in office list ln=8").expect(errorBoxText(6, "Overflow"));
    LoadLists(TestSession(), {List::Offices});
    // With the three from SetUp there are 3 + 32765 = 32768 rows, and the list stops at 32767, the
    // largest signed 16-bit number. Boston, Chicago and New York sort before the X names, leaving
    // room for 32764 of those, so X32765 is the one lost.
    ASSERT_EQ(TestSession().aOffices.size(), 32767);
    EXPECT_EQ(TestSession().aOffices.first().Name, "Boston");
    EXPECT_EQ(TestSession().aOffices.last().Name, "X32764");
    // The administrator loader reports the same overflow in a single box of its own form. ADMIN,
    // NOBODY and SUPER again sort ahead of the X names, so the last entry kept is X32764 here too.
    dialogs.expect("Wrong\r\n6\r\nOverflow");
    LoadLists(TestSession(), {List::Administrators});
    ASSERT_EQ(TestSession().aAdministrators.size(), 32767);
    EXPECT_EQ(TestSession().aAdministrators.last(), "X32764");
}

TEST_F(ListsTest, FirmsStartWithAllFirmsAndNoRowLeavesTheListUnset) {
    LoadLists(TestSession(), {List::Firms});
    // ARCA is listed although only MIAMI1, a trader outside ADMIN's offices, has it: firms are not
    // limited to the administrator's offices. DEF's null firm adds no entry.
    EXPECT_EQ(TestSession().aFirms, QStringList({"All Firms", "ARCA", "NITE", "QBTR"}));

    // Emptied first, so that the check below tells a load that adds nothing from one that leaves
    // "All Firms" standing alone.
    TestSession().aFirms.clear();
    db().exec("update tblUser set Firm = null");
    LoadLists(TestSession(), {List::Firms});
    EXPECT_TRUE(TestSession().aFirms.isEmpty());
}

TEST_F(ListsTest, FirmsAreOneEntryPerFirmWhateverTheCaseOfOnlyTradersWithAnOffice) {
    // Each row tries one rule: qbtr and Nite merge with QBTR and NITE, BETA loses its padding, a
    // firm of blanks gives no entry, and ALONE and AAAA are left out because their traders have no
    // office.
    db().exec("insert into tblUser (TraderID, AccountCode, Firm) values "
              "('LOWER1', 'NYC01', 'qbtr'), ('LOWER2', 'CHI01', 'Nite'), "
              "('PADDED', 'CHI01', 'BETA   '), ('BLANK', 'CHI01', '   '), "
              "('NOOFFICE', null, 'ALONE'), ('NOOFFICE2', null, 'AAAA')");
    LoadLists(TestSession(), {List::Firms});
    QStringList upper;
    for (const QString& firm : TestSession().aFirms)
        upper << firm.toUpper(); // which spelling stands for a firm is the database's choice
    EXPECT_EQ(upper, QStringList({"ALL FIRMS", "ARCA", "BETA", "NITE", "QBTR"}));
}

TEST_F(ListsTest, TradersWithOfficeAndFirmAndTheirLookups) {
    LoadLists(TestSession(), {List::Traders});
    EXPECT_EQ(rows(TestSession().traders), kThreeTraders);
    // Asking for the traders alone loads the administrators as well.
    EXPECT_EQ(TestSession().aAdministrators.size(), 3);

    // IsAllowedTrader trims and ignores case, so "  abc " finds ABC. TraderInList compares the
    // text exactly, so neither "abc" nor " ABC" matches. Blank or empty text matches in neither.
    EXPECT_TRUE(IsAllowedTrader(TestSession(), "  abc "));
    EXPECT_FALSE(IsAllowedTrader(TestSession(), "MIAMI1"));
    EXPECT_FALSE(IsAllowedTrader(TestSession(), "   "));
    EXPECT_TRUE(TraderInList(TestSession(), "ABC"));
    EXPECT_FALSE(TraderInList(TestSession(), "abc"));
    EXPECT_FALSE(TraderInList(TestSession(), " ABC"));
    EXPECT_FALSE(TraderInList(TestSession(), ""));
}

TEST_F(ListsTest, TraderListLoadedAsideIsInPlaceOnceItEndsAndWhatWaitsForItRunsThen) {
    const std::function<bool()> checks[] = {[] { return IsAllowedTrader(TestSession(), "  abc "); },
                                            [] { return TraderInList(TestSession(), "ABC"); }};
    for (const auto& check : checks) {
        // The second round needs an empty trader list again, or the check made during the load
        // would already find ABC. The connection and the administrator are set anew after the
        // reset.
        ResetSharedState();
        TestSession().cnCurrent = cn();
        TestSession().sAdminUser = "ADMIN";
        // Keeps the load from ending until release(), so the checks in between surely run while it
        // is under way.
        TraderListHold hold(db());
        StartLoadingTraderList(TestSession(), TestSession().cnCurrent.twin(), &ShowListReports);
        EXPECT_TRUE(TraderListLoading(TestSession()));
        EXPECT_FALSE(check()); // the list in place meanwhile, without waiting
        std::optional<bool> then;
        QObject guard;
        WhenTraderListLoaded(TestSession(), &guard, [&] { then = check(); });
        auto gone = std::make_unique<QObject>();
        // This callback's guard is destroyed before the load ends, so the callback must be
        // dropped. The first one keeps its guard and has to run.
        WhenTraderListLoaded(TestSession(), gone.get(),
                             [] { ADD_FAILURE() << "ran for a guard gone"; });
        gone.reset();
        EXPECT_FALSE(then.has_value());
        hold.release();
        ASSERT_TRUE(WaitForTraderList());
        // True also shows the order: the new list is in place before the waiting callback runs,
        // since the same check gave false above.
        EXPECT_EQ(then, std::optional<bool>(true));
        EXPECT_EQ(rows(TestSession().traders), kThreeTraders);
        EXPECT_EQ(TestSession().aAdministrators, QStringList({"ADMIN", "NOBODY", "SUPER"}));
        EXPECT_EQ(MousePointer(), vbDefault);
    }
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListsTest, TraderListLoadedAsideReportsItsFailureOnceItEnds) {
    db().exec("alter table tblUser rename to tblUserGone");
    // Kept under a name because the provider errors of this load are on the second connection, not
    // on cnCurrent.
    const ado::Connection aside = TestSession().cnCurrent.twin();
    QList<ado::Error> errors;
    // Copies the errors while a box is up. It runs for both boxes, so the copy from the second one
    // is what remains.
    dialogs.onBox = [&](const test::RecordedBox&) { errors = aside.errors(); };
    dialogs.answer().answer();
    StartLoadingTraderList(TestSession(), aside, &ShowListReports);
    // Starting the load shows nothing even though the table is gone; the report comes once events
    // run in WaitForTraderList.
    EXPECT_TRUE(dialogs.boxes().empty());
    WaitForTraderList();
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    ASSERT_FALSE(errors.isEmpty());
    // The text ends after "Trader " with no id, as the query failed before any row was read.
    EXPECT_EQ(dialogs.boxes()[0].text, errors.last().description + " in traderlist ln=1 Trader ");
    EXPECT_EQ(dialogs.boxes()[1].text,
              errorBoxText(errors.last().number, errors.last().description, errors));
    EXPECT_TRUE(TestSession().traders.isEmpty());
    EXPECT_TRUE(TestSession().aAdministrators.isEmpty());
}

TEST_F(ListsTest, AStoppedTraderListLeavesTheListsAsTheyWere) {
    LoadLists(TestSession(), {List::Traders});
    // Makes the database differ from the loaded list: a load that finished would drop DEF, so DEF
    // still being there proves that the stopped one replaced nothing.
    db().exec("delete from tblUser where TraderID = 'DEF'");
    {
        // The hold lives only in this block, so it is gone before WaitForTraderList below gives a
        // late result its chance to arrive.
        TraderListHold hold(db());
        StartLoadingTraderList(TestSession(), TestSession().cnCurrent.twin(), &ShowListReports);
        StopLoadingTraderList(TestSession()); // the query waits at the server meanwhile
        EXPECT_FALSE(TraderListLoading(TestSession()));
    }
    WaitForTraderList();
    EXPECT_EQ(TestSession().traders.ids(), QStringList({"ABC", "DEF", "GHI"}));
    EXPECT_TRUE(IsAllowedTrader(TestSession(), "DEF"));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListsTest, EachSessionWaitsOnlyForItsOwnTraderListWhichEndsWithIt) {
    TraderListHold hold(db());
    StartLoadingTraderList(TestSession(), TestSession().cnCurrent.twin(), &ShowListReports);
    {
        Session other;
        other.sAdminUser = "ADMIN";
        EXPECT_FALSE(TraderListLoading(other));
        bool ran = false;
        QObject guard;
        // No load runs for this session, so the callback runs inside the call itself, even while
        // the other session's load is held.
        WhenTraderListLoaded(other, &guard, [&] { ran = true; });
        EXPECT_TRUE(ran);
        // Both loads are now held at once. This one belongs to a session that goes at the end of
        // the block, and it must neither disturb the first load nor show a box.
        StartLoadingTraderList(other, cn().twin(), &ShowListReports); // held at the server too
        EXPECT_TRUE(TraderListLoading(other));
        EXPECT_TRUE(TraderListLoading(TestSession()));
    } // its load stops with it
    hold.release();
    ASSERT_TRUE(WaitForTraderList());
    EXPECT_EQ(rows(TestSession().traders), kThreeTraders);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListsTest, TraderListLoadedAsideInManyBatchesKeepsEveryTraderInOrder) {
    // Enough traders for the rows to arrive in several batches of growing size.
    const int added = 12000;
    // Trader n gets the id T plus five digits, NYC01 for even n and CHI01 for odd, and a firm only
    // when n divides by 3. For example, T00501 has CHI01 and F4, since 501 % 7 is 4, while T00500
    // has NYC01 and no firm.
    db().exec(QStringLiteral("insert into tblUser (TraderID, AccountCode, Firm) select "
                             "'T' || lpad(n::text, 5, '0'), case when n % 2 = 0 then 'NYC01' "
                             "else 'CHI01' end, case when n % 3 = 0 then 'F' || n % 7 end "
                             "from generate_series(1, %1) n")
                  .arg(added));
    StartLoadingTraderList(TestSession(), TestSession().cnCurrent.twin(), &ShowListReports);
    WaitForTraderList();
    const TraderList& traders = TestSession().traders;
    ASSERT_EQ(traders.size(), added + 3);
    EXPECT_EQ(traders.ids().mid(0, 4), QStringList({"ABC", "DEF", "GHI", "T00001"}));
    EXPECT_EQ(traders.id(added + 2), "T12000");
    // The three traders of SetUp take positions 0 to 2, so trader n stands at n + 2: T00001 at 3
    // and T12000 at 12002. Checking id, account and firm at one position shows that the columns
    // stay in step across batches.
    for (const int n : {1, 2, 3, 499, 500, 501, 2500, 2501, 10501, added}) {
        const qsizetype at = n + 2;
        EXPECT_EQ(traders.id(at), QStringLiteral("T%1").arg(n, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(traders.account(at), n % 2 == 0 ? "NYC01" : "CHI01") << n;
        EXPECT_EQ(traders.firm(at), n % 3 == 0 ? QStringLiteral("F%1").arg(n % 7) : QString()) << n;
        EXPECT_EQ(traders.indexIgnoringCase(traders.id(at).toLower()), at);
    }
    EXPECT_TRUE(IsAllowedTrader(TestSession(), "t11999"));
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListsTest, ALoadRunsBelowTheWindowOnlyWhereBothShareOneProcessor) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "this machine has one processor";
    // On Linux the nice value belongs to a thread, so the thread id is passed to read that of the
    // calling thread, be it the test's or the worker's.
    const auto niceOf = [] { return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))); };
    const int own = niceOf();
    // The nice value of a load's worker started from this thread, whose
    // processors the worker takes.
    const auto workerNice = [&] {
        BackgroundQuery query;
        // Written on the worker and read here only after wait() has returned, so the two threads
        // do not touch it at the same time.
        int nice = own;
        query.startOn(
            cn(),
            [&](ado::Connection&, const std::function<bool(const ado::Rows&)>&) {
                nice = niceOf();
                return true;
            },
            [](const ado::Rows&) {});
        EXPECT_EQ(query.wait(), async::Ended::Done);
        return nice;
    };
    // With at least two processors to choose from, the worker keeps the nice value of the thread
    // that started it.
    EXPECT_EQ(workerNice(), own);
    cpu_set_t one;
    CPU_ZERO(&one);
    // Takes the lowest-numbered processor this thread may use. The loop ends because the set was
    // found above to hold at least two.
    for (int cpu = 0; CPU_COUNT(&one) == 0; ++cpu)
        if (CPU_ISSET(cpu, &all))
            CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int pinned = workerNice();
    // Restored before the result is checked, so the tests that follow on this thread are not left
    // on one processor.
    sched_setaffinity(0, sizeof all, &all);
    // Nice values end at 19, so the step of 5 is capped: 0 becomes 5, but 17 becomes 19.
    EXPECT_EQ(pinned, std::min(19, own + 5));
}

TEST_F(ListsTest, TraderIdDifferingOnlyInLetterCaseIsSkippedWithOneReport) {
    // Ids that the database keeps apart although the console cannot.
    db().exec("alter table tblUser drop constraint tbluser_pkey cascade");
    // Under the "C" collation text compares byte by byte, so 'abc' and 'ABC' are different ids,
    // and upper case sorts first. ABC with firm QBTR is therefore the one kept and abc with firm X
    // the one skipped.
    db().exec("alter table tblUser alter column TraderID type varchar(20) collate \"C\"");
    db().exec("insert into tblUser (TraderID, AccountCode, Firm) values ('abc', 'NYC01', 'X')");

    const QString duplicate = "This key is already associated with an element of this collection";
    dialogs.expect(duplicate + " in traderlist ln=61 Trader abc")
        .expect(errorBoxText(457, duplicate));
    LoadLists(TestSession(), {List::Traders});
    EXPECT_EQ(rows(TestSession().traders), kThreeTraders);
    // The duplicate does not break off the load: the administrators are still filled in
    // afterwards.
    EXPECT_EQ(TestSession().aAdministrators.size(), 3);
}

TEST_F(ListsTest, FailingLoaderShowsItsBoxThenTheErrorBoxWithTheProviderErrors) {
    db().exec("drop table tblOfficePrivilege");
    QList<ado::Error> providerErrors;
    dialogs.onBox = [&](const test::RecordedBox&) {
        providerErrors = TestSession().cnCurrent.errors();
    };
    dialogs.answer().answer();
    LoadLists(TestSession(), {List::Offices});
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    ASSERT_FALSE(providerErrors.isEmpty());
    const ado::Error& first = providerErrors.first();
    EXPECT_EQ(dialogs.boxes()[0].text, first.description + " in office list ln=1");
    // The loader's own box has no icon, and both boxes together give a single beep, checked below.
    EXPECT_EQ(dialogs.boxes()[0].icon(), 0);
    EXPECT_EQ(dialogs.boxes()[1].text,
              errorBoxText(first.number, first.description, providerErrors));
    EXPECT_EQ(dialogs.beeps(), 1);
}

TEST_F(ListsTest, EachLoaderNamesItselfInItsFailureBox) {
    const struct {
        const char* breakIt;
        List list;
        const char* where;
        // Points at the session's connection, so the errors are read from it at the time of the
        // failure. Both of these loaders run on cnBackup, unlike the offices, which use cnCurrent.
        const ado::Connection* failing;
    } cases[] = {
        {"drop function UAd_LoadFirmsfromOffices", List::Firms, " in firm list ln=0",
         &TestSession().cnBackup},
        {"drop function UA_GetValidMPIDList", List::MPIDs, " in firmlist ln=0",
         &TestSession().cnBackup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        db().exec(c.breakIt);
        // Drops the boxes of the case before, so that the count of two below is for this loader
        // alone.
        dialogs.clearRecords();
        QList<ado::Error> errors;
        dialogs.onBox = [&](const test::RecordedBox&) { errors = c.failing->errors(); };
        dialogs.answer().answer();
        LoadLists(TestSession(), {c.list});
        ASSERT_EQ(dialogs.boxes().size(), 2u);
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(dialogs.boxes()[0].text, errors.last().description + c.where);
        EXPECT_EQ(dialogs.boxes()[1].text,
                  errorBoxText(errors.last().number, errors.last().description, errors));
    }
}

TEST_F(ListsTest, AdministratorListFailureShowsWrong) {
    db().exec("alter table tblAdministrator rename to tblAdministratorGone");
    // One answer only: this loader shows a single critical box, where the others show their own
    // and then the general one.
    dialogs.answer();
    LoadLists(TestSession(), {List::Administrators});
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    // value(0) gives a default error when the list is empty, so a missing provider error fails the
    // comparison instead of ending the test program.
    const ado::Error first = TestSession().cnCurrent.errors().value(0);
    EXPECT_EQ(dialogs.boxes()[0].text,
              "Wrong\r\n" + QString::number(first.number) + "\r\n" + first.description);
    EXPECT_EQ(dialogs.boxes()[0].icon(), vbCritical);
}

TEST_F(ListsTest, MPIDsKeepTheirFirstColourAndSortIgnoringCase) {
    // Replaces the function with fixed rows so that their order and the repeated ZETA are under
    // the test's control.
    db().exec(
        "create or replace function UA_GetValidMPIDList() "
        "returns table (\"MPID\" varchar, \"ClearingFirm\" varchar, \"ClearingCode\" varchar, "
        "\"Color\" varchar) language sql as $$ values "
        "('ZETA', 'Zeta Clearing', '9', 'RGB(0,0,255)'), "
        "('abc', 'Apex', '1', '255'), "
        "('ZETA', 'Other', '7', 'RGB(1,1,1)'), "
        "('MID', ' Apex ', '1', 'RGB(300,0,0)') $$");
    LoadLists(TestSession(), {List::MPIDs});
    // The list keeps the order of arrival and takes ZETA once. The colour dictionary sorts its
    // keys ignoring case; by bytes, abc would come last.
    EXPECT_EQ(TestSession().aMPIDs, QStringList({"ZETA", "abc", "MID"}));
    EXPECT_EQ(TestSession().dictMPIDColor.Keys(), QStringList({"abc", "MID", "ZETA"}));
    // Blue is the high byte: 255 * 65536 = 16711680, from the first ZETA row. The second would
    // have given 65793. MID's red of 300 is capped at 255.
    EXPECT_EQ(TestSession().dictMPIDColor.Item("ZETA"), 16711680);
    EXPECT_EQ(TestSession().dictMPIDColor.Item("MID"), 255);
    // Case is ignored for the order of the keys only; a look-up still needs the exact spelling.
    EXPECT_FALSE(TestSession().dictMPIDColor.Exists("ABC"));
    // ' Apex ' is trimmed and joins Apex. The second ZETA row still brings in its firm, Other,
    // although its MPID and colour are passed over.
    EXPECT_EQ(TestSession().dictClearingFirmCode.Keys(),
              QStringList({"Apex", "Other", "Zeta Clearing"}));
    EXPECT_EQ(TestSession().dictClearingCodeFirm.Keys(), QStringList({"9", "1", "7"}));
    EXPECT_EQ(TestSession().dictClearingCodeFirm.Item("1"), "Apex");
}

TEST_F(ListsTest, SecondFirmWithTheSameClearingCodeIsReportedOnceAndTheLoadGoesOn) {
    db().exec("insert into tblMPID (MPID, ClearingFirm, ClearingCode, Color) values "
              "('ONE', 'Apex', '0158', 'RGB(1,0,0)'), ('TWO', 'Bravo', '0158', 'RGB(2,0,0)'), "
              "('THREE', 'Charlie', '0200', 'rgb(3,0,0)')");
    const QString duplicate = "This key is already associated with an element of this collection";
    // The lower-case "rgb" is refused, leaving colour 0 for THREE. Its box comes before the two
    // for the repeated code 0158.
    dialogs.expect(errorBoxText(13, "Type mismatch")); // THREE's colour
    dialogs.expect(duplicate + " in firmlist ln=0").expect(errorBoxText(457, duplicate));
    LoadLists(TestSession(), {List::MPIDs});
    EXPECT_EQ(TestSession().aMPIDs, QStringList({"ONE", "THREE", "TWO"}));
    EXPECT_EQ(TestSession().dictMPIDColor.Item("THREE"), 0);
    // Bravo keeps its entry from firm to code; only the way back from 0158 stays with Apex, which
    // came first.
    EXPECT_EQ(TestSession().dictClearingFirmCode.Keys(), QStringList({"Apex", "Bravo", "Charlie"}));
    EXPECT_EQ(TestSession().dictClearingCodeFirm.Item("0158"), "Apex");
    EXPECT_EQ(TestSession().dictClearingCodeFirm.Item("0200"), "Charlie");
}

TEST(ParseRGB, ColourTextsAndNumbers) {
    std::vector<ListReport> reports;
    EXPECT_EQ(ParseRGBText("RGB(255,0,0)", reports), 255);
    EXPECT_EQ(ParseRGBText("RGB(0,0,255)", reports), 16711680);
    EXPECT_EQ(ParseRGBText("RGB(300,0,0)", reports), 255);
    // Red counts once, green 256 times and blue 65536 times: 1 + 512 + 196608 = 197121. The blanks
    // after the commas do no harm.
    EXPECT_EQ(ParseRGBText("RGB(1, 2, 3)", reports), 1 + 2 * 256 + 3 * 65536);
    // Too few parts give 0 without a report, unlike the unreadable texts below.
    EXPECT_EQ(ParseRGBText("RGB(1,2)", reports), 0);
    EXPECT_EQ(ParseRGBText("16711680", reports), 16711680);
    EXPECT_TRUE(reports.empty());

    for (const char* bad : {"rgb(1,2,3)", "", "RGB(a,2,3)", "blue"}) {
        reports.clear();
        EXPECT_EQ(ParseRGBText(bad, reports), 0) << bad;
        ASSERT_EQ(reports.size(), 1u) << bad;
        EXPECT_EQ(reports[0].failure.number, 13) << bad;
        EXPECT_EQ(reports[0].failure.description, "Type mismatch") << bad;
        // The parser leaves the place unset, as it does not know which loader called it.
        EXPECT_FALSE(reports[0].where.has_value());
    }
    reports.clear();
    // Digits alone are read as a number, but this one is beyond 32 bits, so the report is number
    // 6, overflow, rather than 13.
    EXPECT_EQ(ParseRGBText("99999999999", reports), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].failure.number, 6);
}
