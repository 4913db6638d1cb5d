#include "qb/frmStockPermissions.h"

namespace qb {

frmStockPermissions::frmStockPermissions(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStockPermissions"));
    setWindowTitle(QStringLiteral("Manage Symbol List"));
}

} // namespace qb
