#include "qb/CriteriaReader.h"

#include "qb/Forms.h"

namespace qb {

ReportCriteria ReadReportCriteria() {
    QWidget& window = forms::Load(QStringLiteral("frmTrade"));
    return forms::Property(window, "Criteria").value<ReportCriteria>();
}

} // namespace qb
