#include "qb/frmPNL.h"

namespace qb {

frmPNL::frmPNL(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPNL"));
    setWindowTitle(QStringLiteral("P&L"));
}

} // namespace qb
