/*
 * Edits web users on one tab and groups on the other, working on the loaded model. ShowEditor runs
 * LoadForm when the window is not loaded; that fills the lists to suit bEdit, userList, user and
 * group, and picking an entry shows its record. A button's method reads and checks the controls,
 * then hands StartWrite two functions: the database operation, which works on copies, and what
 * follows once it is done. boxes_ ties each permission box to a WebUser field and bit, and both
 * showing and reading go through it.
 */
#include "qb/frmWebPermissionEdit.h"

#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/VbRuntime.h"
#include "qb/WebCalls.h"
#include "qb/WebOperations.h"
#include "qb/WindowWork.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace qb {

namespace {

// Gives the texts in list order, which is also the order in which a user's groups are handed to
// the save.
QStringList texts(const QListWidget* list, bool selectedOnly = false) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        if (!selectedOnly || list->item(i)->isSelected())
            result.append(list->item(i)->text());
    return result;
}

// Removes the first entry equal to text.
void removeEntry(QListWidget* list, const QString& text, Qt::CaseSensitivity cs) {
    for (int i = 0; i < list->count(); ++i)
        if (QString::compare(list->item(i)->text(), text, cs) == 0) {
            // takeItem gives the item to the caller, who must delete it. The rows below have moved
            // up by then, so the loop ends here.
            delete list->takeItem(i);
            return;
        }
}

bool containsText(const QStringList& list, const QString& text) {
    return list.contains(text, Qt::CaseSensitive);
}

// The failure of a web call: the error box with the web connection's
// provider errors, then the operation's own box with the call's error.
void ShowWebCallFailure(const DbFailure& failure) {
    ShowDBError(failure);
    MsgBox(QStringLiteral("Unable to complete the operation. ") + kCrLf +
               QString::number(failure.number) + kCrLf + failure.description,
           vbOKOnly + vbCritical, QStringLiteral("Operation Failed"));
}

} // namespace

TriStateBox::TriStateBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    setTristate(true);
}

// A click takes an unchecked or partial box to checked and a checked one to unchecked. The partial
// state is thus set from code alone, where it stands for selected users who differ, and one click
// is enough to give them all the permission.
void TriStateBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Builds the controls of both tabs but fills no list from the model; that waits for LoadForm.
// buildUserTab must have run before ResetForm can, because it creates boxes_ and financeOptions_.
frmWebPermissionEdit::frmWebPermissionEdit(Session& session, WebPermissionModel& model,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), web_(model), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmWebPermissionEdit"));
    setWindowTitle(QStringLiteral("User/Group Properties"));
    SSTab1 = Named(new QTabWidget(this), "SSTab1");
    SSTab1->addTab(buildUserTab(), QStringLiteral("User Info"));
    SSTab1->addTab(buildGroupTab(), QStringLiteral("Group Info"));
    lblNote = Named(
        new QLabel(
            QStringLiteral("Note:  All  change will only take effect after closing this window !"),
            this),
        "lblNote");
    QFont bold = lblNote->font();
    bold.setBold(true);
    lblNote->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab1, 1);
    layout->addWidget(lblNote);
}

// Only the Ctrl, Shift and Alt bits are compared, so holding Alt as well spoils the match, while
// other modifiers make no difference.
void frmWebPermissionEdit::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Shift+W on the tabs, in edit mode, offers the group delete.
    if (event->key() == Qt::Key_W &&
        (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) ==
            (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (bEdit) {
            cmdDeleteGroup->setVisible(true);
            cmdDeleteGroup->setEnabled(true);
        }
        // The key is used up outside edit mode too, where it changes nothing.
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* frmWebPermissionEdit::buildUserTab() {
    auto* tab = new QWidget;
    lblLoginName = Named(new QLabel(QStringLiteral("Login Name"), tab), "lblLoginName");
    cmbUserIDs = Named(new QComboBox(tab), "cmbUserIDs");
    // The combo box has a line edit only once it is editable, so this must come before lineEdit()
    // is used. The filter goes on the line edit because that is where the typed keys and the loss
    // of focus arrive.
    cmbUserIDs->setEditable(true);
    // Enter must not add the typed text as an entry: the list would then hold ids that came from
    // neither the model nor the session, and selectedUserIndex would accept them.
    cmbUserIDs->setInsertPolicy(QComboBox::NoInsert);
    cmbUserIDs->lineEdit()->installEventFilter(this);
    lstUserIDs = Named(new QListWidget(tab), "lstUserIDs");
    lstUserIDs->setSelectionMode(QAbstractItemView::MultiSelection);
    lblProfitCenter =
        Named(new QLabel(QStringLiteral("Profit Center (optional)"), tab), "lblProfitCenter");
    txtProfitCenter = Named(new QLineEdit(tab), "txtProfitCenter");
    txtProfitCenter->installEventFilter(this);

    // A layout created with the group box as its parent becomes that box's layout, which the two
    // helpers below reach through f->layout().
    auto frame = [tab](const char* name, const QString& caption) {
        auto* f = Named(new QGroupBox(caption, tab), name);
        new QVBoxLayout(f);
        return f;
    };
    // Makes a check box and enters it in boxes_ with its place in WebUser. A bit of 0 means that
    // the whole field is one yes or no; any other value is the bit the box stands for. A box made
    // without this helper would be neither shown, reset nor saved.
    auto box = [this](QGroupBox* f, const char* name, const QString& caption, const QString& tip,
                      int16_t WebUser::*field, int16_t bit) {
        auto* b = Named(new TriStateBox(caption, f), name);
        b->setToolTip(tip);
        f->layout()->addWidget(b);
        boxes_.append({b, field, bit});
        return b;
    };
    financeOptions_ = new QButtonGroup(this);
    // The button's id is the FinanceAccess value itself, 2 to 5, so button(value) finds the button
    // to show and checkedId() gives the value to save.
    auto option = [this](QGroupBox* f, const char* name, const QString& caption, const QString& tip,
                         int value) {
        auto* o = Named(new QRadioButton(caption, f), name);
        o->setToolTip(tip);
        f->layout()->addWidget(o);
        financeOptions_->addButton(o, value);
        return o;
    };

    Frame1 = frame("Frame1", QStringLiteral(" Finance Automation Access"));
    chkAccounting = box(
        Frame1, "chkAccounting", QStringLiteral("Accounting"),
        QStringLiteral("Accounting, access to all Accounting, Settlement and some hybrid reports"),
        &WebUser::FinanceAccountingView, 0);
    optFinanceExecutive =
        option(Frame1, "optFinanceExecutive", QStringLiteral("Executive"),
               QStringLiteral("Executives with full access to Finance and Settlement reports"), 2);
    optFinanceFinance =
        option(Frame1, "optFinanceFinance", QStringLiteral("Finance"),
               QStringLiteral("Corporate personnel, access to Finance reports only"), 3);
    optFinanceCustomer = option(
        Frame1, "optFinanceCustomer", QStringLiteral("Customer"),
        QStringLiteral("Customers that are allowed to see their own Profit Centers and Settlement "
                       "reports"),
        4);
    // None is a stored value of its own, 5. It differs from having no button checked, which
    // ReadPermissions takes as no choice made.
    optFinanceNone =
        option(Frame1, "optFinanceNone", QStringLiteral("None"), QStringLiteral("Unselect"), 5);

    Frame2 = frame("Frame2", QStringLiteral(" Trading Access"));
    // The boxes of this frame share one field, so each needs a power of two of its own: Trader and
    // VPN together give 1 + 4 = 5, which no other choice of boxes gives.
    const auto trading = &WebUser::TradingAccess;
    chkTradingTrader = box(Frame2, "chkTradingTrader", QStringLiteral("Trader"),
                           QStringLiteral("Regular trading accounts"), trading, 1);
    chkTradingAutomated = box(Frame2, "chkTradingAutomated", QStringLiteral("Automated"),
                              QStringLiteral("Automated trading accounts"), trading, 2);
    chkTradingVPN = box(Frame2, "chkTradingVPN", QStringLiteral("VPN"),
                        QStringLiteral("VPN traders allowed for remote trading"), trading, 4);
    chkTradingProprietary = box(Frame2, "chkTradingProprietary", QStringLiteral("Proprietary"),
                                QStringLiteral("Proprietary trading accounts"), trading, 8);
    chkTradingClearing =
        box(Frame2, "chkTradingClearing", QStringLiteral("Clearing"),
            QStringLiteral("Group that add access to DIVO clearing reports"), trading, 16);

    Frame5 = frame("Frame5", QStringLiteral(" Manager Access"));
    const auto manager = &WebUser::ManagerAccess;
    chkManagerManager =
        box(Frame5, "chkManagerManager", QStringLiteral("Manager"),
            QStringLiteral("All branch, rep-code, or sub-group level managers"), manager, 1);
    chkManagerBOM = box(Frame5, "chkManagerBOM", QStringLiteral("BOM"),
                        QStringLiteral("Branch managers only"), manager, 2);
    chkManagerEditor = box(
        Frame5, "chkManagerEditor", QStringLiteral("Editor"),
        QStringLiteral("Content publishers who is allowed to access Content Editor"), manager, 4);
    chkManagerTech = box(Frame5, "chkManagerTech", QStringLiteral("Tech"),
                         QStringLiteral("Tech Ops, Engineers, Help Desk, etc."), manager, 8);

    Frame3 = frame("Frame3", QStringLiteral(" Administrative Access"));
    const auto admin = &WebUser::AdministrativeAccess;
    chkAdministrativeDeveloper =
        box(Frame3, "chkAdministrativeDeveloper", QStringLiteral("Developer"),
            QStringLiteral("Developer account grant full access"), admin, 1);
    chkAdministrativePrincipal = box(
        Frame3, "chkAdministrativePrincipal", QStringLiteral("Principal"),
        QStringLiteral("Administrative account for permission and content management"), admin, 2);

    Frame4 = frame("Frame4", QStringLiteral(" Site Access "));
    chkSiteBanned =
        box(Frame4, "chkSiteBanned", QStringLiteral("Banned"),
            QStringLiteral("Disallowed access to the website"), &WebUser::SiteAccess, 0);

    lstAvailableGroups = Named(new QListWidget(tab), "lstAvailableGroups");
    lstCurrentGroups = Named(new QListWidget(tab), "lstCurrentGroups");
    cmdAddToGroups = CommandButton(tab, "cmdAddToGroups", QStringLiteral("=>"));
    cmdDeleteFromGroups = CommandButton(tab, "cmdDeleteFromGroups", QStringLiteral("<="));
    cmdAddNewUser = CommandButton(tab, "cmdAddNewUser", QStringLiteral("Add New User"));
    cmdUpdateUser = CommandButton(tab, "cmdUpdateUser", QStringLiteral("Update User"));
    cmdDeleteUser = CommandButton(tab, "cmdDeleteUser", QStringLiteral("Delete User"));
    cmdCancelUser = CommandButton(tab, "cmdCancelUser", QStringLiteral("Cancel"));

    // Three columns: the user picker fills the first over three rows, the permission frames take
    // the other two, the group lists lie below the frames, and the buttons run across the bottom.
    auto* grid = new QGridLayout(tab);
    auto* picker = new QVBoxLayout;
    picker->addWidget(lblLoginName);
    picker->addWidget(cmbUserIDs);
    picker->addWidget(lstUserIDs, 1);
    picker->addWidget(lblProfitCenter);
    picker->addWidget(txtProfitCenter);
    grid->addLayout(picker, 0, 0, 3, 1);
    grid->addWidget(Frame1, 0, 1);
    grid->addWidget(Frame2, 0, 2);
    grid->addWidget(Frame5, 1, 1);
    auto* adminAndSite = new QVBoxLayout;
    adminAndSite->addWidget(Frame3);
    adminAndSite->addWidget(Frame4);
    grid->addLayout(adminAndSite, 1, 2);
    auto* groups = new QHBoxLayout;
    auto* available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Available Groups:"), tab));
    available->addWidget(lstAvailableGroups);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(cmdAddToGroups);
    moves->addWidget(cmdDeleteFromGroups);
    moves->addStretch();
    auto* current = new QVBoxLayout;
    current->addWidget(new QLabel(QStringLiteral("Current Groups:"), tab));
    current->addWidget(lstCurrentGroups);
    groups->addLayout(available);
    groups->addLayout(moves);
    groups->addLayout(current);
    grid->addLayout(groups, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAddNewUser, cmdUpdateUser, cmdDeleteUser, cmdCancelUser})
        buttons->addWidget(b);
    grid->addLayout(buttons, 3, 0, 1, 3);

    // activated comes only from a choice made by the user, so filling the combo box or setting its
    // index from code shows no record by itself.
    connect(cmbUserIDs, &QComboBox::activated, this, [this] { cmbUserIDsClick(); });
    // This signal also comes when code changes the selection, so code that refills or trims the
    // list blocks it; otherwise the form would be reset at each row.
    connect(lstUserIDs, &QListWidget::itemSelectionChanged, this, [this] { lstUserIDsClick(); });
    // Moves one group from the available to the current list. Nothing is written until Add or
    // Update is pressed. The item must be selected as well as current, since a list can have a
    // current row with no selection.
    connect(cmdAddToGroups, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = lstAvailableGroups->currentItem(); item && item->isSelected()) {
            lstCurrentGroups->addItem(item->text());
            delete lstAvailableGroups->takeItem(lstAvailableGroups->row(item));
        }
    });
    connect(cmdDeleteFromGroups, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = lstCurrentGroups->currentItem(); item && item->isSelected()) {
            lstAvailableGroups->addItem(item->text());
            delete lstCurrentGroups->takeItem(lstCurrentGroups->row(item));
        }
    });
    connect(cmdAddNewUser, &QPushButton::clicked, this, [this] { AddNewUser(); });
    connect(cmdDeleteUser, &QPushButton::clicked, this, [this] { DeleteUser(); });
    connect(cmdUpdateUser, &QPushButton::clicked, this, [this] { UpdateUser(); });
    // Closing goes through closeEvent and Unload, so the next ShowEditor loads the form anew and
    // unsaved input is dropped.
    connect(cmdCancelUser, &QPushButton::clicked, this, &QWidget::close);
    return tab;
}

QWidget* frmWebPermissionEdit::buildGroupTab() {
    auto* tab = new QWidget;
    lstGroups = Named(new QListWidget(tab), "lstGroups");
    Frame6 = Named(new QGroupBox(tab), "Frame6");
    txtGroupName = Named(new QLineEdit(Frame6), "txtGroupName");
    txtGroupName->installEventFilter(this);
    txtGroupDes = Named(new QLineEdit(Frame6), "txtGroupDes");
    cmbGroupParent = Named(new QComboBox(Frame6), "cmbGroupParent");
    cmbGroupParent->setEditable(true);
    cmbGroupParent->setInsertPolicy(QComboBox::NoInsert);
    cmbGroupParent->lineEdit()->installEventFilter(this);
    lstGroupUsers = Named(new QListWidget(Frame6), "lstGroupUsers");
    // The description's width follows the mode (LoadForm).
    HoldAtMost(txtGroupName, kWebNameWidth);
    HoldAtMost(txtGroupDes, kUpdatedDescriptionWidth);
    HoldAtMost(cmbGroupParent->lineEdit(), kWebNameWidth);
    auto* fields = new QGridLayout(Frame6);
    auto label = [this](const char* caption, const char* name, QWidget* field) {
        auto* label = Named(new QLabel(QString::fromLatin1(caption), Frame6), name);
        label->setBuddy(field);
        return label;
    };
    fields->addWidget(label("Group Name", "lblOUName", txtGroupName), 0, 0);
    fields->addWidget(txtGroupName, 0, 1);
    fields->addWidget(label("Description", "lblDescription", txtGroupDes), 1, 0);
    fields->addWidget(txtGroupDes, 1, 1);
    fields->addWidget(label("Parent Group", "Label2", cmbGroupParent), 2, 0);
    fields->addWidget(cmbGroupParent, 2, 1);
    fields->addWidget(Named(new QLabel(QStringLiteral("Users:"), Frame6), "Label4"), 3, 0,
                      Qt::AlignTop);
    fields->addWidget(lstGroupUsers, 3, 1);

    cmdAddNewGroup = CommandButton(tab, "cmdAddNewGroup", QStringLiteral("Add New Group"));
    cmdUpdateGroup = CommandButton(tab, "cmdUpdateGroup", QStringLiteral("Update Group"));
    cmdDeleteGroup = CommandButton(tab, "cmdDeleteGroup", QStringLiteral("Del"));
    cmdCancelGroup = CommandButton(tab, "cmdCancelGroup", QStringLiteral("Cancel"));
    // Hidden until Ctrl+Shift+W is pressed in edit mode; each ResetForm hides it again.
    cmdDeleteGroup->setVisible(false);
    cmdDeleteGroup->setEnabled(false);

    auto* layout = new QGridLayout(tab);
    layout->addWidget(lstGroups, 0, 0);
    layout->addWidget(Frame6, 0, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdAddNewGroup, cmdUpdateGroup, cmdDeleteGroup, cmdCancelGroup})
        buttons->addWidget(b);
    layout->addLayout(buttons, 1, 0, 1, 2);

    // itemClicked comes from the mouse and not from setCurrentRow, so LoadGroupLists has to call
    // lstGroupsClick itself after choosing a row.
    connect(lstGroups, &QListWidget::itemClicked, this, [this] { lstGroupsClick(); });
    connect(cmdAddNewGroup, &QPushButton::clicked, this, [this] { AddNewGroup(); });
    connect(cmdUpdateGroup, &QPushButton::clicked, this, [this] { UpdateGroup(); });
    connect(cmdDeleteGroup, &QPushButton::clicked, this, [this] { DeleteGroup(); });
    connect(cmdCancelGroup, &QPushButton::clicked, this, &QWidget::close);
    return tab;
}

// ---------------------------------------------------------------- window

void frmWebPermissionEdit::Clearusers() {
    userList.clear();
    userSelection.clear();
}

// A negative tab leaves the current one in front. A window that is already loaded is only shown
// and raised: its input stays, and a changed userList is not taken up until the window has been
// unloaded.
void frmWebPermissionEdit::ShowEditor(int tab) {
    if (!loaded_)
        LoadForm();
    if (tab >= 0)
        SSTab1->setCurrentIndex(tab);
    show();
    raise();
    activateWindow();
}

// The window is hidden and not destroyed. Clearing loaded_ is what makes the next ShowEditor fill
// it again. The test at the top lets closeEvent call this for a window already unloaded.
void frmWebPermissionEdit::Unload() {
    if (!loaded_)
        return;
    loaded_ = false;
    hide();
}

void frmWebPermissionEdit::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

// The order matters. bMultiUser must be known before the ids are loaded, and the group lists must
// be filled before LoadUserIds, because showing a user takes that user's groups out of the
// available list. ResetForm(true) leaves the group lists empty, so they are filled here, once.
void frmWebPermissionEdit::LoadForm() {
    loaded_ = true;
    // The mode as it was at this load; ApplyMode reads this copy, also when it runs again after a
    // write.
    editMode_ = bEdit;
    ApplyMode();
    // A new group's description goes through the create call's narrower parameter.
    txtGroupDes->setMaxLength(bEdit ? kUpdatedDescriptionWidth : kCreatedDescriptionWidth);
    // One id in userList still uses the combo box; two or more bring up the list with multiple
    // selection. Outside edit mode it is the combo box whatever userList holds.
    bMultiUser = bEdit && userList.size() > 1;
    cmbUserIDs->setVisible(!bMultiUser);
    lstUserIDs->setVisible(bMultiUser);
    ResetForm(true);
    LoadGroupLists();
    LoadUserIds();
}

// Add and Update exclude each other: a window opened for new entries cannot update or delete, and
// one opened for editing cannot add. The group delete button is left out, since ResetForm and the
// key combination govern it.
void frmWebPermissionEdit::ApplyMode() {
    cmdAddNewUser->setEnabled(!editMode_);
    cmdAddNewGroup->setEnabled(!editMode_);
    cmdUpdateUser->setEnabled(editMode_);
    cmdUpdateGroup->setEnabled(editMode_);
    cmdDeleteUser->setEnabled(editMode_);
    lstGroups->setEnabled(editMode_);
}

// Runs a write through work_ and then deals with its outcome. write must carry all it needs as
// copies and keep off the controls; written may use the window and the model, and is called only
// when the operation is done. After a failure the boxes are shown, and the model, the lists and
// the remembered names stay as they were.
void frmWebPermissionEdit::StartWrite(std::function<Outcome<Nothing>()> write,
                                      std::function<void()> written) {
    // The pickers and lists the answer works on, and every write.
    work_->start(
        {cmdAddNewUser, cmdUpdateUser, cmdDeleteUser, cmdAddToGroups, cmdDeleteFromGroups,
         cmbUserIDs, lstUserIDs, lstGroups, cmdAddNewGroup, cmdUpdateGroup, cmdDeleteGroup},
        std::move(write), [this, written = std::move(written)](const Outcome<Nothing>& done) {
            ApplyMode(); // the window may have been loaded again meanwhile
            if (ShowIfNotDone(done, &ShowWebCallFailure))
                return;
            written();
        });
}

// Clears the form in one of two ways. Full is for a load: the user pickers are emptied too, and
// the caller fills the group lists afterwards. Otherwise the pickers keep their ids and selection,
// and only what belongs to the shown user is cleared, ready for the next one.
void frmWebPermissionEdit::ResetForm(bool full) {
    if (full) {
        cmbUserIDs->clear();
        // Clearing a list with selected rows would signal a selection change, and lstUserIDsClick
        // would start another reset inside this one.
        const QSignalBlocker quiet(lstUserIDs);
        lstUserIDs->clear();
        HoldAtMost(txtProfitCenter, 15);
    }
    cmdDeleteGroup->setVisible(false);
    cmdDeleteGroup->setEnabled(false);
    lstGroups->clear();
    cmbGroupParent->clear();
    lstAvailableGroups->clear();
    // The available list lacks the groups of the user shown before, so it is filled again in full.
    // In edit mode this also shows the remembered group again, over anything typed on the group
    // tab.
    if (!full)
        LoadGroupLists();
    lstCurrentGroups->clear();
    txtProfitCenter->clear();
    for (const PermissionBox& b : std::as_const(boxes_))
        b.box->setCheckState(Qt::Unchecked);
    clearOptions();
}

// An exclusive button group does not let its checked button be unchecked, so exclusiveness is
// lifted for the loop and then restored.
void frmWebPermissionEdit::clearOptions() {
    financeOptions_->setExclusive(false);
    for (QAbstractButton* o : financeOptions_->buttons())
        o->setChecked(false);
    financeOptions_->setExclusive(true);
}

// Fills the three group lists in the model's order. In edit mode it then chooses the remembered
// group, or the first row when that group is not found, and shows it.
void frmWebPermissionEdit::LoadGroupLists() {
    int chosen = -1;
    const QString wanted = group;
    for (const auto& [name, g] : web_.dictGroup.entries()) {
        lstGroups->addItem(name);
        lstAvailableGroups->addItem(name);
        cmbGroupParent->addItem(name);
        if (bEdit && !wanted.isEmpty() && chosen < 0 && name.toUpper() == wanted) {
            chosen = lstGroups->count() - 1;
            ShowGroup(*g);
        }
    }
    // A combo box makes its first entry current when it is filled; this takes that back, and with
    // it the parent text. lstGroupsClick below puts the chosen group's parent in again.
    cmbGroupParent->setCurrentIndex(-1);
    if (!bEdit || lstGroups->count() == 0)
        return;
    lstGroups->setCurrentRow(chosen >= 0 ? chosen : 0);
    lstGroupsClick();
}

// Fills the user picker in one of three ways: for new users, the ids of traders and
// administrators; for several users, those of userList that the model knows, all selected; for one
// user, every id of the model with the remembered one chosen.
void frmWebPermissionEdit::LoadUserIds() {
    // Numbers this load, so that an answer that comes late can tell it is out of date. If load 1
    // still waits for the traders when the window is loaded again as load 2, its function finds 1
    // against 2 and adds nothing; without this the ids could be added twice.
    const int load = ++loads_;
    try {
        if (!bEdit) {
            // The trader list may still be on its way from the main window's
            // load: the ids wait for it, with what would add a user.
            work_->afterTraderList(session_, {cmbUserIDs, cmdAddNewUser}, [this, load] {
                if (load == loads_)
                    AddTraderAndAdministratorIds();
            });
            return;
        }
        if (bMultiUser) {
            // With signals on, each row selected here would redraw the form. The blocker ends with
            // this block, and lstUserIDsClick is then called once for the whole selection.
            const QSignalBlocker quiet(lstUserIDs);
            for (const QString& id : std::as_const(userList))
                if (web_.dictUser.Exists(id)) {
                    lstUserIDs->addItem(id);
                    lstUserIDs->item(lstUserIDs->count() - 1)->setSelected(true);
                }
        }
        if (bMultiUser) {
            lstUserIDsClick();
            return;
        }
        // When no id matches the remembered user, the first entry is taken.
        int remembered = 0;
        for (const auto& [id, record] : web_.dictUser.entries()) {
            cmbUserIDs->addItem(id);
            if (id.toUpper() == user) {
                ShowUserPermissions(*record);
                remembered = cmbUserIDs->count() - 1;
            }
        }
        if (cmbUserIDs->count() == 0)
            return;
        // If the remembered user was found, the text equals user and cmbUserIDsClick returns at
        // once, because the record was shown in the loop. If not, the text is the first id, and
        // that call shows its record and remembers it.
        cmbUserIDs->setEditText(cmbUserIDs->itemText(remembered));
        if (FindID() >= 0)
            cmbUserIDsClick();
    } catch (const std::exception&) {
        MsgBox(QStringLiteral("Unable to complete the operation. "), vbOKOnly + vbCritical,
               QStringLiteral("Operation Failed"));
    }
}

// Looks for the typed id as the model would store it: " abc " is trimmed and upper-cased to "ABC",
// and the whole entry must match. A match becomes the current entry. Without one the result is
// negative and the combo box is left alone.
long frmWebPermissionEdit::FindID() {
    const QString text = WebName(cmbUserIDs->currentText());
    const int found = cmbUserIDs->findText(text, Qt::MatchFixedString);
    if (found >= 0) {
        const QSignalBlocker quiet(cmbUserIDs);
        cmbUserIDs->setCurrentIndex(found);
    }
    return found;
}

// An editable combo box keeps its index while other text is typed. If entry 3 was picked and a
// letter then added, the index is still 3 but the texts differ, so this gives -1 and the callers
// refuse an id that is not on the list.
int frmWebPermissionEdit::selectedUserIndex() const {
    const int index = cmbUserIDs->currentIndex();
    return index >= 0 && cmbUserIDs->itemText(index) == cmbUserIDs->currentText() ? index : -1;
}

QStringList frmWebPermissionEdit::selectedIds() const {
    return texts(lstUserIDs, true);
}

void frmWebPermissionEdit::AddTraderAndAdministratorIds() {
    // The ids are upper-cased to agree with the model's keys, which cmbUserIDsClick looks up
    // exactly.
    for (const QString& id : session_.traders.ids())
        cmbUserIDs->addItem(id.toUpper());
    const QStringList& administrators = session_.aAdministrators;
    for (qsizetype i = 0; i < administrators.size(); ++i)
        cmbUserIDs->addItem(administrators[i].toUpper());
    // No id is chosen beforehand, so Add New User is refused until one is picked.
    cmbUserIDs->setCurrentIndex(-1);
}

void frmWebPermissionEdit::cmbUserIDsClick() {
    const QString text = cmbUserIDs->currentText();
    // Picking the user already shown does nothing, which keeps changes made on the tab but not yet
    // saved.
    if (text.isEmpty() || text == user)
        return;
    // ShowUserPermissions only switches things on, so what the previous user had must be cleared
    // first. The picker keeps its text through this reset.
    ResetForm(false);
    user = text;
    // An id the model does not know, as for a new user, leaves the form empty and ready to be
    // filled in.
    if (web_.dictUser.Exists(user))
        ShowUserPermissions(*web_.dictUser.Item(user));
    else
        ResetForm(false);
}

// Shows what the selected users have in common. The reset leaves the list and its selection alone,
// so the ids can be read after it. With nothing selected the form stays cleared.
void frmWebPermissionEdit::lstUserIDsClick() {
    if (bRestoringSelection)
        return;
    ResetForm(false);
    SaveUserSelection();
    QList<WebUserPtr> collected;
    for (const QString& id : std::as_const(userSelection))
        if (web_.dictUser.Exists(id))
            collected.append(web_.dictUser.Item(id));
    if (!collected.isEmpty())
        ShowMixedPermissions(collected);
}

// Keeps the ids apart from the list, whose rows DeleteUser and TakeUpdate go on to remove.
void frmWebPermissionEdit::SaveUserSelection() {
    userSelection = selectedIds();
}

// Expects a form that has just been reset: boxes are checked here and never unchecked. A
// TradingAccess of 5, for instance, checks Trader (5 & 1) and VPN (5 & 4) and leaves Automated,
// Proprietary and Clearing alone.
void frmWebPermissionEdit::ShowUserPermissions(const WebUser& u) {
    for (const PermissionBox& b : std::as_const(boxes_)) {
        const int16_t value = u.*b.field;
        if (b.bit == 0 ? value != 0 : (value & b.bit) != 0)
            b.box->setCheckState(Qt::Checked);
    }
    // A value without a button, such as 0, finds none here, and no option is chosen.
    if (QAbstractButton* o = financeOptions_->button(u.FinanceAccess))
        o->setChecked(true);
    if (!u.ProfitCenter.isEmpty())
        txtProfitCenter->setText(u.ProfitCenter);
    if (web_.dictUserGroup.Exists(u.userid))
        ShowUserGroups(u.userid);
}

// Each group is listed as current and taken off the available list, so it stands in one of the two
// and cannot be added twice.
void frmWebPermissionEdit::ShowUserGroups(const QString& id) {
    for (const QString& g : web_.dictUserGroup.Item(id)) {
        lstCurrentGroups->addItem(g);
        removeEntry(lstAvailableGroups, g, Qt::CaseSensitive);
    }
}

// Compares every user with the first; one difference is enough to make a box partial. With
// TradingAccess 1 and 5, Trader is checked, VPN partial and the rest unchecked. A finance option
// or profit center that differs is shown as nothing chosen or as empty text, and ReadPermissions
// then keeps each user's own value.
void frmWebPermissionEdit::ShowMixedPermissions(const QList<WebUserPtr>& users) {
    bMixedProfitCenter = false;
    if (users.isEmpty())
        return;
    const WebUser& first = *users.first();
    auto bitOf = [](const WebUser& u, const PermissionBox& b) {
        const int16_t value = u.*b.field;
        return b.bit == 0 ? value != 0 : (value & b.bit) != 0;
    };
    // All values without a button count as 0, so users with 0 and 1 are not taken to differ:
    // neither has an option to show.
    auto optionOf = [](const WebUser& u) {
        return u.FinanceAccess >= 2 && u.FinanceAccess <= 5 ? u.FinanceAccess : 0;
    };
    QList<bool> mixed(boxes_.size(), false);
    bool mixedOption = false;
    for (qsizetype i = 1; i < users.size(); ++i) {
        const WebUser& u = *users[i];
        for (qsizetype b = 0; b < boxes_.size(); ++b)
            if (!mixed[b] && bitOf(u, boxes_[b]) != bitOf(first, boxes_[b]))
                mixed[b] = true;
        if (!mixedOption && optionOf(u) != optionOf(first))
            mixedOption = true;
        if (!bMixedProfitCenter && u.ProfitCenter != first.ProfitCenter)
            bMixedProfitCenter = true;
    }
    for (qsizetype b = 0; b < boxes_.size(); ++b)
        boxes_[b].box->setCheckState(mixed[b]                  ? Qt::PartiallyChecked
                                     : bitOf(first, boxes_[b]) ? Qt::Checked
                                                               : Qt::Unchecked);
    if (!mixedOption)
        if (QAbstractButton* o = financeOptions_->button(optionOf(first)))
            o->setChecked(true);
    if (!bMixedProfitCenter)
        txtProfitCenter->setText(first.ProfitCenter);
    QStringList ids;
    for (const WebUserPtr& u : users)
        if (web_.dictUserGroup.Exists(u->userid))
            ids.append(u->userid);
    ShowGroupsOfUsers(ids);
}

// Shows the groups that all the given users share, in the first user's order: A, B, C and C, A
// give A, C. Case is ignored in the comparison. No ids give an empty list.
void frmWebPermissionEdit::ShowGroupsOfUsers(const QStringList& ids) {
    colCommonGroups.clear();
    QStringList common;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QStringList groups = web_.dictUserGroup.Item(ids[i]);
        if (i == 0) {
            common = groups;
            continue;
        }
        common.removeIf(
            [&groups](const QString& g) { return !groups.contains(g, Qt::CaseInsensitive); });
    }
    lstCurrentGroups->clear();
    for (const QString& g : std::as_const(common)) {
        lstCurrentGroups->addItem(g);
        removeEntry(lstAvailableGroups, g, Qt::CaseInsensitive);
    }
    // Kept as the state before editing: UpdateUser compares the current list with it to find the
    // groups that were taken away.
    colCommonGroups = common;
}

bool frmWebPermissionEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key pressed in this field ends the mixed state. From then on an empty text means that
        // the profit center is to be emptied, and no longer that each user keeps their own.
        if (watched == txtProfitCenter)
            bMixedProfitCenter = false;
        if (watched == cmbUserIDs->lineEdit()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
                !cmbUserIDs->currentText().isEmpty() && FindID() >= 0) {
                // Enter on a known id shows its record, and the line edit does not get the key.
                // With an unknown id the key goes on as usual.
                cmbUserIDsClick();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut) {
        // On leaving a field its text takes the form the model stores, trimmed and upper-case, so
        // that later exact comparisons with keys and list entries can match.
        if (watched == txtGroupName)
            txtGroupName->setText(WebName(txtGroupName->text()));
        else if (watched == cmbGroupParent->lineEdit() && !cmbGroupParent->currentText().isEmpty())
            cmbGroupParent->setEditText(WebName(cmbGroupParent->currentText()));
        else if (watched == cmbUserIDs->lineEdit() && !cmbUserIDs->currentText().isEmpty())
            cmbUserIDs->setEditText(WebName(cmbUserIDs->currentText()));
    }
    // The widget still handles the event itself; returning true for a loss of focus would keep it
    // from the field.
    return false;
}

void frmWebPermissionEdit::refuse(const QString& text, const QString& title) {
    MsgBox(text, vbOKOnly + vbCritical, title);
}

// ---------------------------------------------------------------- users

bool frmWebPermissionEdit::ReadPermissions(WebUser& record, const QString& id) {
    // These checks are for a single user. For several the method refuses nothing: UpdateUser has
    // already checked the selection, and calls it once for each id.
    if (!bMultiUser) {
        if (selectedUserIndex() < 0) {
            refuse(QStringLiteral("Please select user id from the list."));
            return false;
        }
        if (lstCurrentGroups->count() == 0) {
            refuse(QStringLiteral("Please assign at least one group to the selected user."));
            return false;
        }
    }
    // The values to fall back on where the form shows that users differ. For a single user they
    // are those of an empty record, so an unchosen option is saved as 0.
    const WebUserPtr existing = bMultiUser ? web_.dictUser.Item(id) : WebUserPtr();
    const WebUser none;
    const WebUser& old = existing ? *existing : none;
    record.userid = bMultiUser ? id : cmbUserIDs->currentText();
    // The loop below adds to these fields box by box, so they must start at 0.
    for (int16_t WebUser::*field :
         {&WebUser::FinanceAccountingView, &WebUser::TradingAccess, &WebUser::ManagerAccess,
          &WebUser::AdministrativeAccess, &WebUser::SiteAccess})
        record.*field = 0;
    for (const PermissionBox& b : std::as_const(boxes_)) {
        const Qt::CheckState state = b.box->checkState();
        if (state == Qt::Unchecked)
            continue;
        // A checked box gives its bit, a partial one the bit this user had before. With an old
        // TradingAccess of 5, Trader unchecked, VPN partial and Clearing checked, the sum is 0 + 4
        // + 16 = 20. For a bit of 0, checked gives 1 and partial the whole old value.
        const int mine = b.bit == 0 ? (state == Qt::Checked ? 1 : int(old.*b.field))
                                    : (state == Qt::Checked ? int(b.bit) : old.*b.field & b.bit);
        record.*b.field = static_cast<int16_t>(record.*b.field + mine);
    }
    // checkedId() is -1 when no option is chosen, and the old value is then kept.
    const int option = financeOptions_->checkedId();
    record.FinanceAccess = static_cast<int16_t>(option > 0 ? option : old.FinanceAccess);
    if (!txtProfitCenter->text().isEmpty())
        record.ProfitCenter = txtProfitCenter->text();
    else
        record.ProfitCenter = bMixedProfitCenter ? old.ProfitCenter : QString();
    return true;
}

// Answers true when the caller must stop: the refusal has been shown and the focus moved to the
// field it names. The refusal is read only after ShowIfNotDone has found that the check did not
// pass.
bool frmWebPermissionEdit::RefusedGroup(const Outcome<GroupChecked>& checked) {
    if (!ShowIfNotDone(checked))
        return false;
    const GroupField field = checked.refusal().field;
    if (field == GroupField::Name)
        txtGroupName->setFocus();
    else if (field == GroupField::Parent)
        cmbGroupParent->setFocus();
    return true;
}

void frmWebPermissionEdit::AddNewUser() {
    if (bMultiUser)
        return;
    WebUser record;
    if (!ReadPermissions(record, QString()))
        return;
    // The id under which the groups are mapped, trimmed as in the model.
    const QString id = Trim(cmbUserIDs->currentText());
    WebUsersSave save;
    save.created.append(record);
    save.groups.append({id, texts(lstCurrentGroups)});
    // Access::Of runs when the function object is made, so the operation holds its own access and
    // save and needs neither the session nor the form. The deleted list stays empty: a new user is
    // only created and mapped.
    StartWrite([access = Access::Of(session_), save] { return SaveWebUsers(access, save); },
               [this, record, id] {
                   // The model takes the record only after the database has it.
                   web_.dictUser.Set(record.userid, std::make_shared<WebUser>(record));
                   user = id;
                   MsgBox(QStringLiteral("New user of '") + user +
                              QStringLiteral("' was added successfully."),
                          vbOKOnly + vbInformation, QStringLiteral("Confirmation"));
               });
}

void frmWebPermissionEdit::DeleteUser() {
    // For a single user the id must be an entry of the list; typed text that matches none gives an
    // empty list and is refused like an empty selection.
    const QStringList ids = bMultiUser                 ? selectedIds()
                            : selectedUserIndex() >= 0 ? QStringList{cmbUserIDs->currentText()}
                                                       : QStringList{};
    if (ids.isEmpty()) {
        refuse(QStringLiteral("Please select user id from the list."));
        return;
    }
    if (MsgBox(QStringLiteral("Delete the web user(s) ") + ids.join(QStringLiteral(", ")) +
                   QLatin1Char('?'),
               vbYesNo + vbQuestion, QStringLiteral("Confirm Delete")) != vbYes)
        return;
    // Only deleted is filled, so the same save that updates users here creates and maps nothing.
    WebUsersSave save;
    save.deleted = ids;
    StartWrite([access = Access::Of(session_), save] { return SaveWebUsers(access, save); },
               [this] {
                   if (bMultiUser) {
                       SaveUserSelection();
                       const QSignalBlocker quiet(lstUserIDs);
                       // Going from the end, a removed row does not shift those still to be looked
                       // at.
                       for (int i = lstUserIDs->count() - 1; i >= 0; --i)
                           if (lstUserIDs->item(i)->isSelected())
                               delete lstUserIDs->takeItem(i);
                   } else {
                       user = cmbUserIDs->currentText();
                       const QSignalBlocker quiet(cmbUserIDs);
                       cmbUserIDs->removeItem(cmbUserIDs->currentIndex());
                   }
               });
}

// An update replaces: each user is deleted, created again from the form and mapped to a full list
// of groups, all in one save. The lists must therefore also hold the groups that did not change.
void frmWebPermissionEdit::UpdateUser() {
    if (bMultiUser ? selectedIds().isEmpty() : selectedUserIndex() < 0) {
        refuse(QStringLiteral("Please select user id from the list."));
        return;
    }
    if (!bMultiUser && lstCurrentGroups->count() == 0) {
        refuse(QStringLiteral("Please assign at least one group to the selected user."));
        return;
    }
    // Everything is read from the tab before anything is written.
    const QStringList ids = bMultiUser ? selectedIds() : QStringList{cmbUserIDs->currentText()};
    QList<WebUser> records;
    QList<QPair<QString, QStringList>> groupLists;
    const QStringList current = texts(lstCurrentGroups);
    if (bMultiUser) {
        // Several users keep what they do not share. If they have A, B, X and A, B, Y, the common
        // groups are A and B. With A and C left in the current list, B counts as removed and C as
        // added, which gives A, X, C and A, Y, C.
        QStringList removed;
        for (const QString& g : std::as_const(colCommonGroups))
            if (!containsText(current, g))
                removed.append(g);
        for (const QString& listed : ids) {
            const QString id = Trim(listed);
            if (web_.dictUser.Exists(id)) {
                WebUser record;
                ReadPermissions(record, id);
                records.append(record);
            }
            QStringList groups = web_.dictUserGroup.Item(listed);
            for (const QString& g : std::as_const(removed))
                groups.removeOne(g);
            // Only groups the user lacks are added, so that no mapping appears twice in the save.
            for (const QString& g : current)
                if (!containsText(groups, g))
                    groups.append(g);
            groupLists.append({listed, groups});
        }
    } else {
        WebUser record;
        if (!ReadPermissions(record, QString()))
            return;
        records.append(record);
        groupLists.append({cmbUserIDs->currentText(), current});
    }

    // In the order of the struct's members: the ids to delete, the records to create, the groups
    // to map.
    WebUsersSave save{ids, records, groupLists};
    StartWrite([access = Access::Of(session_), save] { return SaveWebUsers(access, save); },
               [this, records, groupLists] { TakeUpdate(records, groupLists); });
}

void frmWebPermissionEdit::TakeUpdate(const QList<WebUser>& records,
                                      const QList<QPair<QString, QStringList>>& groupLists) {
    // Set puts a new object in place of the old one; a pointer obtained earlier goes on showing
    // the values from before the update.
    for (const WebUser& record : records)
        web_.dictUser.Set(bMultiUser ? record.userid : Trim(record.userid),
                          std::make_shared<WebUser>(record));
    if (bMultiUser) {
        for (const auto& [id, groups] : groupLists)
            web_.dictUserGroup.Set(id, groups);
        // The users go to the end of the list, selected.
        SaveUserSelection();
        const QSignalBlocker quiet(lstUserIDs);
        for (int i = lstUserIDs->count() - 1; i >= 0; --i)
            if (lstUserIDs->item(i)->isSelected())
                delete lstUserIDs->takeItem(i);
        // The form still shows what was saved. The flag and the blocker keep the selecting below
        // from making lstUserIDsClick reset it.
        bRestoringSelection = true;
        for (const QString& id : std::as_const(userSelection)) {
            lstUserIDs->addItem(id);
            lstUserIDs->item(lstUserIDs->count() - 1)->setSelected(true);
        }
        bRestoringSelection = false;
        SaveUserSelection();
        MsgBox(QStringLiteral("Selected users have been updated successfully."),
               vbOKOnly + vbInformation, QStringLiteral("Confirmation"));
    } else {
        user = Trim(cmbUserIDs->currentText());
        MsgBox(QStringLiteral("The user of '") + user +
                   QStringLiteral("' was updated successfully."),
               vbOKOnly + vbInformation, QStringLiteral("Confirmation"));
    }
}

// ---------------------------------------------------------------- groups

void frmWebPermissionEdit::lstGroupsClick() {
    if (!bEdit || !lstGroups->currentItem())
        return;
    const QString text = lstGroups->currentItem()->text();
    if (text.isEmpty())
        return;
    // Remembered for the next time the lists are filled, and named in UpdateGroup's question.
    group = text;
    if (const WebGroupPtr g = web_.dictGroup.Item(group))
        ShowGroup(*g);
}

// Fills the group tab from one record. The members are listed as the model holds them, as
// GROUP.USER entries.
void frmWebPermissionEdit::ShowGroup(const WebGroup& g) {
    txtGroupName->clear();
    txtGroupDes->clear();
    cmbGroupParent->setEditText(QString());
    lstGroupUsers->clear();
    txtGroupName->setText(g.GroupID);
    txtGroupDes->setText(g.GroupDes);
    if (web_.dictGroupUser.Exists(g.GroupID))
        lstGroupUsers->addItems(web_.dictGroupUser.Item(g.GroupID));
    // The parent is shown only when it is itself in the list, in exactly the same case; otherwise
    // the field stays empty.
    const int parent =
        cmbGroupParent->findText(g.Parent, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (parent >= 0)
        cmbGroupParent->setEditText(cmbGroupParent->itemText(parent));
}

void frmWebPermissionEdit::AddNewGroup() {
    // Checked against the loaded model before anything is sent, so a refusal costs no call to the
    // database and leaves the input in place.
    if (RefusedGroup(CheckNewGroup(web_, txtGroupName->text(), cmbGroupParent->currentText())))
        return;
    const QString name = Trim(txtGroupName->text());
    const QString parent = Trim(cmbGroupParent->currentText());
    // The captured texts are copies trimmed now, so later typing on the tab does not reach the
    // write.
    StartWrite([access = Access::Of(session_), name, description = Trim(txtGroupDes->text()),
                parent] { return CreateWebGroup(access, name, description, parent); },
               [this, name] {
                   group = name;
                   MsgBox(QStringLiteral("New group '") + group +
                              QStringLiteral("' was added successfully."),
                          vbOKOnly + vbInformation, QStringLiteral("Confirmation"));
               });
}

void frmWebPermissionEdit::UpdateGroup() {
    QListWidgetItem* selected = lstGroups->currentItem();
    if (!selected || !selected->isSelected()) {
        refuse(QStringLiteral("Please select Group ID from the list."));
        return;
    }
    // The name as listed, which is the group's key in the model. The name field may already hold a
    // new one, so the check of the parent has to go by this.
    const QString stored = selected->text();
    if (RefusedGroup(CheckGroupParent(web_, stored, cmbGroupParent->currentText())))
        return;
    if (MsgBox(QStringLiteral("Are you sure that you want to change the group of : ") + group +
                   QStringLiteral(" ?"),
               vbOKCancel, QStringLiteral("Confirmation")) != vbOK)
        return;
    const QString name = txtGroupName->text();
    // The typed name is compared in its stored form: "sales" for the group SALES is no rename, and
    // newName is then the null QString() that tells the call to keep the name.
    const bool rename = stored != WebName(name);
    StartWrite(
        [access = Access::Of(session_), stored = rename ? stored : name,
         newName = rename ? name : QString(), description = txtGroupDes->text(),
         parent = cmbGroupParent->currentText()] {
            return UpdateWebGroup(access, stored, newName, description, parent);
        },
        [this, name] {
            // After a rename the old name would no longer find the group, so the new one is
            // remembered.
            group = name;
            MsgBox(QStringLiteral("The group of '") + group +
                       QStringLiteral("' was updated successfully."),
                   vbOKOnly + vbInformation, QStringLiteral("Confirmation"));
        });
}

void frmWebPermissionEdit::DeleteGroup() {
    QListWidgetItem* selected = lstGroups->currentItem();
    if (!selected || !selected->isSelected()) {
        refuse(QStringLiteral("Please select Group ID from the list."));
        return;
    }
    // Copied before the question and the write, so that the answer does not depend on the list
    // item still being there.
    const QString name = selected->text();
    if (MsgBox(QStringLiteral("Are you sure that you want to delete/change the group of : ") +
                   name + QStringLiteral(" ?"),
               vbOKCancel, QStringLiteral("Confirmation")) != vbOK)
        return;
    StartWrite([access = Access::Of(session_), name] { return DeleteWebGroup(access, name); },
               [this, name] {
                   // The entry by its text: the lists may have been filled again meanwhile.
                   removeEntry(lstGroups, name, Qt::CaseSensitive);
                   // The fields showed the deleted group. They are emptied and the button is
                   // hidden again, so another delete needs the key combination once more.
                   txtGroupName->clear();
                   txtGroupDes->clear();
                   cmbGroupParent->setEditText(QString());
                   cmdDeleteGroup->setVisible(false);
                   cmdDeleteGroup->setEnabled(false);
               });
}

} // namespace qb
