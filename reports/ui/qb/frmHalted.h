#pragma once
#include "qb/ReportQueries.h"
#include "qb/TextReportWindow.h"

#include <memory>

namespace qb {

// Every holder of an open position in one symbol, among the administrator's traders.
class frmHalted : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmHalted(Session& session, QWidget* parent = nullptr);

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
    void Finish(QString& text) override;

private:
    std::shared_ptr<QList<HaltedPosition>> positions_; // the query's rows, for Finish
};

} // namespace qb
