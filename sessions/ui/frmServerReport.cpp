#include "qb/frmServerReport.h"

namespace qb {

frmServerReport::frmServerReport(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmServerReport"));
    setWindowTitle(QStringLiteral("Server Report"));
}

} // namespace qb
