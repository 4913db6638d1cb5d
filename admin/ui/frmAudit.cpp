#include "qb/frmAudit.h"

namespace qb {

frmAudit::frmAudit(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAudit"));
    setWindowTitle(QStringLiteral("Audit Logs"));
}

} // namespace qb
