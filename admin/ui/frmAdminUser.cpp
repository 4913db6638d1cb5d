#include "qb/frmAdminUser.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace qb {

frmAdminUser::frmAdminUser(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAdminUser"));
    setWindowTitle(QStringLiteral("Manage Administrator Accounts"));

    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(txtUser);
    rows->addStretch();
}

} // namespace qb
