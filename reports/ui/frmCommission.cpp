#include "qb/frmCommission.h"

namespace qb {

frmCommission::frmCommission(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCommission"));
    setWindowTitle(QStringLiteral("Commission"));
}

} // namespace qb
