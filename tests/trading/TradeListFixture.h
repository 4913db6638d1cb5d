#pragma once
// The trade list on a fresh trading database that serves as the current,
// backup and historic database: an administrator with two offices (traders
// ALICE and BOB; ZED belongs to another office), a stand-in Reports window
// whose criteria the test sets, and a fixed today.
#include "CoreDbFixture.h"
#include "qb/ReportCriteria.h"
#include "qb/frmTradeList.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

// The Reports window as the trade list reads it.
class CriteriaStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qb::ReportCriteria Criteria READ Criteria)
public:
    CriteriaStandIn();
    static qb::ReportCriteria& current();
    qb::ReportCriteria Criteria() const { return current(); }
};

// The Reports window while its own load still runs: a reader waits for its end.
class LoadingCriteriaStandIn : public CriteriaStandIn {
    Q_OBJECT
    Q_PROPERTY(bool Loading READ loading)
public:
    bool loading() const { return loading_; }
    void endLoad() {
        loading_ = false;
        emit loadEnded();
    }

signals:
    void loadEnded();

private:
    bool loading_ = true;
};

class TradeListTest : public CoreDbTest {
protected:
    static const QDate kToday;

    void SetUp() override;
    void TearDown() override;

    // The criteria the next list reads: today 3:00 AM to 8:00 PM, every
    // action, market and security type.
    qb::ReportCriteria& criteria() { return CriteriaStandIn::current(); }
    // Grants the administrator rights of the list.
    void grant(const QStringList& rights);
    // Opens a new list in the mode and waits until its load has ended.
    qb::frmTradeList& openList(const qb::ReportMode& mode);

    // One execution at `when`; the other columns take plain values.
    void trade(const QString& trader, const QDateTime& when, int shares = 100, double price = 20.5,
               const QString& symbol = "MSFT", const QString& onBehalfOf = QString());
    // One ticket at `when`.
    void ticket(const QString& trader, const QDateTime& when, int quantity = 300,
                const QString& onBehalfOf = QString());
    static QDateTime at(QDate day, int hour, int minute = 0, int second = 0);

    // Checks (or unchecks) the shown row with the space bar, as a user does.
    static void checkWithSpace(qb::frmTradeList& list, int shownRow);
    // Clicks and waits for what the click started.
    static void press(QPushButton* button);

    // The texts of a row as the list shows it, in read order.
    static QStringList rowTexts(const qb::frmTradeList& list, int row);

    QPointer<qb::frmTradeList> list_;
};
