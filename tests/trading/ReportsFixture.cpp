#include "ReportsFixture.h"

#include "qb/CriteriaReader.h"
#include "qb/Forms.h"
#include "qb/SharedLists.h"
#include "qb/cRegistry.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace qb;

namespace {

const char* const kStandIns[] = {"frmTradeList",
                                 "frmPNL",
                                 "frmGross",
                                 "frmShortSalePulls",
                                 "frmHalted",
                                 "frmOvernightShort",
                                 "frmOvernightTrader",
                                 "frmOvernightSymbol",
                                 "frmOneShare",
                                 "frmMarginCalls",
                                 "frmErrViolationPositions",
                                 "frmFutCharges",
                                 "frmECNVolume",
                                 "frmClearing"};

} // namespace

// Criteria and mode are read while the window is being built, so they reflect the session at load,
// before the first show.
StandInReport::StandInReport(const QString& formName)
    : QWidget(nullptr, Qt::Window), name(formName) {
    setObjectName(formName);
    criteria = ReadReportCriteria(qbtest::TestSession());
    mode = CurrentReportMode(qbtest::TestSession());
}

// The show is logged before any close is queued, including whether the forms registry finds this
// very window under its name at that moment.
void StandInReport::showEvent(QShowEvent* e) {
    ++shows;
    shownModal = isModal();
    ReportsTest::recordShow({name, isModal(), forms::Find(qbtest::TestSession(), name) == this});
    // A modal window would hold its caller in a nested event loop, so the close is queued for that
    // loop to run; no test has to dismiss it.
    if (isModal())
        QTimer::singleShot(0, this, &QWidget::close);
    QWidget::showEvent(e);
}

StandInCommission::StandInCommission() : StandInReport(QStringLiteral("frmCommission")) {
    Refresh();
}

// Reruns the three queries as they stand in the session now. The lists are emptied first, so a
// second call replaces the earlier rows instead of adding to them.
void StandInCommission::Refresh() {
    rowDays.clear();
    for (ado::Recordset rs = RunCommissionQuery(CommissionQueries(qbtest::TestSession()).mSQL,
                                                qbtest::TestSession().cnCurrent);
         !rs.eof(); rs.moveNext())
        rowDays.append(rs.field("commDate").toDateTime().date());
    // The total comes from its own query and is not summed from the rows above.
    totalQuantity = RunCommissionQuery(CommissionQueries(qbtest::TestSession()).mSQLTotal,
                                       qbtest::TestSession().cnCurrent)
                        .field("quantity")
                        .value();
    feeDays.clear();
    feeTrader.clear();
    for (ado::Recordset rs = RunCommissionQuery(
             CommissionQueries(qbtest::TestSession()).mSQLECNFees, qbtest::TestSession().cnCurrent);
         !rs.eof(); rs.moveNext()) {
        // Keeps the first trader id that isn't empty; fee rows for a later trader add their day
        // but leave this unchanged.
        if (feeTrader.isEmpty())
            feeTrader = rs.field("traderID").text();
        feeDays.append(rs.field("commDate").toDateTime().date());
    }
}

std::vector<ShownReport>& ReportsTest::shows() {
    static std::vector<ShownReport> shown;
    return shown;
}

void ReportsTest::recordShow(const ShownReport& shown) {
    shows().push_back(shown);
}

std::vector<OpenedReport>& ReportsTest::loads() {
    static std::vector<OpenedReport> made;
    return made;
}

void ReportsTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    usePrivateRegistry();
    Session& session = qbtest::TestSession();
    // All three database settings point at the one test database, so a report reads the same data
    // whichever it selects.
    session.sProductionDB = session.sReplicationDB = session.sHistoricDB = db().connectionString();
    seedOffices();
    db().exec("insert into tblMPID (MPID, ClearingFirm, ClearingCode) values ('QBTR', 'Apex', "
              "'0158'), ('KSTR', 'Apex', '0158')");
    db().exec("insert into tblUser (TraderID, AccountCode, Firm) values ('ALICE', 'NYC01', "
              "'QBTR'), ('BOB', 'CHI01', 'KSTR'), ('ZED', 'MIA01', 'QBTR')");
    // The lists are loaded after the inserts above so that they can include the seeded offices and
    // traders.
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Traders});
    // The session outlives a single test, so the mode and query texts left by the previous one are
    // reset.
    CurrentReportMode(qbtest::TestSession()) = {};
    CommissionQueries(qbtest::TestSession()) = {};
    loads().clear();
    shows().clear();

    forms::Register<frmTrade>(qbtest::TestSession());
    for (const char* name : kStandIns) {
        const QString form = QString::fromLatin1(name);
        // The form name is captured by value because the factory runs after this loop iteration
        // has ended.
        forms::Register(qbtest::TestSession(), form, [form] {
            auto* window = new StandInReport(form);
            loads().push_back({form, window, {}, {}});
            return window;
        });
    }
    forms::Register(qbtest::TestSession(), QStringLiteral("frmCommission"), [] {
        auto* window = new StandInCommission;
        // The constructor has already run Refresh, so the rows and total logged here are those
        // found at load.
        loads().push_back({window->name, window, window->rowDays, window->totalQuantity});
        return window;
    });
}

// Loaded windows are released first, while what the base fixture set up still stands.
void ReportsTest::TearDown() {
    qbtest::ReleaseLoadedWindows();
    CoreDbTest::TearDown();
}

void ReportsTest::flushDeletes() {
    qbtest::FlushDeletes();
}

// Searches all descendants as QObject, so menu actions are found as well as widgets. Prefixes are
// case-sensitive, and the two date controls are matched by full name because they carry none.
// Sorting and removing duplicates make the result independent of creation order.
QStringList ReportsTest::controlNames(const frmTrade& window) {
    QStringList names;
    for (const QObject* child : window.findChildren<QObject*>()) {
        const QString name = child->objectName();
        for (const char* prefix : {"lbl", "txt", "cmb", "cbo", "opt", "cmd", "mnu", "Frame"})
            if (name.startsWith(QLatin1String(prefix)))
                names.append(name);
        if (name == QLatin1String("startDate") || name == QLatin1String("endDate"))
            names.append(name);
    }
    names.removeDuplicates();
    names.sort();
    return names;
}

// Gives ADMIN right 'F' on the named frmTrade objects. A name without a UA2_Object row inserts
// nothing and raises no error, and a right already held is left as it is.
void ReportsTest::grant(const QStringList& objects) {
    for (const QString& object : objects)
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmTrade' "
                  "and ObjectName = ? on conflict do nothing",
                  {object});
}

void ReportsTest::revoke(const QStringList& objects) {
    for (const QString& object : objects)
        db().exec("delete from UA2_UserObject where UserID = 'ADMIN' and ObjectID in "
                  "(select ObjectID from UA2_Object where FormName = 'frmTrade' and "
                  "ObjectName = ?)",
                  {object});
}

void ReportsTest::grantAll() {
    db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) select 'ADMIN', ObjectID, 'F' "
              "from UA2_Object where FormName = 'frmTrade' on conflict do nothing");
}

// Returns once the window is active and its pending operations have finished, so a test sees the
// settled state. The cast relies on SetUp having registered frmTrade.
frmTrade& ReportsTest::open() {
    window_ = static_cast<frmTrade*>(forms::Open(qbtest::TestSession(), QStringLiteral("frmTrade"),
                                                 forms::Mode::SingleRestored));
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.data()));
    EXPECT_TRUE(qbtest::WaitForOperations());
    return *window_;
}

// Another window must take the activation first, because activating a window that is already
// active brings no new activation event.
void ReportsTest::activateAgain() {
    other_.show();
    other_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&other_));
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.data()));
    EXPECT_TRUE(qbtest::WaitForOperations());
}

QAction* ReportsTest::item(const char* name) {
    return window_->findChild<QAction*>(QString::fromLatin1(name));
}

// Tries a menu action first, then a push button of that name. If neither exists, the assertion
// ends only this function and the calling test runs on. Qt ignores both trigger() and click() on a
// disabled control, so launching one does nothing.
void ReportsTest::launch(const char* name) {
    if (QAction* menuItem = item(name)) {
        menuItem->trigger();
    } else {
        QPushButton* button = window_->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
    EXPECT_TRUE(qbtest::WaitForOperations());
}
