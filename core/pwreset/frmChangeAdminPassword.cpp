#include "qb/frmChangeAdminPassword.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/LoginRules.h"

#include <QLineEdit>
#include <QPointer>

namespace qb {

frmChangeAdminPassword::frmChangeAdminPassword(QWidget* parent)
    : PasswordResetDialog(QStringLiteral("frmChangeAdminPassword"),
                          QStringLiteral("Change Admin Password"), parent) {}

frmChangeAdminPassword& ChangeAdminPasswordWindow() {
    static QPointer<frmChangeAdminPassword> window;
    if (!window)
        window = new frmChangeAdminPassword;
    return *window;
}

void frmChangeAdminPassword::cmdOK_Click() {
    if (txtConfirm->text() != txtPassword->text() || txtPassword->text().isEmpty()) {
        Refuse(kPasswordRulesText);
        return;
    }
    const QString user = OpenerBoxText(QStringLiteral("frmAdminUser"), QStringLiteral("txtUser"))
                             .value_or(QString());
    if (user.isEmpty()) {
        CloseDialog(); // no administrator chosen: nothing to reset
        return;
    }
    if (!HoldsRight(QStringLiteral("frmAdminUser"), QStringLiteral("cmdChangePassword"))) {
        CloseDialog();
        return;
    }
    ResetPassword(QStringLiteral("usp_UPDPasswordAdmin"), user, AuditAdminModify);
}

} // namespace qb
