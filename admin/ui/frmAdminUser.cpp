/*
 * Runs the window for administrator accounts: a searchable list, the details of one administrator,
 * and his privileges and offices. Form_Load reads the administrators into colAdmins, and the type
 * box and the name search list again from that copy without a new read. A click in the list, or
 * Enter or Space in the User box, leads to LoadAdminDetails, whose answer ShowAdmin spreads over
 * the controls. sLoadedAdmin keeps the login whose details were last shown, and blOfficesChanged
 * is reset once an administrator has been shown. Reads and deletes go through work_, and their
 * results are taken up in the second function passed to it.
 */
#include "qb/frmAdminUser.h"

#include "qb/AccessKeys.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmChangeAdminPassword.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy) {
    auto* text = new QLabel(caption, parent);
    text->setBuddy(buddy);
    return text;
}

// The type value travels as the entry's data. cmbLoadType_Click and ChosenType read it back, and
// ShowAdmin finds the entry by it, so none of them depends on caption or position.
void fillTypes(QComboBox* box) {
    for (const admins::TypeEntry& entry : admins::kUserTypes)
        box->addItem(QString::fromLatin1(entry.caption), int(entry.value));
}

// Puts widgets side by side at the end of a column.
void addRow(QBoxLayout* column, std::initializer_list<QWidget*> widgets) {
    auto* row = new QHBoxLayout;
    // A combo box gets the spare width and the other widgets keep their own size; in the firm row
    // it is cmbFirm that grows.
    for (QWidget* widget : widgets)
        row->addWidget(widget, qobject_cast<QComboBox*>(widget) ? 1 : 0);
    column->addLayout(row);
}

bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// The order matters: BuildControls creates the widgets that every later step uses, LayOut adds the
// captions before access keys are given out, and Form_Load starts the first read when the signals
// are already connected.
frmAdminUser::frmAdminUser(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmAdminUser"));
    setWindowTitle(QStringLiteral("Manage Administrator Accounts"));
    BuildControls();
    LayOut();
    GiveButtonsAccessKeys(this);
    GiveCaptionsAccessKeys(this);
    Connect();
    Form_Load();
}

frmAdminUser::~frmAdminUser() = default;

void frmAdminUser::BuildControls() {
    cmbLoadType = Named(new QComboBox(this), "cmbLoadType");
    fillTypes(cmbLoadType);
    txtSearchByName = Named(new QLineEdit(this), "txtSearchByName");
    HoldAtMost(txtSearchByName, 40);
    txtSearchByUser = Named(new QLineEdit(this), "txtSearchByUser");
    HoldAtMost(txtSearchByUser, 10);
    lstAdmins = Named(new QTreeWidget(this), "lstAdmins");
    lstAdmins->setHeaderLabels({QStringLiteral("Admin")});
    lstAdmins->setRootIsDecorated(false);
    lstAdmins->setSelectionMode(QAbstractItemView::SingleSelection);

    txtUser = Named(new QLineEdit(this), "txtUser");
    HoldAtMost(txtUser, 15);
    txtName = Named(new QLineEdit(this), "txtName");
    HoldAtMost(txtName, 45);
    cmbUserType = Named(new QComboBox(this), "cmbUserType");
    fillTypes(cmbUserType);
    // No type is chosen at the start, which ChosenType reports as an empty optional.
    cmbUserType->setCurrentIndex(-1);
    chkFirm = Named(new QCheckBox(QStringLiteral("New Offices"), this), "chkFirm");
    chkBillable = Named(new QCheckBox(QStringLiteral("Billable Subscriber"), this), "chkBillable");
    lstFrontEnds = Named(new QListWidget(this), "lstFrontEnds");
    lstFrontEnds->setSelectionMode(QAbstractItemView::MultiSelection);
    lblFrontEnds = Named(label(this, QStringLiteral("Front Ends:"), lstFrontEnds), "lblFrontEnds");
    // The front ends stay out of sight at first, yet TakeLoad fills the list and ShowAdmin sets
    // its selection all the same.
    lstFrontEnds->hide();
    lblFrontEnds->hide();

    cmbFirm = Named(new QComboBox(this), "cmbFirm");
    // Editable so that it can show a prompt that is not one of the firms; with NoInsert, text
    // typed and confirmed does not become a new entry.
    cmbFirm->setEditable(true);
    cmbFirm->setInsertPolicy(QComboBox::NoInsert);
    lstOffices = Named(new QListWidget(this), "lstOffices");
    lstOffices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cmdSelectAllOffices = CommandButton(this, "cmdSelectAllOffices", QStringLiteral("Select All"));
    cmdAddOffice = CommandButton(this, "cmdAddOffice", QStringLiteral("Add"));
    lstOriginalOffices = Named(new QListWidget(this), "lstOriginalOffices");
    lstOriginalOffices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstOriginalOffices->setSortingEnabled(true);
    cmdRemoveOffice = CommandButton(this, "cmdRemoveOffice", QStringLiteral("Remove selected"));
    cmdRemoveOffice->setEnabled(false);
    chkFundingAccount =
        Named(new QCheckBox(QStringLiteral("Use Funding Account"), this), "chkFundingAccount");
    txtFundingAccount = Named(new QLineEdit(this), "txtFundingAccount");
    HoldAtMost(txtFundingAccount, 8);
    txtFundingAccount->setEnabled(false);
    cmdLoadFundingAccountOffices =
        CommandButton(this, "cmdLoadFundingAccountOffices", QStringLiteral("Load"));
    cmdLoadFundingAccountOffices->setEnabled(false);
    chkCopyAccountData =
        Named(new QCheckBox(QStringLiteral("Use Privileges and Offices From"), this),
              "chkCopyAccountData");
    txtSourceAccount = Named(new QLineEdit(this), "txtSourceAccount");
    HoldAtMost(txtSourceAccount, 10);
    txtSourceAccount->setEnabled(false);
    cmdLoadAccountData = CommandButton(this, "cmdLoadAccountData", QStringLiteral("Load"));
    cmdLoadAccountData->setEnabled(false);
    lstPrivilege = Named(new QListWidget(this), "lstPrivilege");
    lstPrivilege->setSelectionMode(QAbstractItemView::MultiSelection);
    lstPrivilege->setSortingEnabled(true);

    cmdAudit = CommandButton(this, "cmdAudit", QStringLiteral("View &Audit Logs"));
    cmdDelete = CommandButton(this, "cmdDelete", QStringLiteral("Delete User"));
    cmdChangePassword =
        CommandButton(this, "cmdChangePassword", QStringLiteral("Change &Password"));
    cmdSave = CommandButton(this, "cmdSave", QStringLiteral("Save"));
    cmdExit = CommandButton(this, "cmdExit", QStringLiteral("Close"));

    // The login search in txtSearchByUser_KeyUp compares case exactly, so its box takes capitals.
    // The name box is left out because names are compared without regard to case.
    for (QLineEdit* box : {txtSearchByUser, txtUser, txtFundingAccount, txtSourceAccount})
        TypeInCapitals(box);
    // All five boxes share one filter: the two search boxes act on key release, the other three on
    // Enter or Space being pressed.
    for (QLineEdit* box :
         {txtSearchByName, txtSearchByUser, txtUser, txtFundingAccount, txtSourceAccount})
        box->installEventFilter(this);
}

// Arranges three equal columns, with search and list on the left, details and privileges in the
// middle and offices on the right, above one row of buttons. The captions without a member of
// their own are created here, each tied to its control as a buddy.
void frmAdminUser::LayOut() {
    auto* left = new QVBoxLayout;
    left->addWidget(cmbLoadType);
    left->addWidget(label(this, QStringLiteral("Search by Name:"), txtSearchByName));
    left->addWidget(txtSearchByName);
    left->addWidget(label(this, QStringLiteral("Search by User:"), txtSearchByUser));
    left->addWidget(txtSearchByUser);
    left->addWidget(lstAdmins, 1);

    auto* details = new QGridLayout;
    details->addWidget(label(this, QStringLiteral("User:"), txtUser), 0, 0);
    details->addWidget(txtUser, 0, 1);
    details->addWidget(label(this, QStringLiteral("Name:"), txtName), 1, 0);
    details->addWidget(txtName, 1, 1);
    details->addWidget(label(this, QStringLiteral("Type:"), cmbUserType), 2, 0);
    details->addWidget(cmbUserType, 2, 1);
    auto* middle = new QVBoxLayout;
    middle->addLayout(details);
    middle->addWidget(label(this, QStringLiteral("Privileges:"), lstPrivilege));
    middle->addWidget(lstPrivilege, 1);
    middle->addWidget(lblFrontEnds);
    middle->addWidget(lstFrontEnds);
    middle->addWidget(chkCopyAccountData);
    addRow(middle, {txtSourceAccount, cmdLoadAccountData});

    auto* right = new QVBoxLayout;
    right->addWidget(label(this, QStringLiteral("Assigned Offices:"), lstOriginalOffices));
    right->addWidget(lstOriginalOffices, 1);
    right->addWidget(cmdRemoveOffice);
    addRow(right, {label(this, QStringLiteral("Firms :"), cmbFirm), cmbFirm});
    right->addWidget(label(this, QStringLiteral("Offices:"), lstOffices));
    right->addWidget(lstOffices, 1);
    addRow(right, {chkFirm, cmdSelectAllOffices, cmdAddOffice});
    right->addWidget(chkBillable);
    right->addWidget(chkFundingAccount);
    addRow(right, {txtFundingAccount, cmdLoadFundingAccountOffices});

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(middle, 1);
    columns->addLayout(right, 1);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(columns, 1);
    addRow(rows, {cmdAudit, cmdDelete, cmdChangePassword, cmdSave, cmdExit});
    resize(760, 520);
}

void frmAdminUser::Connect() {
    // The activated signal comes from a user's choice and not from setCurrentIndex, so Form_Load
    // can preset the box without running the handler.
    connect(cmbLoadType, &QComboBox::activated, this, [this] { cmbLoadType_Click(); });
    connect(lstAdmins, &QTreeWidget::itemClicked, this, [this] { lstAdmins_Click(); });
    connect(cmdAudit, &QPushButton::clicked, this, [this] { cmdAudit_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdChangePassword, &QPushButton::clicked, this, [this] { cmdChangePassword_Click(); });
    // The password changed is that of the login in the User box: none, nothing to change.
    cmdChangePassword->setEnabled(false);
    // textChanged also fires when code sets the text, so the button follows a login loaded from
    // the list and the clearing after a delete.
    connect(txtUser, &QLineEdit::textChanged, this,
            [this](const QString& login) { cmdChangePassword->setEnabled(!login.isEmpty()); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // Close hides the window and does not destroy it, so colAdmins and the contents of the
    // controls remain.
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::hide);

    connect(cmbFirm, &QComboBox::activated, this, [this] { cmbFirm_Click(); });
    connect(cmdSelectAllOffices, &QPushButton::clicked, lstOffices, &QListWidget::selectAll);
    connect(cmdAddOffice, &QPushButton::clicked, this, [this] { cmdAddOffice_Click(); });
    connect(cmdRemoveOffice, &QPushButton::clicked, this, [this] { cmdRemoveOffice_Click(); });
    // The clicked signal answers the user alone; a setChecked made by code does not run the
    // handler. The same holds for chkCopyAccountData below.
    connect(chkFundingAccount, &QCheckBox::clicked, this, [this] { chkFundingAccount_Click(); });
    connect(cmdLoadFundingAccountOffices, &QPushButton::clicked, this,
            [this] { cmdLoadFundingAccountOffices_Click(); });
    connect(chkCopyAccountData, &QCheckBox::clicked, this, [this] { chkCopyAccountData_Click(); });
    connect(cmdLoadAccountData, &QPushButton::clicked, this,
            [this] { cmdLoadAccountData_Click(); });
}

// Sends keys from the watched boxes to their actions. Releases serve the two search boxes, because
// by then the box already holds the typed character; presses serve the User, funding account and
// source account boxes.
bool frmAdminUser::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (type == QEvent::KeyRelease) {
        if (watched == txtSearchByName)
            txtSearchByName_KeyUp(key);
        else if (watched == txtSearchByUser)
            txtSearchByUser_KeyUp(key);
        return QWidget::eventFilter(watched, event);
    }
    // Enter or Space runs the box's load; the typed blank stays in the box.
    const bool space = key == Qt::Key_Space;
    if (!isEnter(key) && !space)
        return QWidget::eventFilter(watched, event);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box == txtUser || box == txtFundingAccount || box == txtSourceAccount) {
        // The key press is swallowed below, so the blank has to be put in by hand. Typing ABC and
        // then Space leaves "ABC " in the User box and loads the login ABC, since txtUser_Enter
        // trims it.
        if (space)
            box->insert(QStringLiteral(" "));
        // A box holding nothing but blanks starts no load, though the key is still used up.
        if (!Trim(box->text()).isEmpty()) {
            if (box == txtUser)
                txtUser_Enter();
            else if (box == txtFundingAccount)
                cmdLoadFundingAccountOffices_Click();
            else
                cmdLoadAccountData_Click();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAdminUser::Form_Load() {
    cmbLoadType->setCurrentIndex(0);
    // Each entry carries its index in aFirms as data.
    for (qsizetype i = 0; i < session_.aFirms.size(); ++i)
        cmbFirm->addItem(session_.aFirms[i], int(i));
    // Adding the first entry to an empty combo box makes it current, so the choice is taken back
    // here. The prompt must follow, because resetting the index also clears the edit text.
    cmbFirm->setCurrentIndex(-1);
    cmbFirm->setEditText(QStringLiteral("Select Firm"));
    work_->start(
        {cmbLoadType, txtSearchByName, txtSearchByUser, lstAdmins, txtUser, lstPrivilege, cmdSave,
         cmdDelete},
        [access = Access::Of(session_)] { return LoadAdminWindow(access); },
        [this](const Outcome<AdminWindowLoad>& load) {
            Show(load,
                 {AdminPart::PrivilegeNames,
                  [this](const AdminWindowLoad& value) { TakeLoad(value); }, AdminPart::Reads});
        });
}

// Every administrator is kept in colAdmins whatever his type, so a later change of type or name
// filter needs no new read. The first listing holds those of type UserAdmin.
void frmAdminUser::TakeLoad(const AdminWindowLoad& load) {
    lstPrivilege->addItems(load.privileges);
    lstFrontEnds->addItems(load.frontEnds);
    for (const AdminUser& admin : load.admins) {
        colAdmins.append(admin);
        // Passing the tree as parent appends the item and makes the tree its owner, so the pointer
        // need not be kept.
        if (admin.UserType == admins::UserAdmin)
            new QTreeWidgetItem(lstAdmins, {Trim(admin.user)});
    }
}

// ------------------------------------------------------------ list and search

void frmAdminUser::cmbLoadType_Click() {
    const auto type = static_cast<int16_t>(cmbLoadType->currentData().toInt());
    // Choosing the type already listed does nothing, so the search texts and the selection
    // survive.
    if (type == iListUserType)
        return;
    iListUserType = type;
    ShowAdminsOfType(QString());
    // Clearing the boxes does not list again, because the searches run on key release and not on a
    // change of text.
    txtSearchByName->clear();
    txtSearchByUser->clear();
}

// Rebuilds the list from colAdmins for the current type. The filter may match anywhere in the name
// and ignores case, so "an" finds both Dana and Anton; an empty filter matches every name.
void frmAdminUser::ShowAdminsOfType(const QString& nameFilter) {
    lstAdmins->clear();
    for (const AdminUser& admin : std::as_const(colAdmins))
        if (admin.UserType == iListUserType && admin.Name.contains(nameFilter, Qt::CaseInsensitive))
            new QTreeWidgetItem(lstAdmins, {Trim(admin.user)});
    // As the old list did, the first entry stands selected after a rebuild.
    if (QTreeWidgetItem* first = lstAdmins->topLevelItem(0)) {
        // Selecting from code does not emit itemClicked, so the entry is marked but its details
        // are not loaded.
        lstAdmins->setCurrentItem(first);
        first->setSelected(true);
    }
}

// Any key release rebuilds the list. On Enter the first entry, which the rebuild has just
// selected, is loaded as if it had been clicked.
void frmAdminUser::txtSearchByName_KeyUp(int key) {
    ShowAdminsOfType(txtSearchByName->text());
    if (isEnter(key))
        lstAdmins_Click();
}

// Unlike the name search this keeps the list whole and moves the selection to the first login that
// starts with the typed text: with ADAMS and BAKER listed, BA selects BAKER. With no match the
// list scrolls to the top, the selection stays where it was and Enter loads nothing.
void frmAdminUser::txtSearchByUser_KeyUp(int key) {
    const QString typed = Trim(txtSearchByUser->text());
    QTreeWidgetItem* match = nullptr;
    if (!typed.isEmpty()) {
        for (int i = 0; i < lstAdmins->topLevelItemCount() && !match; ++i)
            if (lstAdmins->topLevelItem(i)->text(0).startsWith(typed, Qt::CaseSensitive))
                match = lstAdmins->topLevelItem(i);
    }
    if (match) {
        lstAdmins->setCurrentItem(match);
        match->setSelected(true);
        lstAdmins->scrollToItem(match);
    } else if (lstAdmins->topLevelItemCount() > 0) {
        lstAdmins->scrollToItem(lstAdmins->topLevelItem(0));
    }
    if (isEnter(key) && match)
        lstAdmins_Click();
}

// Copies the login into both the User and the search box and loads its details. The search texts
// are left selected so that the next key typed replaces them.
void frmAdminUser::lstAdmins_Click() {
    const QList<QTreeWidgetItem*> selected = lstAdmins->selectedItems();
    if (selected.isEmpty())
        return;
    const QString firm = cmbFirm->currentText();
    const QString login = selected.first()->text(0);
    txtUser->setText(login);
    txtSearchByUser->setText(login);
    txtSearchByUser->selectAll();
    txtSearchByName->selectAll();
    LoadAdminDetails(login, true, firm);
}

// The login is typed here and may belong to nobody yet, so the load is told that it does not come
// from the list.
void frmAdminUser::txtUser_Enter() {
    LoadAdminDetails(Trim(txtUser->text()), false, cmbFirm->currentText());
}

// Shared by LoadAdminDetails and cmdDelete_Click, so both hand the same controls to their work. It
// includes cmdRemoveOffice, and both call EnableRemoveOffice when the work is done.
QList<QWidget*> frmAdminUser::AdminControls() const {
    return {cmdSave,
            cmdDelete,
            cmdAddOffice,
            cmdRemoveOffice,
            lstOffices,
            lstPrivilege,
            lstOriginalOffices,
            cmdSelectAllOffices,
            cmdLoadAccountData,
            cmdLoadFundingAccountOffices};
}

// Empties the name and the firm mark at once, before the answer is in; the other fields keep the
// previous administrator's values until ShowAdmin replaces them. The firm text decides which
// offices are read for the pool.
void frmAdminUser::LoadAdminDetails(const QString& login, bool fromList, const QString& firm) {
    txtName->clear();
    chkFirm->setChecked(false);
    // The login is captured by value, so the answer is shown for the login that was asked for even
    // if the User box has changed meanwhile.
    work_->startNamed(
        QStringLiteral("admin"), AdminControls(),
        [access = Access::Of(session_), login, pool = PoolFirm(firm)] {
            return ReadAdminShown(access, login, pool);
        },
        [this, login, fromList](const Outcome<AdminShown>& shown) {
            EnableRemoveOffice();
            // ShowAdmin needs this to tell a login that has no details from one whose details
            // could not be read.
            const bool anyFailed = !shown.failedParts().empty();
            if (Show(shown, {[&](const AdminShown& value) {
                                 ShowAdmin(login, fromList, value, anyFailed);
                             },
                             EveryFailedPart()}))
                blOfficesChanged = false;
        });
}

// Takes over whichever parts were read, each on its own. When details are missing and nothing
// failed, the login is new: type, check boxes and front ends stay as they were and sLoadedAdmin is
// emptied. When something failed, sLoadedAdmin keeps its former login.
void frmAdminUser::ShowAdmin(const QString& login, bool fromList, const AdminShown& shown,
                             bool anyFailed) {
    if (const std::optional<AdminDetails>& details = shown.details) {
        txtName->setText(details->name);
        iLoadedUserType = details->userType;
        // A type without an entry leaves the box at its former choice, while iLoadedUserType still
        // holds the value that was read.
        const int typeEntry = cmbUserType->findData(int(iLoadedUserType));
        if (typeEntry >= 0)
            cmbUserType->setCurrentIndex(typeEntry);
        iAdminPrivilege = details->privilege;
        chkFirm->setChecked(details->isFirm);
        chkBillable->setChecked(details->billable);
        // Each entry is set one way or the other, so front ends selected for the previous
        // administrator do not linger.
        for (int i = 0; i < lstFrontEnds->count(); ++i)
            lstFrontEnds->item(i)->setSelected(
                details->frontEnds.contains(lstFrontEnds->item(i)->text()));
        sLoadedAdmin = login;
    } else if (!anyFailed) {
        // A new administrator starts from the one shown before him.
        sLoadedAdmin.clear();
    }
    // An absent part leaves its list untouched, which differs from a part that was read and is
    // empty.
    if (shown.privileges)
        ShowAdminPrivileges(*shown.privileges);
    if (shown.offices)
        LoadAssignedOffices(*shown.offices);
    // The pool is rebuilt for the firm shown: always when opened from the
    // list, else for an administrator who has a row.
    if (fromList || shown.offices) {
        // Cleared even when no firm offices came back, so the offices of another firm do not stay
        // on offer.
        lstOffices->clear();
        if (shown.firmOffices)
            FillPool(*shown.firmOffices);
    }
    EnableRemoveOffice();
    // Comes after the lists are filled: what was just loaded is the state from which changes
    // count.
    blOfficesChanged = false;
}

std::optional<int16_t> frmAdminUser::ChosenType() const {
    if (cmbUserType->currentIndex() < 0)
        return std::nullopt;
    return static_cast<int16_t>(cmbUserType->currentData().toInt());
}

// ------------------------------------------------------------ delete and openers

void frmAdminUser::cmdDelete_Click() {
    // The login to delete is the one selected in the list, not the one in the User box; the two
    // can differ after typing.
    const QList<QTreeWidgetItem*> selected = lstAdmins->selectedItems();
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("Please select an administrator from the list"), vbOKOnly,
               QStringLiteral("Delete User"));
        return;
    }
    const QString login = Trim(selected.first()->text(0));
    if (MsgBox(QStringLiteral("Delete user ") + login, vbYesNo, QStringLiteral("Delete user")) !=
        vbYes)
        return;
    work_->start(
        AdminControls(),
        [access = Access::Of(session_), login] { return DeleteAdmin(access, login); },
        [this, login](const Outcome<WithParts<Nothing, AdminPart>>& deleted) {
            // Runs before the result is looked at, so the button is set again after a failed
            // delete as well.
            EnableRemoveOffice();
            // The audit record's failure: the administrator is deleted.
            Show(deleted, {EveryFailedPart(), [this, login] { TakeDelete(login); }});
        });
}

// Brings the window in line after a delete. The entry must leave colAdmins before the list is
// rebuilt from it, or the deleted login would appear again.
void frmAdminUser::TakeDelete(const QString& login) {
    for (qsizetype i = 0; i < colAdmins.size(); ++i) {
        // Stored logins may carry blanks, so they are trimmed before being compared with the
        // login, which cmdDelete_Click has already trimmed.
        if (Trim(colAdmins[i].user) == login) {
            colAdmins.removeAt(i);
            // Stops at the first match, so the loop does not go on over indexes that the removal
            // has shifted.
            break;
        }
    }
    for (QListWidget* list : {lstOffices, lstPrivilege, lstFrontEnds})
        list->clearSelection();
    txtSearchByUser->clear();
    // Emptying this box also turns off the Change Password button through textChanged.
    txtUser->clear();
    txtName->clear();
    chkFirm->setChecked(false);
    // The deleted administrator must not go on counting as the loaded one.
    sLoadedAdmin.clear();
    // The name search still holds its text, so the rebuilt list keeps that filter and selects its
    // first entry.
    ShowAdminsOfType(txtSearchByName->text());
    MsgBox(login + QStringLiteral(" has been deleted"));
}

// The emptiness test repeats the rule behind the button's enabled state, so an empty login opens
// nothing even when this is called some other way.
void frmAdminUser::cmdChangePassword_Click() {
    if (!txtUser->text().isEmpty())
        forms::LoadKept<frmChangeAdminPassword>(session_).ShowModal(this);
}

// The audit window is opened by name, so this code does not depend on its class; it is modal and
// owned by this window.
void frmAdminUser::cmdAudit_Click() {
    CallShowingError([this] {
        forms::Open(session_, QStringLiteral("frmAudit"), forms::Mode::NewModalOwned, this);
    });
}

} // namespace qb
