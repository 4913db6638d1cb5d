#include "TextReportFixture.h"

#include "qb/Clock.h"
#include "qb/DateRangeRule.h"
#include "qb/Forms.h"
#include "qb/SharedLists.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"
#include "qbtest/Windows.h"

using namespace qb;

ReportCriteria& CriteriaStandIn::current() {
    static ReportCriteria criteria;
    return criteria;
}

void TextReportTest::SetUp() {
    QB_REQUIRE_DATABASE();
    CoreDbTest::SetUp();
    usePrivateRegistry();
    historic_ = std::make_unique<qbtest::TestDatabase>("backoffice");
    qbtest::TestSession().cnHistoric = historic_->connect();
    qbtest::TestSession().sProductionDB = qbtest::TestSession().sReplicationDB =
        db().connectionString();
    qbtest::TestSession().sHistoricDB = historic_->connectionString();
    seedOffices();
    db().exec("insert into tblUser (TraderID, AccountCode) values ('ALICE', 'NYC01'), "
              "('BOB', 'CHI01'), ('ZED', 'MIA01')");
    qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Traders});
    CriteriaStandIn::current() = {};
    forms::Register(qbtest::TestSession(), QStringLiteral("frmTrade"),
                    [] { return new CriteriaStandIn; });
    setFixedNow(QDateTime(today(), QTime(12, 0)));
}

void TextReportTest::TearDown() {
    // Windows go first, while the connections and databases still exist.
    qbtest::ReleaseLoadedWindows();
    setFixedNow(std::nullopt);
    qbtest::TestSession().cnHistoric = ado::Connection();
    qbtest::TestSession().sProductionDB.clear();
    qbtest::TestSession().sReplicationDB.clear();
    qbtest::TestSession().sHistoricDB.clear();
    historic_.reset();
    CoreDbTest::TearDown();
}

void TextReportTest::criteria(const QString& trader, QDate start, QDate end) {
    CriteriaStandIn::current().txtTrader = trader;
    CriteriaStandIn::current().startDate = start;
    CriteriaStandIn::current().endDate = end;
}

void TextReportTest::historic(const QString& sql) const {
    historic_->exec(sql);
}
