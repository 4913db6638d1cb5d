#include "TradeListFixture.h"

#include "qb/Clock.h"
#include "qb/DateRangeRule.h"
#include "qb/Forms.h"
#include "qb/RowsModel.h"
#include "qb/SharedLists.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

const QDate TradeListTest::kToday(2026, 3, 11);

CriteriaStandIn::CriteriaStandIn() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("frmTrade"));
}

ReportCriteria& CriteriaStandIn::current() {
    static ReportCriteria criteria;
    return criteria;
}

void TradeListTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    usePrivateRegistry();
    Session& session = qbtest::TestSession();
    // All three names lead to the same database, so a row inserted through db() is there whichever
    // of them a list reads.
    session.sProductionDB = session.sReplicationDB = session.sHistoricDB = db().connectionString();
    seedOffices();
    db().exec("insert into tblUser (TraderID, AccountCode, Firm, RepCode, ClassCode) values "
              "('ALICE', 'NYC01', 'QBTR', 'A01', 'EQ'), ('BOB', 'CHI01', 'KSTR', null, null), "
              "('ZED', 'MIA01', 'QBTR', null, null)");
    qbtest::LoadLists(session, {qbtest::List::Offices, qbtest::List::Traders});
    setFixedNow(QDateTime(kToday, QTime(12, 0)));

    ReportCriteria c;
    c.startDate = c.endDate = kToday;
    c.cmbStartTime = "3:00 AM";
    c.cmbEndTime = "8:00 PM";
    c.cmbBuySell = "All";
    c.cboMarkets = "All Markets";
    c.action = "optActionAll";
    c.marketOption = "optMarketAll";
    // Assigns the whole object, because the static outlives a test and would otherwise carry its
    // criteria into the next one.
    criteria() = c;
    forms::Register(qbtest::TestSession(), QStringLiteral("frmTrade"),
                    [] { return new CriteriaStandIn; });
    forms::Register<frmTradeList>(qbtest::TestSession());
}

void TradeListTest::TearDown() {
    qbtest::ReleaseLoadedWindows();
    setFixedNow(std::nullopt);
    CoreDbTest::TearDown();
}

// A right granted twice is ignored by the conflict clause. A name that UA2_Object does not hold
// for frmTradeList selects no row, so nothing is granted and no error shows.
void TradeListTest::grant(const QStringList& rights) {
    for (const QString& right : rights)
        db().exec("insert into UA2_UserObject (UserID, ObjectID, Rights) "
                  "select 'ADMIN', ObjectID, 'F' from UA2_Object where FormName = 'frmTradeList' "
                  "and ObjectName = ? on conflict do nothing",
                  {right});
}

frmTradeList& TradeListTest::openList(const ReportMode& mode) {
    // The mode goes in before the window opens, since the list takes the mode of its own launch.
    CurrentReportMode(qbtest::TestSession()) = mode;
    list_ = static_cast<frmTradeList*>(forms::Open(
        qbtest::TestSession(), QStringLiteral("frmTradeList"), forms::Mode::NewModeless));
    EXPECT_TRUE(qbtest::WaitForOperations());
    return *list_;
}

QDateTime TradeListTest::at(QDate day, int hour, int minute, int second) {
    return QDateTime(day, QTime(hour, minute, second));
}

void TradeListTest::trade(const QString& trader, const QDateTime& when, int shares, double price,
                          const QString& symbol, const QString& onBehalfOf) {
    db().exec("insert into tblExecutions (Executor, OrderID, Shares, Price, MMID, TraderID, "
              "Symbol, Action, Market, Liquidity, ExecTime, OnBehalfOf) "
              "values (1, 77, ?, ?, 'NSDQXY', ?, ?, 'B', 'ISLD', 'A', ?, ?)",
              {shares, price, trader, symbol, when,
               onBehalfOf.isNull() ? QVariant() : QVariant(onBehalfOf)});
}

void TradeListTest::ticket(const QString& trader, const QDateTime& when, int quantity,
                           const QString& onBehalfOf) {
    // Executed, cancelled and killed are fixed at 100, 50 and 25, so the default quantity of 300
    // leaves 125 open. A null onBehalfOf is stored as SQL null.
    db().exec("insert into tblTickets (tkUser, OnBehalfOf, tkSymbol, tkAction, tkQuantity, "
              "tkPrice, tkEnteredDate, tkMarket, tkPref, tkQuantityExecuted, "
              "tkQuantityCancelled, tkQuantityKilled) "
              "values (?, ?, 'MSFT', 'B', ?, 12.5, ?, 'ISLD', 'NSDQ', 100, 50, 25)",
              {trader, onBehalfOf.isNull() ? QVariant() : QVariant(onBehalfOf), quantity, when});
}

QStringList TradeListTest::rowTexts(const frmTradeList& list, int row) {
    QStringList texts;
    for (int column = 0; column < list.model()->columnCount(); ++column)
        texts.append(list.model()->text(row, column));
    return texts;
}

void TradeListTest::checkWithSpace(frmTradeList& list, int shownRow) {
    // The row is looked up in the view's own model, so it counts rows as shown, and made current
    // because the space key acts on the current row.
    list.lvTrades->setCurrentIndex(list.lvTrades->model()->index(shownRow, 0));
    QTest::keyClick(list.lvTrades, Qt::Key_Space);
}

void TradeListTest::press(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(qbtest::WaitForOperations());
}
