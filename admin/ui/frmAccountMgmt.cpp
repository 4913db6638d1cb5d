#include "qb/frmAccountMgmt.h"

namespace qb {

frmAccountMgmt::frmAccountMgmt(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAccountMgmt"));
    setWindowTitle(QStringLiteral("Firm Account Management"));
}

} // namespace qb
