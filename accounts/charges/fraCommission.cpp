/*
 * Lays out the commission section of the user editor, with type, clearing firm, account details,
 * discount end and reason in one form. The constructor registers a saver with the editor under the
 * section's name, which lets the editor save the section without knowing its class. RunLoaders
 * passes the editor's current user to the loader and sets the copy button by its answer.
 */
#include "qb/fraCommission.h"

#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

fraCommission::fraCommission(frmUserMgmt& editor) : EditorSection(editor, 2) {
    cmbCommType = named<QComboBox>("cmbCommType");
    cboClearFirm = named<QComboBox>("cboClearFirm");
    txtAccount = named<QLineEdit>("txtAccount");
    txtOldRep = named<QLineEdit>("txtOldRep");
    txtOfficeCode = named<QLineEdit>("txtOfficeCode");
    txtReason = named<QLineEdit>("txtReason");
    txtFdid = named<QLineEdit>("txtFdid");
    dtpDiscount = named<QDateEdit>("dtpDiscount");
    cmdCommission_CopyTo = named<QPushButton>("cmdCommission_CopyTo");
    cmdCommission_CopyTo->setText(QStringLiteral("Copy To"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Type:"), cmbCommType);
    form->addRow(QStringLiteral("Clearing Firm:"), cboClearFirm);
    form->addRow(QStringLiteral("Account:"), txtAccount);
    form->addRow(QStringLiteral("Old Rep:"), txtOldRep);
    form->addRow(QStringLiteral("Office Code:"), txtOfficeCode);
    form->addRow(QStringLiteral("FDID:"), txtFdid);
    form->addRow(QStringLiteral("Discount End:"), dtpDiscount);
    form->addRow(QStringLiteral("Reason:"), txtReason);
    form->addRow(cmdCommission_CopyTo);
    // The saver holds a plain pointer to this section, so the editor must not call it after the
    // section is gone.
    editor.RegisterSaver(QStringLiteral("fraCommission"), [this] { return SaveCommissions(); });
}

void fraCommission::RunLoaders() {
    // The user is read from the editor at each load, so a change of msUser takes effect only when
    // the loaders run again.
    cmdCommission_CopyTo->setEnabled(LoadCommissions(editor().msUser));
}

void fraCommission::LoadCommTypes() {}

bool fraCommission::LoadCommissions(const QString&) {
    return false;
}

bool fraCommission::SaveCommissions() {
    // Writes nothing yet; once it saves, it clears the section's marks
    // (editor().ResetFrameTags(this)) before it answers true.
    return true;
}

} // namespace qb
