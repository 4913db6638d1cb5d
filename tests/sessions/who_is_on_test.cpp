// Who is logged on: the list, its filters, counters, finds, sort and the way
// into the account editor.
#include "SessionsFixture.h"

#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/WindowFinish.h"
#include "qb/cRegistry.h"
#include "qb/frmUserList.h"

#include "qbtest/EditorStandIn.h"
#include "qbtest/Operations.h"
#include "qbtest/RememberingWindows.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace qb;

namespace {

// The window is built by the first call of window(), or of a helper that goes through it, not by
// SetUp. A test can therefore change rows or break a function first and have the opening read meet
// the change.
class WhoIsOn : public SessionsTest {
protected:
    void SetUp() override {
        SessionsTest::SetUp();
        // The editor registered here records the trader ids it is opened for in `opened`, which
        // the double-click test reads.
        qbtest::EditorStandIn::Register();
        // Rows of ADMIN's traders, of X9 (not his), one logged off, an RM_
        // front end and one without a version; T1's logins at 09:05 and
        // 09:20, T2's between them.
        db().exec(R"(
            delete from tblFrontEndSessions;
            insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                             LastActionTime, QuoteServer, QSPort, Executor) values
                ('T1', 'QB 5.7', ' h1 ', 1, 0, '2026-03-02 09:05', 'qs1', 11122, 'ex1'),
                ('T1', 'QB 5.7', 'h1b', 1, 0, '2026-03-02 09:20', 'qs2', 11123, 'ex1'),
                ('T2', 'QB 5.6', 'h2', 1, 0, '2026-03-02 09:10', ' qs1 ', 11122, 'ex2'),
                ('T2', 'QB 5.6', 'h2b', 1, 1, '2026-03-02 09:11', 'qs1', 11126, 'ex2'),
                ('T3', 'RM_1.0', 'h3', 1, 0, '2026-03-02 08:00', 'qs9', 11124, 'ex9'),
                ('T3', 'QB 5.6', 'h3b', 1, 0, '2026-03-02 08:30', 'qs2', 11199, 'ex2'),
                ('t4', null, 'h4', 1, 0, null, 'qs1', 11125, 'ex1'),
                ('X9', 'QB 5.7', 'hx', 1, 0, '2026-03-02 09:00', 'qs1', 11122, 'ex1');
        )");
        qbtest::TestSession().iUserListMode = 1;
    }
    // The window goes before the base fixture is torn down, then the account editor a double click
    // may have opened.
    void TearDown() override {
        window_.reset();
        forms::Unload(qbtest::TestSession(), "frmUserMgmt");
        SessionsTest::TearDown();
    }
    // The first call opens the window and waits until its reads are done; later calls give back
    // the same one. After window_.reset() the next call opens a new window, with new reads. A wait
    // that fails is reported, but the reference is still returned.
    frmUserList& window() {
        if (!window_) {
            window_ = std::make_unique<frmUserList>(qbtest::TestSession());
            forms::Finish(qbtest::TestSession(), *window_); // as the window factory gives it
            window_->show();
            EXPECT_TRUE(qbtest::WaitForLoads(*window_)); // the offices, then the list
        }
        return *window_;
    }
    // Gives the texts of one column from top to bottom as the view's model holds them, so both the
    // sort and the filters show in the result.
    QStringList column(int column) {
        QStringList texts;
        const QAbstractItemModel* model = window().lvUsers->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
    static QStringList entries(const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // The administrator's choice of an entry.
    static void choose(QComboBox* box, int index) {
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand after the index is set.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QStringList ports() {
        QStringList texts;
        for (QLabel* label : window().lblPort)
            texts << label->text();
        return texts;
    }
    // The row is scrolled into view first, because visualRect gives its place in the viewport as
    // it stands. The point holds only until the view scrolls or is listed again.
    QPoint rowPoint(int row) {
        QTreeView* view = window().lvUsers;
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        return view->visualRect(index).center();
    }
    // Returns once the reads have ended, whether they succeeded or not, so a test may check the
    // list or the error box straight after.
    void refresh() {
        click(window().cmdRefresh);
        EXPECT_TRUE(qbtest::WaitForLoads(window()));
    }
    std::unique_ptr<frmUserList> window_;
};

} // namespace

// Of the eight rows six are listed: X9 is not one of the administrator's traders, and T2's login
// from h2b is logged off.
TEST_F(WhoIsOn, ListsTheAdministratorsLoginsAndCountsThem) {
    frmUserList& w = window();
    EXPECT_EQ(column(0), (QStringList{"T1", "T1", "T2", "T3", "T3", "t4"}));
    EXPECT_EQ(column(1), (QStringList{"New York", "New York", "New York", "Forty-Two", "Forty-Two",
                                      "Forty-Two"}));
    // ' h1 ' is stored with blanks around it and listed without them, as is the quote server ' qs1
    // ' of T2.
    EXPECT_EQ(column(2), (QStringList{"h1", "h1b", "h2", "h3", "h3b", "h4"}));
    EXPECT_EQ(column(3), (QStringList{"QB 5.7", "QB 5.7", "QB 5.6", "RM_1.0", "QB 5.6", ""}));
    // An RM_ front end and one without a version show no servers.
    EXPECT_EQ(column(5), (QStringList{"qs1", "qs2", "qs1", "", "qs2", ""}));
    EXPECT_EQ(column(6), (QStringList{"11122", "11123", "11122", "", "11199", ""}));
    EXPECT_EQ(column(7), (QStringList{"ex1", "ex1", "ex2", "", "ex2", ""}));
    EXPECT_TRUE(column(4)[0].endsWith(" 09:05")) << column(4)[0].toStdString();
    // t4 has no last action time, which gives an empty text.
    EXPECT_EQ(column(4)[5], "");
    // Six rows but four users: T1 and T3 each have two logins next to each other and count once.
    EXPECT_EQ(w.lblCount->text(), "4 user(s)");
    // The counters follow the ports that are shown. 11122 has h1 and h2; 11124 and 11125 belong to
    // the two rows whose servers are blank, 11126 to the login that is off. Port 11199 of h3b has
    // no counter.
    EXPECT_EQ(ports(), (QStringList{"Port 11122: 2", "Port 11123: 1", "Port 11124: 0",
                                    "Port 11125: 0", "Port 11126: 0"}));
    // The first entry of each filter is a single blank and stands for no filter; the others are
    // sorted, each value once.
    EXPECT_EQ(entries(w.cmbOfficeFilter), (QStringList{" ", "Forty-Two", "New York"}));
    EXPECT_EQ(entries(w.cmbAppFilter), (QStringList{" ", "QB 5.6", "QB 5.7", "RM_1.0"}));
    // qs9 and ex9 occur only in the RM_ row, so they make no entry, and ' qs1 ' falls together
    // with 'qs1'.
    EXPECT_EQ(entries(w.cmbQSFilter), (QStringList{" ", "qs1", "qs2"}));
    EXPECT_EQ(entries(w.cmbEXFilter), (QStringList{" ", "ex1", "ex2"}));
    EXPECT_EQ(w.lblFilter->text(), "No");
    EXPECT_FALSE(w.lblLastRefresh->text().isEmpty());
}

TEST_F(WhoIsOn, NoListedRowLeavesEveryCounterAtZero) {
    // Every row has LoggedIn 1, so this sets LoggedOut to 1 and logs them all off before the
    // window reads.
    db().exec("update tblFrontEndSessions set LoggedOut = LoggedIn");
    frmUserList& w = window();
    EXPECT_EQ(w.lvUsers->model()->rowCount(), 0);
    EXPECT_EQ(w.lblCount->text(), "0 user(s)");
    EXPECT_EQ(ports().filter(": 0").size(), 5);
    for (QComboBox* box : {w.cmbOfficeFilter, w.cmbAppFilter, w.cmbQSFilter, w.cmbEXFilter})
        EXPECT_EQ(entries(box), QStringList{" "});
}

TEST_F(WhoIsOn, FiltersListTheKeptRowsAgain) {
    // The window must have loaded before the rows are deleted, or its opening read would find an
    // empty table.
    frmUserList& w = window();
    // Gone from the database, still in the kept result.
    db().exec("delete from tblFrontEndSessions");
    // Counts how often the list is filled anew, which tells a relisting from a choice that changed
    // nothing.
    QSignalSpy relisted(w.lvUsers->model(), &QAbstractItemModel::modelReset);

    choose(w.cmbQSFilter, 1); // qs1: t4 passes by its stored value
    // t4 is listed although its server column is blank, since its row holds qs1. T1's other login
    // is on qs2 and drops out.
    EXPECT_EQ(column(0), (QStringList{"T1", "T2", "t4"}));
    EXPECT_EQ(w.lblFilter->text(), "Yes");
    EXPECT_EQ(w.lblCount->text(), "3 user(s)");
    EXPECT_EQ(ports()[0], "Port 11122: 2");
    EXPECT_EQ(relisted.size(), 1);
    // activated is emitted again with the same index; the count of resets stays at one, so the
    // list was not filled again.
    choose(w.cmbQSFilter, 1); // the entry already chosen
    EXPECT_EQ(relisted.size(), 1);

    // The filters work together: of the three rows on qs1 only T1's from h1 has QB 5.7, and his
    // login from h1b stays hidden because it is on qs2.
    choose(w.cmbAppFilter, 2); // QB 5.7 hides the row without a version
    EXPECT_EQ(column(0), (QStringList{"T1"}));
    EXPECT_EQ(w.lblCount->text(), "1 user(s)");

    click(w.cmdClear);
    // All six rows come back although the table is empty, so clearing the filters reads nothing
    // from the database.
    EXPECT_EQ(column(0).size(), 6);
    EXPECT_EQ(w.lblFilter->text(), "No");
    for (QComboBox* box : {w.cmbOfficeFilter, w.cmbAppFilter, w.cmbQSFilter, w.cmbEXFilter})
        EXPECT_EQ(box->currentIndex(), 0);
}

TEST_F(WhoIsOn, LoginsOfOneTraderCountOnceOnlyWhereTheyStandTogether) {
    frmUserList& w = window();
    choose(w.cmbOfficeFilter, 2); // New York, in the order of the trader ids
    EXPECT_EQ(column(0), (QStringList{"T1", "T1", "T2"}));
    EXPECT_EQ(w.lblCount->text(), "2 user(s)");

    // The first header click after a refresh sorts descending.
    QTest::mouseClick(w.lvUsers->header()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(w.lvUsers->header()->sectionViewportPosition(4) + 5, 5));
    // Column 4 is the time of the last action: 09:20, 09:10, 09:05. T2's login now stands between
    // the two of T1.
    EXPECT_EQ(column(2), (QStringList{"h1b", "h2", "h1"}));
    // Choosing New York while it is still chosen would list nothing, so the filter goes through
    // the blank entry first.
    choose(w.cmbOfficeFilter, 0);
    choose(w.cmbOfficeFilter, 2); // listed again in the order chosen
    EXPECT_EQ(column(0), (QStringList{"T1", "T2", "T1"}));
    // A row counts as a new user when its trader differs from the row above. T1, T2, T1 are three
    // such runs, hence 3 for two traders.
    EXPECT_EQ(w.lblCount->text(), "3 user(s)");
}

TEST_F(WhoIsOn, ALongListComesWholeAndInTheListsOrder) {
    // Arriving in several batches, a trader's run across two of them; the
    // database orders A_1 before A1, the list A1 before A_1.
    db().exec(R"(
        insert into tblUser (TraderID, AccountCode, LoggedIn) values
            ('A_1', 'NYC01', 1), ('A1', 'NYC01', 1);
        delete from tblFrontEndSessions;
        insert into tblFrontEndSessions (TraderID, TovrentaVersion, Host, LoggedIn, LoggedOut,
                                         LastActionTime, QuoteServer, QSPort, Executor)
        select (array['A_1', 'A1', 'T2'])[1 + i % 3], 'QB 5.7', 'h' || i, 1, 0,
               timestamp '2026-03-02 09:00' + i * interval '1 second', 'qs1', 11122 + i % 2, 'ex1'
          from generate_series(1, 1200) i;
    )");
    frmUserList& w = window();
    const QStringList ids = column(0);
    ASSERT_EQ(ids.size(), 1200);
    EXPECT_EQ(ids.mid(0, 400), QStringList(400, "A1"));
    EXPECT_EQ(ids.mid(400, 400), QStringList(400, "A_1"));
    EXPECT_EQ(ids.mid(800), QStringList(400, "T2"));
    // Sorting by trader leaves equal ids in their order of arrival, and A1's first rows are i = 1
    // and i = 4.
    EXPECT_EQ(column(2).mid(0, 2), (QStringList{"h1", "h4"})); // a trader's rows as they came
    EXPECT_EQ(w.lblCount->text(), "3 user(s)");
    // The port is 11122 + i % 2: the 600 even rows are on 11122 and the 600 odd ones on 11123.
    EXPECT_EQ(ports().mid(0, 2), (QStringList{"Port 11122: 600", "Port 11123: 600"}));
}

TEST_F(WhoIsOn, RefreshReadsAgainAndResetsTheFilters) {
    frmUserList& w = window();
    // Both filters are set only to show that the refresh puts them back; Forty-Two and ex2 would
    // otherwise hide T1, T2 and t4.
    choose(w.cmbOfficeFilter, 1);
    choose(w.cmbEXFilter, 2);
    db().exec("update tblFrontEndSessions set LoggedOut = LoggedIn where TraderID = 'T3'");
    refresh();
    EXPECT_EQ(column(0), (QStringList{"T1", "T1", "T2", "t4"}));
    EXPECT_EQ(w.lblFilter->text(), "No");
    for (QComboBox* box : {w.cmbOfficeFilter, w.cmbAppFilter, w.cmbQSFilter, w.cmbEXFilter})
        EXPECT_EQ(box->currentIndex(), 0);
    // ex2 stays an entry after T3 has gone, because T2's login uses it too.
    EXPECT_EQ(entries(w.cmbEXFilter), (QStringList{" ", "ex1", "ex2"}));
    EXPECT_EQ(w.lblCount->text(), "3 user(s)");
}

TEST_F(WhoIsOn, AFailedRefreshKeepsTheListAndRefusesFilters) {
    frmUserList& w = window();
    // Renamed after the opening read, so the window already has a full list when its next read
    // fails.
    db().exec("alter function usp_GetWhoIsOn() rename to usp_GetWhoIsOn_gone");
    // The answer has to be queued before the refresh, since the box comes up while refresh() is
    // still waiting.
    dialogs.answer(); // the query's error box
    refresh();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_EQ(column(0).size(), 6);
    EXPECT_EQ(w.lblCount->text(), "4 user(s)");
    // The failed read leaves no open result to filter. The choice below ends in the closed-object
    // error, and the six rows stay on view.
    dialogs.expect(errorBoxText(ado::err::ObjectClosed,
                                "Operation is not allowed when the object is closed."));
    choose(w.cmbOfficeFilter, 1);
    EXPECT_EQ(column(0).size(), 6);
}

TEST_F(WhoIsOn, FindsSelectAndRefuse) {
    frmUserList& w = window();
    // The find ignores case and takes the first match: row 3 is T3's login from h3, ahead of the
    // one from h3b. A hit empties the field.
    typeInto(w.txtID, "t3", Qt::Key_Return);
    EXPECT_EQ(w.lvUsers->currentIndex().row(), 3);
    EXPECT_EQ(w.txtID->text(), "");
    // No host begins with qs2, but the quote server of row 1 does, so this find looks at other
    // columns as well.
    typeInto(w.txtHost, "Qs2", Qt::Key_Return); // the first row with a column beginning so
    EXPECT_EQ(w.lvUsers->currentIndex().row(), 1);

    dialogs.expect("Cannot find requested ID");
    typeInto(w.txtID, "zz", Qt::Key_Return);
    // A miss leaves the text in the field, in capitals, where a hit would have cleared it.
    EXPECT_EQ(w.txtID->text(), "ZZ");
    dialogs.expect("Cannot find requested host");
    typeInto(w.txtHost, "nowhere", Qt::Key_Return);
    EXPECT_EQ(w.txtHost->text(), "NOWHERE");
    EXPECT_EQ(dialogs.boxes().back().title, QString::fromLatin1(kAppTitle));
    // ZZ is still there from the miss; without the clear the blanks would be added to it and the
    // find would run.
    w.txtID->clear();
    typeInto(w.txtID, "  ", Qt::Key_Return); // blanks only: nothing
    EXPECT_EQ(dialogs.boxes().size(), 2u);
}

TEST_F(WhoIsOn, DoubleClickOpensTheRowLastClicked) {
    frmUserList& w = window();
    QTest::mouseClick(w.lvUsers->viewport(), Qt::LeftButton, Qt::NoModifier, rowPoint(2));
    // The selection moves to row 3 without a click, so the row selected and the row last clicked
    // now differ.
    typeInto(w.txtID, "T3", Qt::Key_Return); // the find selects another row
    const QPoint found = rowPoint(3);
    // The event is sent on its own because QTest::mouseDClick begins with a press and a release,
    // which would make row 3 the row last clicked.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, found,
                            w.lvUsers->viewport()->mapToGlobal(found), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.lvUsers->viewport(), &doubleClick);
    // T2 is row 2, the one clicked, though the double click fell on row 3.
    EXPECT_EQ(qbtest::EditorStandIn::opened, QStringList{"T2"});

    // A release over empty space forgets the row.
    QTest::mouseClick(w.lvUsers->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, w.lvUsers->viewport()->height() - 3));
    QApplication::sendEvent(w.lvUsers->viewport(), &doubleClick);
    // With no row remembered, the same double click opens nothing and the record keeps its one
    // entry.
    EXPECT_EQ(qbtest::EditorStandIn::opened.size(), 1);
}

TEST_F(WhoIsOn, ATraderReturnedTwiceKeepsItsFirstOffice) {
    // The real function is renamed to free its name, and the new one keeps the same parameters and
    // result, so the window's call needs no change.
    db().exec(R"(
        alter function UAd_LoadAllGroups(varchar) rename to UAd_LoadAllGroups_real;
        create function UAd_LoadAllGroups(adminUser varchar(15), out return_value integer,
                                          out rs1 refcursor)
        language plpgsql as $$
        begin
            open rs1 for select * from (values ('T1', 'First'), ('T1', 'Second'), ('T2', 'After'))
                                     as v (trader, "GroupBelongsTo");
            return_value := 0;
        end $$;
    )");
    frmUserList& w = window();
    EXPECT_TRUE(dialogs.boxes().empty());
    // T3 and t4 are missing because the office read no longer names them: a login is listed only
    // for a trader that read returned.
    EXPECT_EQ(column(0), (QStringList{"T1", "T1", "T2"}));
    EXPECT_EQ(column(1), (QStringList{"First", "First", "After"}));
    (void)w;
}

TEST_F(WhoIsOn, AFailedReadOfTheOpeningIsShownAndTheOtherReadStillCounts) {
    struct Case {
        const char* function;
        const char* arguments;
        int rowsAfterRefresh; // the offices are read only when the window opens
    };
    // Without the offices no login can be listed, and a refresh does not read them again, so the
    // first case stays at 0 rows. In the second the offices are there, and the refresh brings all
    // six logins.
    for (const Case& c :
         {Case{"UAd_LoadAllGroups", "(varchar)", 0}, Case{"usp_GetWhoIsOn", "()", 6}}) {
        SCOPED_TRACE(c.function);
        const QString function = QString::fromLatin1(c.function);
        const QString arguments = QString::fromLatin1(c.arguments);
        db().exec(QStringLiteral("alter function %1%2 rename to %1_gone").arg(function, arguments));
        // Drops the box of the case before, so the count of one below holds in both rounds.
        dialogs.clearRecords();
        dialogs.answer();
        frmUserList& w = window();
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_TRUE(column(0).isEmpty());
        // The function gets its name back before the refresh, which must then add no second box.
        db().exec(QStringLiteral("alter function %1_gone%2 rename to %1").arg(function, arguments));
        refresh();
        EXPECT_EQ(column(0).size(), c.rowsAfterRefresh);
        EXPECT_EQ(dialogs.boxes().size(), 1u);
        (void)w;
        // The next case needs an opening read of its own, so the window is dropped for window() to
        // build again.
        window_.reset();
    }
}

// A server that cannot be reached fails the opening read as a whole: its
// one failure is one box, and the list is not read a second time to fail
// again.
TEST_F(WhoIsOn, AnOpeningThatCannotReachItsServerShowsOneBox) {
    // Port 1 on loopback takes no connection, so the opening fails on connecting, before any
    // query.
    qbtest::TestSession().sReplicationDB =
        "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=x;User Id=x;Password=y;";
    dialogs.answer();
    frmUserList& w = window();
    // Operations still running are waited for before the boxes are counted, since a second failure
    // could arrive late.
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    EXPECT_TRUE(column(0).isEmpty());
    EXPECT_TRUE(w.cmdRefresh->isEnabled());
}

// A refresh that fails puts up the error box from its delivery; the window
// closed under it, by its close box or by code, is hidden at once and goes
// once the box and the delivery have returned.
TEST_F(WhoIsOn, ClosedUnderTheBoxOfAFailedRefresh) {
    // The window here is opened through the forms by its name and goes by itself, so the fixture's
    // own window_ stays unused.
    forms::Register<frmUserList>(qbtest::TestSession());
    const std::pair<const char*, std::function<void(QWidget*)>> closings[] = {
        {"its close box", [](QWidget* w) { w->close(); }},
        {"unloaded by code", [](QWidget* w) { forms::Unload(w); }},
    };
    for (const auto& [how, close] : closings) {
        SCOPED_TRACE(how);
        auto* w = qobject_cast<frmUserList*>(
            forms::Open(qbtest::TestSession(), QStringLiteral("frmUserList"), forms::Mode::Single));
        ASSERT_TRUE(w);
        ASSERT_TRUE(qbtest::WaitForLoads(*w));
        // Turns null when the window is destroyed. After the close, w may point to nothing and
        // only the guard can be asked.
        QPointer<frmUserList> guard(w);
        db().exec("alter function usp_GetWhoIsOn rename to usp_GetWhoIsOnAway");
        bool hiddenUnderBox = false;
        // Runs while the error box is open: the window must still exist then, but be hidden. The
        // capture `close = close` gives the lambda its own copy, as a structured binding could not
        // be captured by [&] before C++20.
        dialogs.whileOpen([&, close = close] {
            close(w);
            hiddenUnderBox = guard && guard->isHidden();
        });
        dialogs.answer();
        // Clicked directly, because refresh() would open the fixture's window and wait for that
        // one instead.
        QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
        EXPECT_TRUE(hiddenUnderBox);
        ASSERT_EQ(dialogs.boxes().size(), 1u);
        EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
        // The window must be gone from the open forms too, or the next round would not begin with
        // a new one.
        EXPECT_EQ(forms::Find(qbtest::TestSession(), QStringLiteral("frmUserList")), nullptr);
        // Restores the function for the opening read of the next round.
        db().exec("alter function usp_GetWhoIsOnAway rename to usp_GetWhoIsOn");
        dialogs.clearRecords();
    }
}

// The list opens in the sort the administrator left it in; a refresh after
// that sorts by trader as it always does.
TEST_F(WhoIsOn, OpensInTheSortItWasLeftInAndARefreshSortsByTrader) {
    // Made before the first window and kept to the end of the test, so it covers the closing of
    // one window and the opening of the next. ADMIN is also the name the setting is read under
    // below.
    const qbtest::RememberingWindows remembering([] { return QStringLiteral("ADMIN"); });
    frmUserList& first = window();
    EXPECT_EQ(first.lvUsers->header()->sortIndicatorSection(), 0);
    QHeaderView* header = first.lvUsers->header();
    // A point five pixels inside the header of column 1, the office.
    const QPoint office(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, office);
    ASSERT_EQ(header->sortIndicatorSection(), 1);
    ASSERT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // The window is closed and destroyed before the setting is read, and window() then builds a
    // second one that can only know the sort from there.
    first.close();
    window_.reset();
    EXPECT_FALSE(
        ReadUserSetting(AdministratorSection("ADMIN", "Windows"), "frmUserList.lvUsers", "")
            .isEmpty());

    frmUserList& again = window();
    EXPECT_EQ(again.lvUsers->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(again.lvUsers->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Descending by office puts New York above Forty-Two.
    EXPECT_EQ(column(1), (QStringList{"New York", "New York", "New York", "Forty-Two", "Forty-Two",
                                      "Forty-Two"}));
    refresh();
    EXPECT_EQ(again.lvUsers->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(column(0), (QStringList{"T1", "T1", "T2", "T3", "T3", "t4"}));
}
