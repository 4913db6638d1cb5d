// The office and privilege panel of the administrators window: the pool of
// offices by firm, the assigned offices, the pre-selections from a funding
// account or another administrator, and the two steps of Save that write them.
#include "qb/frmAdminUser.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace qb {

namespace {

constexpr int kCodeRole = Qt::UserRole;
const QString kLoadAccountData = QStringLiteral("Load Account Data");

// The assigned list sorts its offices by name, letter case ignored.
class OfficeItem : public QListWidgetItem {
public:
    OfficeItem(const QString& name, const QString& code) : QListWidgetItem(name) {
        setData(kCodeRole, code);
    }
    bool operator<(const QListWidgetItem& other) const override {
        const int folded = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : text() < other.text();
    }
};

QString codeOf(const QListWidgetItem* item) {
    return item->data(kCodeRole).toString();
}

void addOffice(QListWidget* list, const QString& name, const QString& code) {
    list->addItem(new OfficeItem(name, code));
}

void enableLoad(QCheckBox* check, QLineEdit* box, QPushButton* load) {
    box->setEnabled(check->isChecked());
    load->setEnabled(check->isChecked());
    if (check->isChecked())
        box->setFocus();
    else
        box->clear();
}

} // namespace

bool frmAdminUser::AssignedHasCode(const QString& code) const {
    for (int i = 0; i < lstOriginalOffices->count(); ++i)
        if (admins::SameId(codeOf(lstOriginalOffices->item(i)), code))
            return true;
    return false;
}

void frmAdminUser::SelectPoolEntries(
    const std::function<bool(const QString&, const QString&)>& match) {
    for (int i = 0; i < lstOffices->count(); ++i) {
        QListWidgetItem* entry = lstOffices->item(i);
        if (match(entry->text(), codeOf(entry)))
            entry->setSelected(true);
    }
}

void frmAdminUser::EnableRemoveOffice() {
    cmdRemoveOffice->setEnabled(lstOriginalOffices->count() > 0);
}

void frmAdminUser::cmbFirm_Click() {
    lstOffices->clear();
    LoadOfficesByFirm(cmbFirm->currentText());
}

void frmAdminUser::LoadOfficesByFirm(const QString& firm) {
    if (firm.compare(QStringLiteral("Select Firm"), Qt::CaseInsensitive) == 0 ||
        Trim(txtUser->text()).isEmpty())
        return;
    try {
        const std::optional<QString> oneFirm =
            firm == QLatin1String("All Firms") ? std::nullopt : std::optional(Trim(firm));
        for (const OfficeRecord& office : OfficesOfFirm(session_.cnBackup, oneFirm))
            if (!AssignedHasCode(office.AccountCode))
                addOffice(lstOffices, office.Name, office.AccountCode);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnBackup);
    }
}

void frmAdminUser::MoveOffices(QListWidget* source, QListWidget* target) {
    for (int i = source->count() - 1; i >= 0; --i) {
        if (!source->item(i)->isSelected())
            continue;
        std::unique_ptr<QListWidgetItem> moved(source->takeItem(i));
        addOffice(target, moved->text(), codeOf(moved.get()));
    }
}

void frmAdminUser::cmdAddOffice_Click() {
    MoveOffices(lstOffices, lstOriginalOffices);
    blOfficesChanged = true;
    EnableRemoveOffice();
}

void frmAdminUser::cmdRemoveOffice_Click() {
    for (int i = lstOriginalOffices->count() - 1; i >= 0; --i)
        if (lstOriginalOffices->item(i)->isSelected())
            delete lstOriginalOffices->takeItem(i);
    EnableRemoveOffice();
    lstOffices->clear();
    LoadOfficesByFirm(Trim(cmbFirm->currentText()));
    blOfficesChanged = true;
}

void frmAdminUser::LoadAssignedOffices(const QString& login) {
    lstOriginalOffices->clear();
    for (const OfficeRecord& office : AdministratorOffices(session_.cnCurrent, login)) {
        addOffice(lstOriginalOffices, office.Name, office.AccountCode);
        SelectPoolEntries([&office](const QString&, const QString& code) {
            return admins::SameId(code, office.AccountCode);
        });
    }
}

void frmAdminUser::LoadAvailableOffices(const QString& login) {
    const QList<OfficeRecord> offices = AdministratorOffices(session_.cnCurrent, login);
    if (offices.isEmpty())
        return;
    lstOffices->clear();
    for (const OfficeRecord& office : offices)
        if (!AssignedHasCode(office.AccountCode))
            addOffice(lstOffices, office.Name, office.AccountCode);
}

void frmAdminUser::LoadAdminOffices(const QString& login) {
    for (const OfficeRecord& office : AdministratorOffices(session_.cnCurrent, login)) {
        const bool mine =
            std::any_of(session_.aOffices.cbegin(), session_.aOffices.cend(), [&](const auto& own) {
                return !own.AccountCode.isEmpty() &&
                       admins::SameId(own.AccountCode, office.AccountCode);
            });
        if (mine)
            SelectPoolEntries([&office](const QString&, const QString& code) {
                return admins::SameId(code, office.AccountCode);
            });
    }
}

void frmAdminUser::ShowAdminPrivileges(const QString& login) {
    mAdminPerms->RetrieveUserPrivileges(login);
    for (int i = 0; i < lstPrivilege->count(); ++i)
        lstPrivilege->item(i)->setSelected(
            mAdminPerms->isPrivileged(lstPrivilege->item(i)->text()));
}

void frmAdminUser::chkFundingAccount_Click() {
    enableLoad(chkFundingAccount, txtFundingAccount, cmdLoadFundingAccountOffices);
}

void frmAdminUser::chkCopyAccountData_Click() {
    enableLoad(chkCopyAccountData, txtSourceAccount, cmdLoadAccountData);
}

void frmAdminUser::cmdLoadFundingAccountOffices_Click() {
    const QString fundingAccount = Trim(txtFundingAccount->text());
    if (fundingAccount.isEmpty())
        return;
    lstOffices->clearSelection();
    try {
        for (const QString& name : FundingAccountOfficeNames(session_.cnCurrent, fundingAccount)) {
            const bool mine = std::any_of(
                session_.aOffices.cbegin(), session_.aOffices.cend(),
                [&](const auto& own) { return !own.Name.isEmpty() && own.Name == name; });
            if (mine)
                SelectPoolEntries(
                    [&name](const QString& entry, const QString&) { return entry == name; });
        }
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
    }
}

void frmAdminUser::cmdLoadAccountData_Click() {
    const QString source = Trim(txtSourceAccount->text());
    if (source.isEmpty()) {
        MsgBox(QStringLiteral("A source account was not specified"), vbOKOnly, kLoadAccountData);
        return;
    }
    try {
        const std::optional<bool> isFirm = AdministratorIsFirm(session_.cnCurrent, source);
        if (!isFirm) {
            MsgBox(QStringLiteral("The specified account was not found in the database"), vbOKOnly,
                   kLoadAccountData);
            return;
        }
        chkFirm->setChecked(*isFirm);
        ShowAdminPrivileges(source);
        LoadAvailableOffices(source);
        LoadAdminOffices(source);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
    }
}

bool frmAdminUser::SaveAdminOffices(const QString& login) {
    QStringList codes;
    for (int i = 0; i < lstOriginalOffices->count(); ++i)
        codes.append(codeOf(lstOriginalOffices->item(i)));
    const QString codeList = admins::OfficeCodeList(codes);
    const bool saved = WriteInTransaction(session_.cnCurrent, [&] {
        ReplaceAdministratorOffices(session_.cnCurrent, login, codeList);
    });
    if (saved)
        blOfficesChanged = false;
    return saved;
}

bool frmAdminUser::SaveAdminPrivileges(const QString& login) {
    for (int i = 0; i < lstPrivilege->count(); ++i)
        if (lstPrivilege->item(i)->isSelected())
            mAdminPerms->grantUserPrivilege(lstPrivilege->item(i)->text(), login);
    return mAdminPerms->grantUserPrivileges(login);
}

} // namespace qb
