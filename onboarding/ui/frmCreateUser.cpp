#include "qb/frmCreateUser.h"

namespace qb {

frmCreateUser::frmCreateUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCreateUser"));
    setWindowTitle(QStringLiteral("Create New User"));
}

} // namespace qb
