#pragma once
// The two overnight windows: our record of the overnight positions above the
// clearing side's (CSS), both refreshed together; a click on a row selects
// the matching rows of the other list.
#include "qb/ListReportWindow.h"
#include "qb/ReportCriteria.h"

class QLabel;

namespace qb {

class OvernightWindow : public ListReportWindow {
    Q_OBJECT
public:
    QLabel* Label1;
    ReportList* lvOurData;
    QLabel* Label2;
    ReportList* lvCSSData;
    QPushButton* cmdRefresh;
    QPushButton* cmdCopyOurData;
    QPushButton* cmdCopyCSSData;

protected:
    struct Queries {
        const char* own;
        const char* clearing;
        const char* clearingOldAccount; // the clearing list's second column
    };
    OvernightWindow(Session& session, const char* form, const QString& caption,
                    const Queries& queries);

    // The criterion the rows are for, as the Reports window holds it; a
    // refusal shows its box and queries nothing.
    virtual bool Accepts(const ReportCriteria& criteria) = 0;
    virtual ReportParameter Criterion(const ReportCriteria& criteria) = 0;

private:
    void Refresh();
    void RefreshNow();
    // Selects exactly the rows of `other` with the clicked row's account,
    // stock and action.
    void SelectMatchingItems(const ReportList* clicked, int row, ReportList* other);

    Queries queries_;
};

} // namespace qb
