/*
 * Lets the administrator replace his own password and then leads on to the main window or ends the
 * program. OK compares the two boxes, hands the change to work_, and the answer comes back through
 * TakeChangeResult. session_.bLoginAccepted decides every way out: when it is set the main window
 * opens, otherwise leaving the dialog ends the program. bEnding records that End was already
 * called from here, so that closing does not call it again.
 */
#include "qb/frmChangePassword.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/LoginCheck.h"
#include "qb/LoginParts.h"
#include "qb/LoginRules.h"
#include "qb/ProgramEnd.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/WindowWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

frmChangePassword::frmChangePassword(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmChangePassword"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Brisvane Professional Administrator"));
    setWindowIcon(QApplication::windowIcon());

    lblPasswordExpired = new QLabel(QStringLiteral("Password Expired!"), this);
    lblPasswordExpired->setObjectName(QStringLiteral("lblPasswordExpired"));
    QFont bold = lblPasswordExpired->font();
    bold.setBold(true);
    lblPasswordExpired->setFont(bold);
    lblChangePassword = new QLabel(QStringLiteral("Please create a new password:"), this);
    lblChangePassword->setObjectName(QStringLiteral("lblChangePassword"));

    const login::PasswordControls controls =
        login::LayOutPasswordDialog(this, {lblPasswordExpired, lblChangePassword});
    txtPassword = controls.txtPassword;
    txtConfirm = controls.txtConfirm;
    cmdOK = controls.cmdOK;
    cmdExit = controls.cmdExit;

    connect(cmdOK, &QPushButton::clicked, this, &frmChangePassword::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmChangePassword::cmdExit_Click);
}

frmChangePassword::~frmChangePassword() = default;

// Serves both refusals, the local check and a non-zero result. The dialog stays open with the
// rejected password selected, so typing replaces it; the confirmation keeps its text.
void frmChangePassword::RefusePassword(const QString& title) {
    MsgBox(kForcedChangeText, vbOKOnly, title);
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmChangePassword::cmdOK_Click() {
    // Testing one box for emptiness is enough, since the first half has already found both equal.
    // "Abc" with "abc" is refused, and so are two empty boxes.
    if (txtConfirm->text() != txtPassword->text() || txtPassword->text().isEmpty()) {
        RefusePassword(QStringLiteral("Login"));
        return;
    }
    // Access and password are copied into the work before it starts, so the change itself never
    // reads the session or the text boxes.
    work_->start(
        {cmdOK, cmdExit, txtPassword, txtConfirm},
        [access = Access::Of(session_), password = txtPassword->text()] {
            return login::ChangeOwnPassword(access, password);
        },
        [this](const Outcome<int32_t>& changed) {
            // value() is read only once the change is done. A failed change ends the program,
            // while any other unfinished outcome leaves the dialog open for another try.
            if (ShowIfNotDone(changed)) {
                if (changed.isFailed()) {
                    bEnding = true;
                    End();
                }
                return;
            }
            TakeChangeResult(changed.value());
        });
}

void frmChangePassword::TakeChangeResult(int32_t result) {
    if (result != 0) {
        RefusePassword(QStringLiteral("Password Change"));
        return;
    }
    MsgBox(QStringLiteral("Password Successfully Changed."), vbOKOnly,
           QStringLiteral("Password Change"));
    // Must be set before close(): after a forced change the flag is still false, and closeEvent
    // would end the program instead of going on.
    session_.bLoginAccepted = true;
    login::ShowMainWindow(session_);
    close();
}

void frmChangePassword::cmdExit_Click() {
    if (!session_.bLoginAccepted) {
        bEnding = true;
        End();
        return;
    }
    login::ShowMainWindow(session_);
    close();
}

// The base reject() is not called, so Escape takes the same two ways out as the button.
void frmChangePassword::reject() {
    cmdExit_Click();
}

// With the login accepted, the main window follows. Without it the program ends, unless bEnding
// shows that End has already been called.
void frmChangePassword::closeEvent(QCloseEvent* event) {
    event->accept(); // QDialog's own handling would run Cancel
    if (session_.bLoginAccepted)
        login::ShowMainWindow(session_); // nothing more when it is shown already
    else if (!bEnding)
        End(); // a forced change closed unfinished: no other window is open
}

} // namespace qb
