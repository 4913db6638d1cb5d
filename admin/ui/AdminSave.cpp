// The save of the administrators window: checks, the administrator's row,
// then his offices and his privileges. Each step goes on only when the one
// before it was written.
#include "qb/frmAdminUser.h"

#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/LoginCalls.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/cRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace qb {

namespace {

QString flag(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

QString selectedTexts(const QListWidget* list, const QString& separator) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return texts.join(separator);
}

} // namespace

void frmAdminUser::cmdSave_Click() {
    const QString login = Trim(txtUser->text());
    const std::optional<int16_t> type = ChosenType();
    if (const auto refusal = admins::CheckSave(login, type, lstOriginalOffices->count() > 0)) {
        MsgBox(refusal->text, vbOKOnly, refusal->title);
        if (refusal->focusType)
            cmbUserType->setFocus();
        return;
    }
    if (*type == admins::WebSite) {
        if (iLoadedUserType != admins::WebSite) {
            if (MsgBox(admins::kWebSiteCaution, vbYesNo, QStringLiteral("Caution")) != vbYes)
                return;
            iLoadedUserType = admins::WebSite;
        }
        lstOriginalOffices->clear();
        lstPrivilege->clearSelection();
        blOfficesChanged = true;
        EnableRemoveOffice();
    }

    admins::AdminRecord admin;
    admin.login = login;
    admin.name = txtName->text();
    admin.privilege = iAdminPrivilege;
    admin.isFirm = flag(chkFirm);
    admin.type = *type;
    admin.frontEnds = selectedTexts(lstFrontEnds, QStringLiteral("|"));
    admin.billable = flag(chkBillable);

    const std::optional<bool> exists = AdminExists(login);
    if (!exists || !WriteAdministrator(*exists, admin))
        return;
    sLoadedAdmin = login;
    if (blOfficesChanged && !SaveAdminOffices(login))
        return;
    if (!SaveAdminPrivileges(login))
        return;
    MsgBox(QStringLiteral("Admin Privileges Saved"), vbInformation);
}

std::optional<bool> frmAdminUser::AdminExists(const QString& login) {
    try {
        return login::AdministratorExists(session_.cnCurrent, login);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
        return std::nullopt;
    }
}

bool frmAdminUser::WriteAdministrator(bool exists, const admins::AdminRecord& admin) {
    if (exists) {
        if (!WriteInTransaction(session_.cnCurrent,
                                [&] { UpdateAdministrator(session_.cnCurrent, admin); }))
            return false;
        WriteAudit(session_, AuditAdminModify, admins::ModifyAuditDetails(admin));
        return true;
    }
    // Without a configured initial password each administrator gets one of
    // his own, told once here and kept nowhere in clear.
    const QString configured = ReadUserSetting(QStringLiteral("InitialAdminPassword"), QString());
    const QString password = configured.isEmpty() ? admins::OneTimePassword() : configured;
    if (!WriteInTransaction(session_.cnCurrent,
                            [&] { InsertAdministrator(session_.cnCurrent, admin, password); }))
        return false;
    WriteAudit(session_, AuditAdminAdd, admins::AddAuditDetails(admin));
    RememberNewAdmin(admin);
    if (configured.isEmpty())
        MsgBox(admins::OneTimePasswordText(admin.login, password), vbOKOnly | vbInformation,
               admins::kOneTimePasswordTitle);
    return true;
}

void frmAdminUser::RememberNewAdmin(const admins::AdminRecord& admin) {
    for (AdminUser& known : colAdmins) {
        if (admins::SameId(known.user, admin.login)) {
            // Deleted elsewhere and added again: one entry.
            known = {admin.login, admin.type, admin.name};
            return;
        }
    }
    colAdmins.append({admin.login, admin.type, admin.name});
    if (admin.type == static_cast<int16_t>(cmbLoadType->currentData().toInt()))
        new QTreeWidgetItem(lstAdmins, {admin.login});
}

} // namespace qb
