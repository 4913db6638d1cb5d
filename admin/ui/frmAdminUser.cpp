#include "qb/frmAdminUser.h"

#include "qb/frmChangeAdminPassword.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

frmAdminUser::frmAdminUser(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAdminUser"));
    setWindowTitle(QStringLiteral("Manage Administrator Accounts"));

    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    cmdChangePassword = new QPushButton(QStringLiteral("Change Password"), this);
    cmdChangePassword->setObjectName(QStringLiteral("cmdChangePassword"));
    connect(cmdChangePassword, &QPushButton::clicked, this, [this] {
        if (!txtUser->text().isEmpty())
            ChangeAdminPasswordWindow().ShowModal(this);
    });
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(txtUser);
    rows->addWidget(cmdChangePassword);
    rows->addStretch();
}

} // namespace qb
