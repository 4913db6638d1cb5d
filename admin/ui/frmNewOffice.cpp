/*
 * Asks for the name and branch sequence of a new office and adds it under an account code that is
 * proposed, not typed. Opening starts one operation for the proposal; OK starts a second one that
 * adds the office from copies of the three fields. Both go through work_, which is handed the
 * controls to hold meanwhile. The dialog closes as accepted only after an add that Show lets
 * through.
 */
#include "qb/frmNewOffice.h"

#include "qb/DbCalls.h"
#include "qb/DialogLayout.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/OfficeOperations.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QLineEdit>
#include <QPushButton>

namespace qb {

frmNewOffice::frmNewOffice(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmNewOffice"));
    setWindowTitle(QStringLiteral("New Office"));

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    HoldAtMost(txtName, 40);
    txtAccount = new QLineEdit(this);
    txtAccount->setObjectName(QStringLiteral("txtAccount"));
    // The code comes from ProposeOfficeCode alone; if that does not end as done, the field keeps
    // its empty text.
    txtAccount->setReadOnly(true);
    txtBrSeq = new QLineEdit(this);
    txtBrSeq->setObjectName(QStringLiteral("txtBrSeq"));
    HoldAtMost(txtBrSeq, 4);
    const DialogButtons buttons =
        LayOutDialog(this, {{QStringLiteral("Name:"), txtName},
                            {QStringLiteral("Account Code:"), txtAccount},
                            {QStringLiteral("Branch Sequence:"), txtBrSeq}});
    cmdOK = buttons.cmdOK;
    cmdCancel = buttons.cmdCancel;

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    Form_Load();
}

void frmNewOffice::Form_Load() {
    // OK waits for the proposal: without it OK would ask for every field.
    work_->start(
        {cmdOK}, [access = Access::Of(session_)] { return ProposeOfficeCode(access); },
        [this](const Outcome<QString>& code) {
            if (code.isDone())
                txtAccount->setText(code.value());
        });
}

// QDialog sends Esc and the close box here too, so testing the button covers every way of
// cancelling.
void frmNewOffice::reject() {
    if (cmdCancel->isEnabled()) // held while the office is being added
        QDialog::reject();
}

void frmNewOffice::cmdOK_Click() {
    const QString code = txtAccount->text();
    const QString name = txtName->text();
    const QString brSeq = txtBrSeq->text();
    // Cancel must stay in this list, since reject() reads its enabled state as the sign of a
    // running add.
    work_->start(
        {cmdOK, cmdCancel, txtName, txtBrSeq},
        [access = Access::Of(session_), code, name, brSeq] {
            return AddNewOffice(access, code, name, brSeq);
        },
        [this](const Outcome<>& added) {
            // The audit record's failure: the office stays added.
            if (Show(added))
                return;
            // session_ is not updated here, so its office list lacks the new office.
            MsgBox(QStringLiteral("Office added.  You will need to log off and on to pick it up "
                                  "in the program."),
                   vbOKOnly, QStringLiteral("OK"));
            accept();
        });
}

} // namespace qb
