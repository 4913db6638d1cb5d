#pragma once
// The text reports on fresh trading and back-office databases: the trading
// one serves as the current and backup connection, the back-office one as
// the historic connection.
// The administrator sees ALICE (NYC01) and BOB (CHI01), not ZED (MIA01). The
// criteria come from a stand-in Reports window and the reports' clock stands
// at 07/10/2024.
#include "CoreDbFixture.h"
#include "qb/ReportCriteria.h"
#include "qb/TextReportWindow.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QWidget>
#include <memory>

class CriteriaStandIn : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qb::ReportCriteria Criteria READ Criteria)
public:
    static qb::ReportCriteria& current();
    qb::ReportCriteria Criteria() const { return current(); }
};

class TextReportTest : public CoreDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static QDate today() { return QDate(2024, 7, 10); }
    static QDate daysBack(int n) { return today().addDays(-n); }
    // Sets the criteria's trader and range.
    static void criteria(const QString& trader, QDate start, QDate end);
    // Runs SQL on the historic database.
    void historic(const QString& sql) const;
    // The report's text, and whether its box is shown, once its load has ended.
    static QString text(const qb::TextReportWindow& window) {
        EXPECT_TRUE(qbtest::WaitForOperations());
        return window.Text();
    }
    static bool boxShown(const qb::TextReportWindow& window) {
        EXPECT_TRUE(qbtest::WaitForOperations());
        return !window.box()->isHidden();
    }

    std::unique_ptr<qbtest::TestDatabase> historic_;
};
