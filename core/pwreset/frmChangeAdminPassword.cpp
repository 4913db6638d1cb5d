/*
 * Lets an administrator change the password of the administrator loaded in the frmAdminUser
 * window. The OK handler settles the user first, then the two passwords, then the right, and only
 * then hands over to the inherited ResetPassword. Of these checks, only the one on the passwords
 * keeps the dialog open when it is not passed; the others close it.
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
#include <QPointer>

namespace qb {

frmChangeAdminPassword::frmChangeAdminPassword(Session& session, QWidget* parent)
    : PasswordResetDialog(session, QStringLiteral("frmChangeAdminPassword"),
                          QStringLiteral("Change Admin Password"), parent) {}

frmChangeAdminPassword& ChangeAdminPasswordWindow() {
    // QPointer turns null when the dialog is destroyed, so the next call builds a new one; until
    // then the same dialog is returned.
    static QPointer<frmChangeAdminPassword> window;
    if (!window)
        window = new frmChangeAdminPassword(forms::WindowSession());
    return *window;
}

namespace {

// The administrator whose login the administrators window shows and has
// loaded with his stored row; empty when there is none.
QString loadedAdministrator(ado::Connection& cn) {
    const QString typed =
        Trim(OpenerBoxText(QStringLiteral("frmAdminUser"), QStringLiteral("txtUser"))
                 .value_or(QString()));
    const QVariant loaded =
        OpenerProperty(QStringLiteral("frmAdminUser"), "LoadedAdminUser").value_or(QVariant());
    // A login typed but not loaded does not count: with "smith" in the box and "jones" loaded the
    // result is empty. A missing window or property ends the same way.
    if (typed.isEmpty() || typed != loaded.toString())
        return {};
    return login::AdministratorExists(cn, typed) ? typed : QString();
}

} // namespace

void frmChangeAdminPassword::cmdOK_Click() {
    QString user;
    try {
        user = loadedAdministrator(session_.cnCurrent);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        CloseDialog();
        return;
    }
    if (user.isEmpty()) {
        MsgBox(QStringLiteral("Admin user not selected."), vbOKOnly, windowTitle());
        CloseDialog();
        return;
    }
    // Two empty boxes are equal, hence the separate test for empty.
    if (txtConfirm->text() != txtPassword->text() || txtPassword->text().isEmpty()) {
        Refuse(kPasswordRulesText);
        return;
    }
    if (!HoldsRight(QStringLiteral("frmAdminUser"), QStringLiteral("cmdChangePassword"))) {
        CloseDialog();
        return;
    }
    ResetPassword(login::PasswordOwner::Administrator, user, AuditAdminModify);
}

} // namespace qb
