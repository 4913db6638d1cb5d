/*
 * Builds the account section, frame 1, from three combo boxes in a form layout, giving each an
 * object name by which the window's control() can find it.
 */
#include "qb/fraAccount.h"

#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QFormLayout>

namespace qb {

fraAccount::fraAccount(frmUserMgmt& editor) : EditorSection(editor, 1) {
    cmbOffice = new QComboBox(this);
    cmbOffice->setObjectName(QStringLiteral("cmbOffice"));
    txtFirm = new QComboBox(this);
    txtFirm->setObjectName(QStringLiteral("txtFirm"));
    txtUserType = new QComboBox(this);
    txtUserType->setObjectName(QStringLiteral("txtUserType"));
    // Free text can be typed here, unlike in the two lists above.
    txtUserType->setEditable(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Office:"), cmbOffice);
    form->addRow(QStringLiteral("Firm"), txtFirm);
    form->addRow(QStringLiteral("Account Type:"), txtUserType);
}

void fraAccount::RunLoaders() {
    // LoadUserInfo comes with the account fields.
}

} // namespace qb
