/*
 * Drives a modal dialog that resets a user's password directly on the session's current
 * connection. A derived dialog supplies cmdOK_Click, which can use Refuse and HoldsRight for its
 * checks and ResetPassword for the change. In ResetPassword a refusal leaves the dialog open for
 * another try, a success goes through CloseDialog, and a database error ends the program. The two
 * opener functions read other open windows by object name.
 */
#include "qb/PasswordReset.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/LoginParts.h"
#include "qb/LoginRules.h"
#include "qb/ProgramEnd.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

QString TraderPasswordRulesText() {
    // The phrase must match the shared text exactly; if that text is reworded, replace finds
    // nothing and the percent sign stays in.
    return QString(kPasswordRulesText)
        .replace(QStringLiteral("(such as !,$,#,%)"), QStringLiteral("(such as !,$,#)"));
}

std::optional<QString> OpenerBoxText(const QString& formName, const QString& boxName) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != formName)
            continue;
        // A window of that name without the box does not end the search; a later window of the
        // same name may still have it.
        if (auto* box = window->findChild<QLineEdit*>(boxName))
            return box->text();
    }
    return std::nullopt;
}

// The first window of that name decides. If it lacks the property, the result is an optional
// holding an invalid QVariant, not nullopt.
std::optional<QVariant> OpenerProperty(const QString& formName, const char* property) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == formName)
            return window->property(property);
    return std::nullopt;
}

PasswordResetDialog::PasswordResetDialog(Session& session, const QString& formName,
                                         const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session) {
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);

    lblChangePassword = new QLabel(QStringLiteral("Please enter a new password:"), this);
    lblChangePassword->setObjectName(QStringLiteral("lblChangePassword"));
    const login::PasswordControls controls = login::LayOutPasswordDialog(this, {lblChangePassword});
    txtPassword = controls.txtPassword;
    txtConfirm = controls.txtConfirm;
    cmdOK = controls.cmdOK;
    cmdExit = controls.cmdExit;

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &PasswordResetDialog::CloseDialog);
}

void PasswordResetDialog::ShowModal(QWidget* owner) {
    txtPassword->setFocus();
    forms::ShowModal(*this, owner);
}

// QDialog's own reject would hide the dialog with the typed passwords still in its boxes.
void PasswordResetDialog::reject() {
    CloseDialog();
}

void PasswordResetDialog::CloseDialog() {
    txtPassword->clear();
    txtConfirm->clear();
    txtPassword->setFocus();
    // Rejected is the result after a successful change too, so it tells a caller nothing about the
    // outcome. Calling reject here instead would recurse.
    done(QDialog::Rejected);
}

void PasswordResetDialog::Refuse(const QString& text) {
    MsgBox(text, vbOKOnly, windowTitle());
    txtPassword->setFocus();
    txtPassword->selectAll();
}

bool PasswordResetDialog::HoldsRight(const QString& openerForm, const QString& rightName) {
    UAPerms perms(session_);
    perms.RetrieveFormObjects(openerForm);
    if (perms.isAllowed(rightName))
        return true;
    MsgBox(QStringLiteral("Admin user, ") + session_.sAdminUser +
               QStringLiteral(", has no permission"),
           vbOKOnly, windowTitle());
    return false;
}

void PasswordResetDialog::ResetPassword(login::PasswordOwner owner, const QString& userId,
                                        int32_t auditCode) {
    int32_t result = -1;
    try {
        result = login::ResetPassword(session_.cnCurrent, owner, userId, txtPassword->text());
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        txtPassword->clear();
        txtConfirm->clear();
        End();
        // Should End come back, this keeps the starting -1 from being read below as a refusal.
        return;
    }
    if (result != 0) {
        Refuse(kPasswordRulesText);
        return;
    }
    WriteAudit(session_, auditCode, QStringLiteral("Modified ") + userId);
    MsgBox(QStringLiteral("Password Successfully Changed."), vbOKOnly, windowTitle());
    CloseDialog();
}

} // namespace qb
