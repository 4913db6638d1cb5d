/*
 * Makes the editor a top-level window, even when it has a parent.
 */
#include "qb/frmUserMgmt.h"

namespace qb {

frmUserMgmt::frmUserMgmt(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmUserMgmt"));
  setWindowTitle(QStringLiteral("User Management"));
}

} // namespace qb
