/*
 * Collects what the reset of an administrator's password needs from this dialog and the
 * frmAdminUser window, and passes it on as one request. It refuses nothing itself: an empty user
 * or differing passwords travel in the request and are judged by RunPasswordReset.
 */
#include "qb/frmChangeAdminPassword.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/LoginCalls.h"
#include "qb/LoginRules.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

#include <QLineEdit>

namespace qb {

frmChangeAdminPassword::frmChangeAdminPassword(Session& session, QWidget* parent)
    : PasswordResetDialog(session, QStringLiteral("frmChangeAdminPassword"),
                          QStringLiteral("Change Admin Password"), parent) {}

namespace {

// The administrator whose login the administrators window shows and has
// loaded with his stored row; empty when there is none.
QString loadedAdministrator() {
    const QString typed =
        Trim(OpenerBoxText(QStringLiteral("frmAdminUser"), QStringLiteral("txtUser"))
                 .value_or(QString()));
    const QVariant loaded =
        OpenerProperty(QStringLiteral("frmAdminUser"), "LoadedAdminUser").value_or(QVariant());
    // An edited login that no longer equals the loaded one gives an empty id, which the run
    // refuses as not selected.
    if (typed.isEmpty() || typed != loaded.toString())
        return {};
    return typed;
}

} // namespace

void frmChangeAdminPassword::cmdOK_Click() {
    PasswordResetRequest request;
    request.owner = login::PasswordOwner::Administrator;
    request.userId = loadedAdministrator();
    request.checkAdministratorExists = true;
    // Equal but empty boxes count as not agreeing.
    request.passwordsAgree =
        txtConfirm->text() == txtPassword->text() && !txtPassword->text().isEmpty();
    request.rightForm = QStringLiteral("frmAdminUser");
    request.rightName = QStringLiteral("cmdChangePassword");
    request.auditCode = AuditAdminModify;
    StartReset(request);
}

} // namespace qb
