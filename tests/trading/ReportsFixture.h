#pragma once
// The Reports window on a fresh database: an administrator with two offices
// (traders ALICE and BOB; ZED belongs to another office), two firms, and
// stand-ins for the report windows that record how they were opened and what
// they read.
#include "CoreDbFixture.h"
#include "qb/ReportCriteria.h"
#include "qb/frmTrade.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QAction;

// A report window stand-in: at its load it reads the criteria and the mode as
// the real report would; shown modally it closes itself at once.
class StandInReport : public QWidget {
    Q_OBJECT
public:
    explicit StandInReport(const QString& name);
    QString name;
    qb::ReportCriteria criteria; // read at load
    qb::ReportMode mode;         // read at load
    int shows = 0;
    bool shownModal = false;

protected:
    void showEvent(QShowEvent* e) override;
};

// The commission report's stand-in: runs its slots at load and at Refresh.
class StandInCommission : public StandInReport {
    Q_OBJECT
public:
    StandInCommission();
    void Refresh();
    QList<QDate> rowDays;   // of mSQL
    QList<QDate> feeDays;   // of mSQLECNFees
    QString feeTrader;      // of the first ECN fee row
    QVariant totalQuantity; // of mSQLTotal
};

struct OpenedReport {
    QString form;
    QPointer<StandInReport> window; // gone once a modal one closed
    QList<QDate> rowDays;           // what a commission report read at its load
    QVariant totalQuantity;
};

// One showing of a stand-in.
struct ShownReport {
    QString form;
    bool modal = false;
    bool single = false; // the window's one shared instance
};

class ReportsTest : public CoreDbTest {
public:
    static void recordShow(const ShownReport& shown);

protected:
    void SetUp() override;
    void TearDown() override;

    void grant(const QStringList& objects);
    void revoke(const QStringList& objects);
    void grantAll(); // every object of the window
    // The names of the window's controls, labels, frames, menus and items.
    static QStringList controlNames(const qb::frmTrade& window);

    // Opens the window as the main window's Reports button does and waits
    // until it is the active window.
    qb::frmTrade& open();
    // Makes another window active, then the Reports window again.
    void activateAgain();
    // A menu item is triggered, a button clicked.
    void launch(const char* name);
    QAction* item(const char* name);

    static std::vector<OpenedReport>& loads(); // every stand-in made, in order
    static std::vector<ShownReport>& shows();  // every showing of a stand-in, in order
    static void flushDeletes();

    QPointer<qb::frmTrade> window_;
    QWidget other_;
};
