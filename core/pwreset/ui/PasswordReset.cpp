/*
 * Runs the password reset dialog around RunPasswordReset: the derived dialog fills a request in
 * cmdOK_Click and passes it to StartReset, which adds the password and title and hands the
 * operation and its result handler to work_. The handler shows the outcome, then keeps the dialog
 * open for a refused password, ends the program on a failed reset, or closes. Closing empties both
 * password boxes.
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
#include "qb/WindowWork.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

std::optional<QString> OpenerBoxText(const QString& formName, const QString& boxName) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != formName)
            continue;
        // The search goes on past a window of that name lacking the box.
        if (auto* box = window->findChild<QLineEdit*>(boxName))
            return box->text();
    }
    return std::nullopt;
}

// An unset property on a window that is found gives an invalid QVariant inside the optional;
// nullopt means only that no window has the name.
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
      session_(session), work_(new WindowWork(this)) {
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

void PasswordResetDialog::reject() {
    CloseDialog();
}

void PasswordResetDialog::CloseDialog() {
    txtPassword->clear();
    txtConfirm->clear();
    txtPassword->setFocus();
    // Hides the dialog without calling reject, which would lead back here.
    done(QDialog::Rejected);
}

void PasswordResetDialog::Refuse(const QString& text) {
    MsgBox(text, vbOKOnly, windowTitle());
    SelectPassword();
}

void PasswordResetDialog::SelectPassword() {
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void PasswordResetDialog::StartReset(PasswordResetRequest request) {
    // Password and title are read from the widgets now, because the operation below captures the
    // request by value and no pointer to the dialog. Values the derived dialog put into these two
    // fields are overwritten.
    request.password = txtPassword->text();
    request.title = windowTitle();
    work_->start(
        {cmdOK, cmdExit, txtPassword, txtConfirm},
        [access = Access::Of(session_), request] { return RunPasswordReset(access, request); },
        [this](const Outcome<PasswordResetRun>& run) {
            if (ShowIfNotDone(run)) {
                if (run.isFailed()) {
                    txtPassword->clear();
                    txtConfirm->clear();
                    End();
                } else if (run.isRefused() && run.refusal().field == ResetField::Password) {
                    // Reached for differing or rule-breaking passwords; a refusal without that
                    // field, such as a missing right, closes the dialog.
                    SelectPassword();
                } else {
                    CloseDialog();
                }
                return;
            }
            TakeResetRun(run.value(), run.failedParts());
        });
}

// Takes a run that came to its end, perhaps with failed parts. Those are shown first, so a failed
// audit is reported before the success box.
void PasswordResetDialog::TakeResetRun(const PasswordResetRun& run,
                                       const PartFailures<ResetPart>& failed) {
    ShowFailures(failed);
    switch (run.end) {
    case PasswordResetEnd::NotSelected:
        // The failed look-up has just been passed to ShowFailures; there is nothing to add.
        break;
    case PasswordResetEnd::NoRight:
        ShowRefusal(NoRightRefusal(session_.sAdminUser, windowTitle()));
        break;
    case PasswordResetEnd::Changed:
        MsgBox(QStringLiteral("Password Successfully Changed."), vbOKOnly, windowTitle());
        break;
    }
    CloseDialog();
}

} // namespace qb
