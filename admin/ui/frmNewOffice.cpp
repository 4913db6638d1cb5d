#include "qb/frmNewOffice.h"

#include "qb/AdminCalls.h"
#include "qb/AdminRules.h"
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/DialogLayout.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

#include <QLineEdit>
#include <QPushButton>

namespace qb {

frmNewOffice::frmNewOffice(Session& session, QWidget* parent) : QDialog(parent), session_(session) {
    setObjectName(QStringLiteral("frmNewOffice"));
    setWindowTitle(QStringLiteral("New Office"));

    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    HoldAtMost(txtName, 40);
    txtAccount = new QLineEdit(this);
    txtAccount->setObjectName(QStringLiteral("txtAccount"));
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
    try {
        txtAccount->setText(ProposedNewOfficeCode(session_.cnCurrent));
    } catch (const std::exception&) {
        // No proposal: OK then asks for every field.
    }
}

void frmNewOffice::cmdOK_Click() {
    const QString code = txtAccount->text();
    const QString name = txtName->text();
    const QString brSeq = txtBrSeq->text();
    if (Trim(brSeq).isEmpty() || Trim(code).isEmpty() || Trim(name).isEmpty()) {
        MsgBox(QStringLiteral("Please fill in all fields to add a new office"), vbOKOnly,
               QStringLiteral("New Office"));
        return;
    }
    const bool added = WriteInTransaction(
        session_.cnCurrent, [&] { AddOffice(session_.cnCurrent, code, name, brSeq); });
    if (!added)
        return;
    WriteAudit(session_, AuditOfficeAdd, admins::OfficeAuditDetails(code, name, brSeq));
    MsgBox(QStringLiteral(
               "Office added.  You will need to log off and on to pick it up in the program."),
           vbOKOnly, QStringLiteral("OK"));
    accept();
}

} // namespace qb
