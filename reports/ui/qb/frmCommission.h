#pragma once
// "Commission": one trader's commissions and fees per day, or his ECN fees
// per day, as fixed-width text. The window runs the queries the Reports
// window prepared for it, kept as they were when it opened, and opens the
// ECN charges list over the same rows.
#include "qb/ReportCriteria.h"
#include "qb/TextReportWindow.h"
#include "qb/frmCommissionECNCharges.h"

#include <QPointer>

namespace qb {

class frmCommission : public TextReportWindow {
    Q_OBJECT
public:
    explicit frmCommission(Session& session, QWidget* parent = nullptr);

    QPushButton* cmdCommissions;
    QPushButton* cmdECNFees;
    QPushButton* cmdCommissions2;

    // The ECN charges list this window opened, while it is open.
    frmCommissionECNCharges* charges() const { return charges_; }

protected:
    QList<TextQuery> Queries(const ReportCriteria& criteria) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RunReport(bool ecnFees);
    void OpenCharges();

    CommissionReportQueries queries_;
    bool ecnFees_ = false;
    QPointer<frmCommissionECNCharges> charges_;
    int normalBoxWidth_ = 0;
};

} // namespace qb
