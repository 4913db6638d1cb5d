// The save of the administrators window: checks and the question on the
// GUI thread, then one operation writes the administrator's row, his
// offices and his privileges. Each step goes on only when the one before it
// was written.
#include "qb/frmAdminUser.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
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

// Selected entries only, in list order: with the first and third of "A", "B", "C" selected and "|"
// as separator the result is "A|C", and with none selected it is an empty text.
QString selectedTexts(const QListWidget* list, const QString& separator) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            texts.append(list->item(i)->text());
    return texts.join(separator);
}

// The grant's refusal, else that the privileges are saved.
void ShowGranted(const AdminSaved& saved) {
    // A save without a grant result, or with one GrantRefusal has no objection to, goes on to the
    // box below.
    if (saved.grant)
        if (const auto refusal = GrantRefusal(saved.grant->end))
            return ShowRefusal(*refusal);
    MsgBox(QStringLiteral("Admin Privileges Saved"), vbInformation);
}

} // namespace

// Nothing is written until every check and question has passed. The code after the check reads
// *type without testing it, so CheckSave has to refuse a type that is not chosen.
void frmAdminUser::cmdSave_Click() {
    const QString login = Trim(txtUser->text());
    const std::optional<int16_t> type = ChosenType();
    if (const auto refusal = admins::CheckSave(login, type, lstOriginalOffices->count() > 0)) {
        ShowRefusal(*refusal);
        if (refusal->field == admins::TypeField)
            cmbUserType->setFocus();
        return;
    }
    if (*type == admins::WebSite) {
        // The caution is asked only when the loaded type was another one. Answering no leaves
        // before any list is touched; answering yes records the new type, so saving again does not
        // ask again.
        if (iLoadedUserType != admins::WebSite) {
            if (MsgBox(admins::kWebSiteCaution, vbYesNo, QStringLiteral("Caution")) != vbYes)
                return;
            iLoadedUserType = admins::WebSite;
        }
        lstOriginalOffices->clear();
        lstPrivilege->clearSelection();
        // Raised so that the emptied list is sent as an empty set of codes; otherwise officeCodes
        // would stay unset and the save would carry no word about the offices.
        blOfficesChanged = true;
        EnableRemoveOffice();
    }

    AdminSave save;
    save.admin.login = login;
    save.admin.name = txtName->text();
    save.admin.privilege = iAdminPrivilege;
    save.admin.isFirm = flag(chkFirm);
    save.admin.type = *type;
    save.admin.frontEnds = selectedTexts(lstFrontEnds, QStringLiteral("|"));
    save.admin.billable = flag(chkBillable);
    // Without a configured initial password each administrator gets one of
    // his own, told once and kept nowhere in clear.
    save.configuredPassword = ReadUserSetting(QStringLiteral("InitialAdminPassword"), QString());
    if (blOfficesChanged)
        save.officeCodes = AssignedCodes();
    save.privileges = SelectedPrivileges();
    // Both lambdas hold their own copy of the save, so the result is matched with what was sent
    // and not with what the fields show by then.
    work_->start(
        AdminControls(), [access = Access::Of(session_), save] { return SaveAdmin(access, save); },
        [this, save](const Outcome<AdminSaved>& saved) {
            EnableRemoveOffice();
            TakeSave(save, saved);
        });
}

// The order of this list matters. blOfficesChanged is lowered after the stop at the offices part,
// and only for a save that carried codes: lowered too early, it would make the next save leave the
// offices out. The lambdas capture by reference, so they must run before this method returns.
void frmAdminUser::TakeSave(const AdminSave& save, const Outcome<AdminSaved>& saved) {
    Show(saved,
         {[&] { sLoadedAdmin = save.admin.login; }, AdminPart::Audit,
          [&](const AdminSaved& value) { TakeSaved(save, value); }, StopAt(AdminPart::Offices),
          [&] {
              if (save.officeCodes)
                  blOfficesChanged = false;
          },
          AdminPart::Grant, [](const AdminSaved& value) { ShowGranted(value); }});
}

void frmAdminUser::TakeSaved(const AdminSave& save, const AdminSaved& saved) {
    if (saved.added)
        RememberNewAdmin(save.admin);
    // An empty password means that none was made for this administrator, and no box appears.
    if (!saved.oneTimePassword.isEmpty())
        MsgBox(admins::OneTimePasswordText(save.admin.login, saved.oneTimePassword),
               vbOKOnly | vbInformation, admins::kOneTimePasswordTitle);
}

void frmAdminUser::RememberNewAdmin(const admins::AdminRecord& admin) {
    // Taken by reference, so that a known login is overwritten in place instead of being listed
    // twice.
    for (AdminUser& known : colAdmins) {
        if (admins::SameId(known.user, admin.login)) {
            // Deleted elsewhere and added again: one entry.
            known = {admin.login, admin.type, admin.name};
            return;
        }
    }
    colAdmins.append({admin.login, admin.type, admin.name});
    // The tree shows one type at a time, so the new login gets a row only when its type is the one
    // chosen in cmbLoadType. The tree owns the row.
    if (admin.type == static_cast<int16_t>(cmbLoadType->currentData().toInt()))
        new QTreeWidgetItem(lstAdmins, {admin.login});
}

} // namespace qb
