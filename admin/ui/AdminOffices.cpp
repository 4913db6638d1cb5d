// The office and privilege panel of the administrators window: the pool of
// offices by firm, the assigned offices, the pre-selections from a funding
// account or another administrator, and the two steps of Save that write them.
#include "qb/frmAdminUser.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace qb {

namespace {

// The account code travels under this role with each entry, because the visible text is just the
// office's name; codeOf reads what OfficeItem stores here.
constexpr int kCodeRole = Qt::UserRole;

// The assigned list sorts its offices by name, letter case ignored.
class OfficeItem : public QListWidgetItem {
public:
    OfficeItem(const QString& name, const QString& code) : QListWidgetItem(name) {
        setData(kCodeRole, code);
    }
    // Names that differ only in case are ordered by an exact comparison, so the order does not
    // depend on how they were added: "ALPHA" comes before "Alpha", and only identical names tie.
    bool operator<(const QListWidgetItem& other) const override {
        const int folded = QString::compare(text(), other.text(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : text() < other.text();
    }
};

QString codeOf(const QListWidgetItem* item) {
    return item->data(kCodeRole).toString();
}

// The list owns the new entry and deletes it when it is cleared.
void addOffice(QListWidget* list, const QString& name, const QString& code) {
    list->addItem(new OfficeItem(name, code));
}

// Unticking the box also erases the account typed beside it, so ticking it again starts from an
// empty field.
void enableLoad(QCheckBox* check, QLineEdit* box, QPushButton* load) {
    box->setEnabled(check->isChecked());
    load->setEnabled(check->isChecked());
    if (check->isChecked())
        box->setFocus();
    else
        box->clear();
}

} // namespace

// Keeps an office from standing in both lists: whatever fills the pool asks this first, so the
// assigned list has to be up to date before the pool is filled.
bool frmAdminUser::AssignedHasCode(const QString& code) const {
    for (int i = 0; i < lstOriginalOffices->count(); ++i)
        if (admins::SameId(codeOf(lstOriginalOffices->item(i)), code))
            return true;
    return false;
}

// Only adds to the selection and never takes an entry out of it. A caller that wants a fresh
// selection clears the old one first.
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

// The pool is emptied before the load is asked for, so it stays empty when PoolFirm gives nothing
// to load or the read fails.
void frmAdminUser::cmbFirm_Click() {
    lstOffices->clear();
    LoadOfficesByFirm(cmbFirm->currentText());
}

// The two levels of optional mean different things. An empty outer one means that nothing is to be
// loaded: no firm is chosen or no user is entered. A filled outer one around an empty inner one
// stands for "All Firms", and " ABC " gives "ABC". Testing the result as a bool therefore tests
// the outer level only.
std::optional<std::optional<QString>> frmAdminUser::PoolFirm(const QString& firm) const {
    if (firm.compare(QStringLiteral("Select Firm"), Qt::CaseInsensitive) == 0 ||
        Trim(txtUser->text()).isEmpty())
        return std::nullopt;
    return firm == QLatin1String("All Firms") ? std::optional<QString>()
                                              : std::optional(Trim(firm));
}

void frmAdminUser::LoadOfficesByFirm(const QString& firm) {
    const std::optional<std::optional<QString>> pool = PoolFirm(firm);
    if (!pool)
        return;
    // The offices moved meanwhile would be offered again.
    work_->startNamed(
        QStringLiteral("pool"), {cmdAddOffice, cmdRemoveOffice, cmdSelectAllOffices},
        [access = Access::Of(session_), firm = *pool] { return ReadFirmOffices(access, firm); },
        [this](const Outcome<QList<OfficeRecord>>& offices) {
            // Done before the outcome is looked at, so that after a failed load too the Remove
            // button follows whether any office is assigned.
            EnableRemoveOffice();
            if (ShowIfNotDone(offices))
                return;
            FillPool(offices.value());
        });
}

// Appends without clearing, so the callers empty the pool beforehand. The assigned list is
// consulted when the offices arrive, not when they were asked for.
void frmAdminUser::FillPool(const QList<OfficeRecord>& offices) {
    for (const OfficeRecord& office : offices)
        if (!AssignedHasCode(office.AccountCode))
            addOffice(lstOffices, office.Name, office.AccountCode);
}

// Walks from the last row up because taking a row shifts those below it. With rows 1 and 2
// selected, a downward walk would take row 1, find the old row 2 in its place and step past it.
void frmAdminUser::MoveOffices(QListWidget* source, QListWidget* target) {
    for (int i = source->count() - 1; i >= 0; --i) {
        if (!source->item(i)->isSelected())
            continue;
        // takeItem hands over ownership. The target gets a new entry made from the name and code,
        // and the old one is deleted at the end of each pass.
        std::unique_ptr<QListWidgetItem> moved(source->takeItem(i));
        addOffice(target, moved->text(), codeOf(moved.get()));
    }
}

void frmAdminUser::cmdAddOffice_Click() {
    MoveOffices(lstOffices, lstOriginalOffices);
    // This flag makes the next save send the assigned codes; without it the save leaves them out.
    blOfficesChanged = true;
    EnableRemoveOffice();
}

// Removed entries are deleted rather than moved back, since they may belong to another firm than
// the one shown. The pool is read again for the current firm instead, and it comes after the
// removal so that AssignedHasCode no longer holds those offices back.
void frmAdminUser::cmdRemoveOffice_Click() {
    for (int i = lstOriginalOffices->count() - 1; i >= 0; --i)
        if (lstOriginalOffices->item(i)->isSelected())
            delete lstOriginalOffices->takeItem(i);
    EnableRemoveOffice();
    lstOffices->clear();
    LoadOfficesByFirm(Trim(cmbFirm->currentText()));
    blOfficesChanged = true;
}

// Replaces the assigned list and also marks the same offices where the pool still shows them. It
// leaves blOfficesChanged alone, as what is filled in here is not an edit.
void frmAdminUser::LoadAssignedOffices(const QList<OfficeRecord>& offices) {
    lstOriginalOffices->clear();
    for (const OfficeRecord& office : offices) {
        addOffice(lstOriginalOffices, office.Name, office.AccountCode);
        SelectPoolEntries([&office](const QString&, const QString& code) {
            return admins::SameId(code, office.AccountCode);
        });
    }
}

// An empty list leaves the pool as it stands; otherwise the pool is replaced, less the offices
// already assigned.
void frmAdminUser::LoadAvailableOffices(const QList<OfficeRecord>& offices) {
    if (offices.isEmpty())
        return;
    lstOffices->clear();
    for (const OfficeRecord& office : offices)
        if (!AssignedHasCode(office.AccountCode))
            addOffice(lstOffices, office.Name, office.AccountCode);
}

// Selects in the pool only those of the given offices that the session's own list, aOffices, holds
// too. Own entries without a code are passed over, so that two empty codes cannot count as a
// match.
void frmAdminUser::LoadAdminOffices(const QList<OfficeRecord>& offices) {
    for (const OfficeRecord& office : offices) {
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

// Sets every entry one way or the other, so earlier selections that are not among the privileges
// are dropped.
void frmAdminUser::ShowAdminPrivileges(const QStringList& privileges) {
    for (int i = 0; i < lstPrivilege->count(); ++i)
        lstPrivilege->item(i)->setSelected(
            privileges.contains(lstPrivilege->item(i)->text(), Qt::CaseInsensitive));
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
    // SelectPoolEntries only adds, so the marks of an earlier account have to go first.
    lstOffices->clearSelection();
    work_->start(
        {cmdLoadFundingAccountOffices, cmdAddOffice, cmdRemoveOffice},
        [access = Access::Of(session_), fundingAccount] {
            return ReadFundingAccountOffices(access, fundingAccount);
        },
        [this](const Outcome<QStringList>& names) {
            EnableRemoveOffice();
            if (ShowIfNotDone(names))
                return;
            // The funding account's offices come as names, not codes, so they are matched by exact
            // name, letter case included, first against the session's own offices and then against
            // the pool.
            for (const QString& name : names.value()) {
                const bool mine = std::any_of(
                    session_.aOffices.cbegin(), session_.aOffices.cend(),
                    [&](const auto& own) { return !own.Name.isEmpty() && own.Name == name; });
                if (mine)
                    SelectPoolEntries(
                        [&name](const QString& entry, const QString&) { return entry == name; });
            }
        });
}

void frmAdminUser::cmdLoadAccountData_Click() {
    const QString source = Trim(txtSourceAccount->text());
    work_->start(
        AdminControls(),
        [access = Access::Of(session_), source] { return ReadSourceAdmin(access, source); },
        [this](const Outcome<SourceAdmin>& read) {
            EnableRemoveOffice();
            Show(read, {[this](const SourceAdmin& source) { TakeSourceAdmin(source); },
                        EveryFailedPart()});
        });
}

// Privileges and offices are each optional. One that is absent leaves its list as it is instead of
// emptying it.
void frmAdminUser::TakeSourceAdmin(const SourceAdmin& source) {
    chkFirm->setChecked(source.isFirm);
    if (source.privileges)
        ShowAdminPrivileges(*source.privileges);
    if (source.offices) {
        // The pool is replaced before anything is selected in it; the other way round, the new
        // selections would be cleared with the old entries.
        LoadAvailableOffices(*source.offices);
        LoadAdminOffices(*source.offices);
    }
}

// Gives the codes behind the entries, in the order of the list, whether they are selected or not.
QStringList frmAdminUser::AssignedCodes() const {
    QStringList codes;
    for (int i = 0; i < lstOriginalOffices->count(); ++i)
        codes.append(codeOf(lstOriginalOffices->item(i)));
    return codes;
}

QStringList frmAdminUser::SelectedPrivileges() const {
    QStringList privileges;
    for (int i = 0; i < lstPrivilege->count(); ++i)
        if (lstPrivilege->item(i)->isSelected())
            privileges.append(lstPrivilege->item(i)->text());
    return privileges;
}

} // namespace qb
