#include "qb/frmWebPermissionManager.h"

namespace qb {

frmWebPermissionManager::frmWebPermissionManager(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmWebPermissionManager"));
    setWindowTitle(QStringLiteral("Permission Manager"));
}

} // namespace qb
