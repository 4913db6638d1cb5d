/*
 * Gathers what creating new traders needs: the id rows, a password, an office and the traders to
 * copy from. The constructor builds the controls and starts the load; if that fails, loadFailed_
 * keeps exec and setVisible from showing the window. One model, traders_, feeds the source combos
 * and lstTraders, so a row number means the same trader in each, and dictCategorySource stores
 * such a number per checked category. Three flags tell the window's own changes from the user's:
 * checkingByWindow_ for check marks and selection, windowMovesFocus_ for focus and bSearchTyping
 * for text.
 */
#include "qb/frmCreateUser.h"

#include "DialogLook.h"

#include "qb/AccessKeys.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/Session.h"
#include "qb/SettingsCopy.h"
#include "qb/SharedLists.h"
#include "qb/TextFit.h"
#include "qb/TraderSourceCombo.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFinish.h"
#include "qb/WindowWork.h"
#include "qb/diaTraderID.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStringListModel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* NewLabel(QWidget* parent, const QString& caption) {
    return new QLabel(caption, parent);
}

} // namespace

// Form_Load fills the controls and can end the window, so it has to follow BuildControls.
frmCreateUser::frmCreateUser(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmCreateUser"));
    setWindowTitle(QStringLiteral("Create New User"));
    setFont(look::Tahoma(9.75));
    BuildControls();
    Form_Load();
}

frmCreateUser::~frmCreateUser() = default;

// Lays the window out from top to bottom and connects the signals at the end, once the widgets
// they name exist.
void frmCreateUser::BuildControls() {
    auto* rows = new QVBoxLayout(this);

    // Ids to create.
    auto* idsHeader = new QHBoxLayout;
    idsHeader->addWidget(NewLabel(this, QStringLiteral("User Ids")));
    idsHeader->addStretch();
    idsHeader->addWidget(NewLabel(this, QStringLiteral("Number of Trader IDs:")));
    lblIDCount = new QLabel(this);
    lblIDCount->setObjectName(QStringLiteral("lblIDCount"));
    idsHeader->addWidget(lblIDCount);
    rows->addLayout(idsHeader);
    // The list and its buttons are one part of the window: Tab goes from the
    // list to Add ID.
    auto* ids = new QWidget(this);
    auto* idRows = new QVBoxLayout(ids);
    idRows->setContentsMargins(0, 0, 0, 0);
    lvNewUsers = new QTreeWidget(ids);
    lvNewUsers->setObjectName(QStringLiteral("lvNewUsers"));
    lvNewUsers->setFont(look::Tahoma(9));
    lvNewUsers->setRootIsDecorated(false);
    lvNewUsers->setUniformRowHeights(true);
    lvNewUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvNewUsers->setHeaderLabels({QStringLiteral("Trader ID"), QStringLiteral("Trader Name"),
                                 QStringLiteral("Primary Email"), QStringLiteral("Account #"),
                                 QStringLiteral("Futures Account #"),
                                 QStringLiteral("Classification"), QStringLiteral("Firm"),
                                 QStringLiteral("NYSE VAN")});
    FitColumnsToContents(lvNewUsers);
    lvNewUsers->setMinimumHeight(120);
    idRows->addWidget(lvNewUsers, 1);
    auto* idButtons = new QHBoxLayout;
    cmdAddUserID = NewButton(ids, "cmdAddUserID", QStringLiteral("&Add ID"));
    cmdEdit = NewButton(ids, "cmdEdit", QStringLiteral("Edit ID"));
    cmdDeleteUserID = NewButton(ids, "cmdDeleteUserID", QStringLiteral("Delete ID"));
    idButtons->addWidget(cmdAddUserID);
    idButtons->addWidget(cmdEdit);
    idButtons->addWidget(cmdDeleteUserID);
    idButtons->addStretch();
    idRows->addLayout(idButtons);
    rows->addWidget(ids, 2);

    // Password and office.
    auto* common = new QHBoxLayout;
    common->addWidget(NewLabel(this, QStringLiteral("Password:")));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    HoldAtMost(txtPassword, 32);
    common->addWidget(txtPassword);
    common->addWidget(NewLabel(this, QStringLiteral("Office:")));
    cboOffice = new QComboBox(this);
    cboOffice->setObjectName(QStringLiteral("cboOffice"));
    common->addWidget(cboOffice, 1);
    rows->addLayout(common);

    // Account settings and the three copy steps, side by side.
    traders_ = new QStringListModel(this);
    auto* sources = new QHBoxLayout;
    auto* account = new QGroupBox(QStringLiteral("Account Settings"), this);
    auto* accountRows = new QVBoxLayout(account);
    accountRows->addWidget(NewLabel(account, QStringLiteral("Copy From")));
    cboAccountTraders = new TraderSourceCombo(traders_, account);
    cboAccountTraders->setObjectName(QStringLiteral("cboAccountTraders"));
    accountRows->addWidget(cboAccountTraders, 1);
    cmdSetAll = NewButton(account, "cmdSetAll", QStringLiteral("&Set For All"));
    accountRows->addWidget(cmdSetAll);
    sources->addWidget(account);
    // Returns the box and the combo through reference parameters. The combo starts disabled to
    // match the unchecked box; CopyStepCheck_Click keeps the two in step afterwards.
    auto copyStep = [&](const QString& caption, const char* checkName, const char* comboName,
                        QCheckBox*& check, TraderSourceCombo*& combo) {
        auto* frame = new QGroupBox(caption, this);
        auto* frameRows = new QVBoxLayout(frame);
        check = new QCheckBox(QStringLiteral("Copy From"), frame);
        check->setObjectName(QLatin1String(checkName));
        frameRows->addWidget(check);
        combo = new TraderSourceCombo(traders_, frame);
        combo->setObjectName(QLatin1String(comboName));
        combo->setEnabled(false);
        frameRows->addWidget(combo, 1);
        sources->addWidget(frame);
    };
    copyStep(QStringLiteral("Comm Rates"), "chkCommRate", "cboCommRateTrader", chkCommRate,
             cboCommRateTrader);
    copyStep(QStringLiteral("Admin Rebates"), "chkAdminRebates", "cboAdminRebateTrader",
             chkAdminRebates, cboAdminRebateTrader);
    copyStep(QStringLiteral("Admin Servers"), "chkAdminServers", "cboAdminServerTrader",
             chkAdminServers, cboAdminServerTrader);
    rows->addLayout(sources, 2);

    // Categories and their sources.
    auto* categories = new QGridLayout;
    categories->addWidget(NewLabel(this, QStringLiteral("QB Settings")), 0, 0);
    categories->addWidget(NewLabel(this, QStringLiteral("Copy From")), 0, 1);
    lstQBKeysCategories = new QListWidget(this);
    lstQBKeysCategories->setObjectName(QStringLiteral("lstQBKeysCategories"));
    lstQBKeysCategories->setFont(look::Tahoma(9));
    lstQBKeysCategories->setSelectionMode(QAbstractItemView::SingleSelection);
    // Spans two grid rows, so the category list stands beside both the search box and the trader
    // list.
    categories->addWidget(lstQBKeysCategories, 1, 0, 2, 1);
    txtTraders = new QLineEdit(this);
    txtTraders->setObjectName(QStringLiteral("txtTraders"));
    txtTraders->installEventFilter(this);
    categories->addWidget(txtTraders, 1, 1);
    lstTraders = new QListView(this);
    lstTraders->setObjectName(QStringLiteral("lstTraders"));
    lstTraders->setFont(look::Tahoma(9));
    lstTraders->setModel(traders_);
    lstTraders->setUniformItemSizes(true);
    lstTraders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTraders->setSelectionMode(QAbstractItemView::SingleSelection);
    categories->addWidget(lstTraders, 2, 1);
    rows->addLayout(categories, 2);

    // Activity log and the bottom buttons.
    rows->addWidget(NewLabel(this, QStringLiteral("Activity Log")));
    txtActivityLog = new QPlainTextEdit(this);
    txtActivityLog->setObjectName(QStringLiteral("txtActivityLog"));
    txtActivityLog->setFont(look::Tahoma(8.25));
    txtActivityLog->setReadOnly(true);
    txtActivityLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rows->addWidget(txtActivityLog, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdCreateID = NewButton(this, "cmdCreateID", QStringLiteral("&Create IDs"));
    Command2 = NewButton(this, "Command2", QStringLiteral("Close"));
    bottom->addWidget(cmdCreateID);
    bottom->addWidget(Command2);
    rows->addLayout(bottom);
    resize(760, 820);
    // Comes after the controls are made, so that their captions are there to be given keys.
    GiveCaptionsAccessKeys(this);

    connect(cmdAddUserID, &QPushButton::clicked, this, [this] { cmdAddUserID_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdDeleteUserID, &QPushButton::clicked, this, [this] { cmdDeleteUserID_Click(); });
    // clicked is not emitted by setChecked, which is why SetAllSources calls the handler itself
    // after checking a box.
    for (auto [check, combo] : {std::pair{chkCommRate, cboCommRateTrader},
                                std::pair{chkAdminRebates, cboAdminRebateTrader},
                                std::pair{chkAdminServers, cboAdminServerTrader}})
        connect(check, &QCheckBox::clicked, this,
                [this, check, combo] { CopyStepCheck_Click(check, combo); });
    for (TraderSourceCombo* combo : {cboAccountTraders, cboCommRateTrader, cboAdminRebateTrader})
        connect(combo, &TraderSourceCombo::lostFocus, this,
                [this, combo] { SourceCombo_LostFocus(combo); });
    // itemChanged also reports marks set by code; the flag keeps those from being handled as the
    // user's.
    connect(lstQBKeysCategories, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!checkingByWindow_)
            lstQBKeysCategories_ItemCheck(item);
    });
    connect(lstQBKeysCategories, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { lstQBKeysCategories_ItemClick(item); });
    // Covers moves by keyboard, which send no itemClicked; the connection above covers a click on
    // the item that is already current. The item is null when the list loses its current entry.
    connect(lstQBKeysCategories, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) {
                if (item && !checkingByWindow_)
                    lstQBKeysCategories_ItemClick(item);
            });
    connect(lstTraders, &QListView::clicked, this, [this] { lstTraders_Click(); });
    // SelectTrader moves the current row itself and then calls lstTraders_Click once; without the
    // flag test the handler would run during the move as well.
    connect(lstTraders->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!checkingByWindow_)
            lstTraders_Click();
    });
    connect(cboAccountTraders->list()->selectionModel(), &QItemSelectionModel::selectionChanged,
            this, [this] { OfferSourceOffice(); });
    // activated is sent for a user's choice and not for setCurrentIndex, so the office set by
    // OfferSourceOffice does not count as chosen.
    connect(cboOffice, &QComboBox::activated, this, [this] { officeChosen_ = true; });
    connect(cmdSetAll, &QPushButton::clicked, this, [this] { cmdSetAll_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(cmdCreateID, &QPushButton::clicked, this, [this] { cmdCreateID_Click(); });
}

// The office offered is the account source's, when he has one of the list,
// until the administrator chooses one himself.
void frmCreateUser::OfferSourceOffice() {
    const int source = cboAccountTraders->listIndex();
    if (source < 0 || officeChosen_)
        return;
    // A trader the session does not know gives -1 and so an empty office, which leaves the combo
    // as it is.
    const qsizetype trader = session_.traders.indexOf(cboAccountTraders->itemText(source));
    const QString office = trader < 0 ? QString() : session_.traders.account(trader);
    if (office.isEmpty())
        return;
    // Form_Load adds one entry per office in the order of aOffices, so an index into the combo is
    // also an index into that array. An office code without a match changes nothing.
    for (int i = 0; i < cboOffice->count(); ++i)
        if (session_.aOffices.value(i).AccountCode == office) {
            cboOffice->setCurrentIndex(i);
            return;
        }
}

// Fills what the session already holds at once and leaves the categories to the read started at
// the end.
void frmCreateUser::Form_Load() {
    bSearchTyping = false;
    traders_->setStringList(session_.traders.ids());
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
        cboOffice->addItem(session_.aOffices[i].Name);
    cboOffice->setCurrentIndex(cboOffice->count() > 0 ? 0 : -1);
    txtActivityLog->clear();
    lblIDCount->setText(QStringLiteral("0"));
    dictCategorySource.RemoveAll();
    dictCategoryID.RemoveAll();
    // Both stay disabled until a checked category is there to receive a source.
    txtTraders->setEnabled(false);
    lstTraders->setEnabled(false);
    work_->start(
        {lstQBKeysCategories, cmdSetAll, cmdCreateID},
        [access = Access::Of(session_)] { return LoadCreationWindow(access); },
        [this](const Outcome<CreationWindowLoad>& load) {
            if (!load.isDone()) {
                // Needed besides done: the load can end before exec is called, and the flag then
                // stops exec from opening the window.
                loadFailed_ = true;
                Show(load);
                return done(QDialog::Rejected); // the window unloads
            }
            // Set before Show, because the web handler below may turn it off again.
            webConnected_ = true;
            const auto unload = [this](const DbFailure& failure) {
                loadFailed_ = true;
                ShowDBError(failure);
                done(QDialog::Rejected); // the window unloads
            };
            // The two parts fail differently. A web failure shows a message and clears
            // webConnected_ but does not unload the window; a failed category read does unload it.
            Show(load,
                 {ShownIn(CreationLoadPart::Web,
                          [this](const DbFailure& failure) {
                              webConnected_ = false;
                              MsgBox(WebConnectionErrorText(failure), vbOKOnly + vbCritical);
                          }),
                  StopAt(CreationLoadPart::Categories, unload),
                  [this](const CreationWindowLoad& read) { ListCategories(read.categories); }});
        });
}

// Both dictionaries use the description as key, since that is the text the list items carry into
// the click and check handlers.
void frmCreateUser::ListCategories(const QList<QBCategory>& categories) {
    try {
        for (const QBCategory& category : categories) {
            dictCategoryID.Add(category.description, category.id);
            auto* item = new QListWidgetItem(category.description, lstQBKeysCategories);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The item is in the list already, so setting its mark emits itemChanged; the flag
            // keeps this from passing as a check by the user.
            checkingByWindow_ = true;
            item->setCheckState(Qt::Unchecked);
            checkingByWindow_ = false;
        }
    } catch (const std::exception& error) {
        // The exception may have come while the flag was up. Left that way, it would silence the
        // handlers for checks and selection.
        checkingByWindow_ = false;
        loadFailed_ = true;
        ShowDBError(error);
        done(QDialog::Rejected); // the window unloads
    }
}

// A load that failed before this call ends the window without a show; one that fails later ends it
// through done.
int frmCreateUser::exec() {
    if (loadFailed_)
        return QDialog::Rejected; // the window unloads without being shown
    return QDialog::exec();
}

void frmCreateUser::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Further show events leave the focus where the user put it.
    if (!shown_) {
        shown_ = true;
        lvNewUsers->setFocus(); // the source boxes check what they hold when left
    }
}

// After a failed load a request to show turns into a hide, which also covers callers that use show
// instead of exec.
void frmCreateUser::setVisible(bool visible) {
    QDialog::setVisible(visible && !loadFailed_);
}

// ---------------------------------------------------------------- the id list

void frmCreateUser::UpdateIDCount() {
    lblIDCount->setText(QString::number(lvNewUsers->topLevelItemCount()));
}

// Leaves the id column alone, so an edit can reuse it on an existing row; AddRow writes the id
// itself.
void frmCreateUser::FillRow(QTreeWidgetItem* row, const NewTraderId& data) {
    row->setText(colTraderName, data.name);
    row->setText(colPrimaryEmail, data.email);
    row->setText(colAccount, data.account);
    row->setText(colFuturesAccount, data.futures);
    row->setText(colClassification, data.classification);
    row->setText(colFirm, data.firm);
    row->setText(colNyseVan, data.nyseVan);
    FitColumnsToContents(lvNewUsers);
}

// The values go by position into NewTraderId: id, name, email, account, futures account,
// classification, firm, NYSE VAN. They are all texts, so two swapped lines would still compile and
// put the values in the wrong columns.
NewTraderId frmCreateUser::RowOf(const diaTraderID& dialog) {
    return {dialog.txtID->text(),
            dialog.txtTraderName->text(),
            dialog.txtPrimaryEmail->text(),
            dialog.txtSWAccount->text(),
            dialog.txtFuturesAccount->text(),
            dialog.cboClass->currentText(),
            dialog.cboFirm->currentIndex() < 0 ? QString() : dialog.cboFirm->currentText(),
            dialog.txtNyseVan->text()};
}

void frmCreateUser::cmdAddUserID_Click() {
    diaTraderID dialog(session_, this);
    forms::Finish(session_, dialog);
    dialog.exec();
    if (dialog.cancelled != 0)
        return;
    // The dialog ends with this function while AddRow may run later, so the values are copied out
    // of it now.
    work_->afterTraderList(session_, {cmdAddUserID},
                           [this, data = RowOf(dialog)] { AddRow(data); });
}

// Adds the row only after four refusals have been passed: an id the session knows, an id already
// in the list, a blank id and a blank email. A refusal shows its message and drops the entry.
void frmCreateUser::AddRow(const NewTraderId& data) {
    const QString& id = data.id;
    if (IsAllowedTrader(session_, id)) {
        MsgBox(QStringLiteral("Specified trader ID already exists"));
        return;
    }
    // Compares without regard to case, so "ab1" is refused when AB1 is in the list.
    for (int i = 0; i < lvNewUsers->topLevelItemCount(); ++i)
        if (QString::compare(lvNewUsers->topLevelItem(i)->text(colTraderID), id,
                             Qt::CaseInsensitive) == 0) {
            MsgBox(QStringLiteral("Specified trader ID was already added"));
            return;
        }
    if (Trim(id).isEmpty()) {
        MsgBox(QStringLiteral("Trader ID cannot be blank"));
        return;
    }
    if (Trim(data.email).isEmpty()) {
        MsgBox(QStringLiteral("Primary Email cannot be blank"));
        return;
    }
    auto* row = new QTreeWidgetItem(lvNewUsers);
    row->setText(colTraderID, id);
    FillRow(row, data);
    UpdateIDCount();
}

// Opens the same dialog filled from the selected row and writes the answers back to that row. The
// id cannot change, so the duplicate checks of AddRow are not needed here.
void frmCreateUser::cmdEdit_Click() {
    const QList<QTreeWidgetItem*> chosen = lvNewUsers->selectedItems();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Please select id you want to edit"), vbExclamation,
               QStringLiteral("Nothing To Edit"));
        return;
    }
    QTreeWidgetItem* row = chosen.first();
    diaTraderID dialog(session_, this);
    forms::Finish(session_, dialog);
    dialog.txtID->setText(row->text(colTraderID));
    // Disabling the box also keeps diaTraderID::showEvent from giving it the focus. Its text is
    // still checked on OK.
    dialog.txtID->setEnabled(false);
    dialog.txtTraderName->setText(row->text(colTraderName));
    dialog.txtSWAccount->setText(row->text(colAccount));
    dialog.txtFuturesAccount->setText(row->text(colFuturesAccount));
    dialog.txtPrimaryEmail->setText(row->text(colPrimaryEmail));
    dialog.txtNyseVan->setText(row->text(colNyseVan));
    const QString firm = row->text(colFirm);
    // A blank firm and one that is no longer offered both end at -1, which shows as no firm.
    dialog.cboFirm->setCurrentIndex(Trim(firm).isEmpty() ? -1 : dialog.cboFirm->findText(firm));
    const QStringList classes{QStringLiteral("Pro Internal"), QStringLiteral("Pro External"),
                              QStringLiteral("Non Pro")};
    // Adding 1 skips the blank entry at the top of the combo: "Pro External" is at position 1 here
    // and index 2 there. An empty or unknown text gives -1 and so index 0, the blank entry.
    dialog.cboClass->setCurrentIndex(int(classes.indexOf(row->text(colClassification))) + 1);
    dialog.exec();
    if (dialog.cancelled == 0)
        FillRow(row, RowOf(dialog));
}

void frmCreateUser::cmdDeleteUserID_Click() {
    const QList<QTreeWidgetItem*> chosen = lvNewUsers->selectedItems();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Please select a trader id you want to delete"), vbOKOnly,
               QStringLiteral("Nothing to Delete"));
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to delete selected trader id?"), vbYesNo,
               QStringLiteral("Confirm Delete")) != vbYes)
        return;
    // Deleting a tree item also takes it out of the tree, so the count has to be taken afterwards.
    delete chosen.first();
    UpdateIDCount();
}

// ---------------------------------------------------------------- sources

void frmCreateUser::CopyStepCheck_Click(QCheckBox* check, TraderSourceCombo* combo) {
    // Enabling, disabling and setFocus can take the focus from a source combo; the flag keeps
    // SourceCombo_LostFocus from checking one that the window itself made lose it.
    const QScopedValueRollback moving(windowMovesFocus_, true);
    if (check->isChecked()) {
        // A disabled widget cannot take the focus, so enabling comes first. The first trader is
        // the starting source.
        combo->setEnabled(true);
        combo->setListIndex(0);
        combo->setFocus();
    } else {
        combo->setListIndex(-1);
        combo->setEnabled(false);
    }
}

// Turns typed text into a selected entry once work_ reports the trader list. Blank text clears the
// selection without a message, an unknown id shows one, and an allowed id is looked up exactly, so
// " abc " is searched as ABC. An allowed id that the combo does not hold clears the selection too.
void frmCreateUser::SelectAllowedTrader(TraderSourceCombo* combo, std::function<void()> then) {
    work_->afterTraderList(session_, {}, [this, combo, then = std::move(then)] {
        const QString typed = Trim(combo->text().toUpper());
        if (typed.isEmpty()) {
            combo->clearSelection(); // no source chosen yet: nothing to refuse
        } else if (!IsAllowedTrader(session_, typed)) {
            MsgBox(combo->text() + QStringLiteral(" is not a valid trader id"), vbCritical,
                   QStringLiteral("Invalid trader id"));
            combo->clearSelection();
        } else {
            const int entry = combo->findExact(typed);
            if (entry >= 0)
                combo->setListIndex(entry);
            else
                combo->clearSelection();
        }
        // Runs after each of the branches, a refused id included, so the follow-up can meet a
        // combo with nothing selected.
        if (then)
            then();
    });
}

void frmCreateUser::SourceCombo_LostFocus(TraderSourceCombo* combo) {
    // A selected entry came from the list and needs no check; text without one is looked up when
    // the user leaves the combo.
    if (windowMovesFocus_ || combo->listIndex() >= 0)
        return;
    SelectAllowedTrader(combo);
}

// ---------------------------------------------------------------- categories

QListWidgetItem* frmCreateUser::SelectedCategory() const {
    QListWidgetItem* item = lstQBKeysCategories->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

// Returns -1 when no trader is selected, the same value that makes SelectTrader clear the list.
int frmCreateUser::SelectedTraderIndex() const {
    const QModelIndexList chosen = lstTraders->selectionModel()->selectedRows();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

// Selects a row, or clears the selection when the index is out of range, as -1 is. The handler is
// held back during the change and then called once, so it also runs when the row was current
// already and Qt would report no change.
void frmCreateUser::SelectTrader(int index) {
    checkingByWindow_ = true;
    if (index >= 0 && index < traders_->rowCount()) {
        const QModelIndex entry = traders_->index(index, 0);
        lstTraders->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
        lstTraders->scrollTo(entry);
    } else {
        lstTraders->selectionModel()->clear();
    }
    checkingByWindow_ = false;
    lstTraders_Click();
}

void frmCreateUser::lstQBKeysCategories_ItemCheck(QListWidgetItem* item) {
    checkingByWindow_ = true;
    // The category has to be selected first, since lstTraders_Click stores the source under
    // whichever category is selected. Ticking a box need not have selected its row.
    lstQBKeysCategories->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    checkingByWindow_ = false;
    txtTraders->clear();
    const QString category = item->text();
    if (item->checkState() == Qt::Checked) {
        txtTraders->setEnabled(true);
        lstTraders->setEnabled(true);
        // The entry must exist before SelectTrader, because lstTraders_Click reads it to compare
        // with the new row. A newly checked category thus starts with trader 0.
        dictCategorySource.Set(category, 0);
        SelectTrader(0);
        lstTraders->setFocus();
    } else {
        txtTraders->setEnabled(false);
        lstTraders->setEnabled(false);
        // An unchecked category keeps no source; checking it again starts from trader 0 and not
        // from the earlier choice.
        dictCategorySource.Remove(category);
    }
}

// Shows the source stored for the category, or no selection if there is none. For an unchecked
// category it empties and disables the trader controls.
void frmCreateUser::lstQBKeysCategories_ItemClick(QListWidgetItem* item) {
    if (item->checkState() == Qt::Checked) {
        txtTraders->setEnabled(true);
        lstTraders->setEnabled(true);
        SelectTrader(dictCategorySource.Exists(item->text()) ? dictCategorySource.Item(item->text())
                                                             : -1);
    } else {
        txtTraders->clear();
        txtTraders->setEnabled(false);
        lstTraders->setEnabled(false);
    }
}

// Stores the selected trader for the selected category if that is checked, then shows the id in
// the search box. The SelectTrader calls end here, so code and mouse take the same path.
void frmCreateUser::lstTraders_Click() {
    const int selected = SelectedTraderIndex();
    if (QListWidgetItem* category = SelectedCategory();
        category && category->checkState() == Qt::Checked &&
        dictCategorySource.Item(category->text()) != selected)
        dictCategorySource.Set(category->text(), selected);
    // During a search the box holds what the user is typing; writing the full id into it would get
    // in the way of the next character.
    if (!bSearchTyping)
        txtTraders->setText(selected < 0 ? QString()
                                         : traders_->index(selected, 0).data().toString());
}

// Selects the first trader whose id begins with the typed text. With AA1 and AB2, "AB" makes AB2
// the source and the box still reads "AB".
void frmCreateUser::txtTraders_KeyUp() {
    const QString typed = Trim(txtTraders->text());
    if (!typed.isEmpty()) {
        const QStringList ids = traders_->stringList();
        for (qsizetype i = 0; i < ids.size(); ++i)
            if (ids[i].startsWith(typed, Qt::CaseSensitive)) {
                bSearchTyping = true;
                SelectTrader(int(i));
                bSearchTyping = false;
                return;
            }
    }
    // Reached with an empty box or no match, and with bSearchTyping off. The first trader becomes
    // the source and his id replaces the text: with AA1 first, typing "X" leaves AA1 in the box.
    if (traders_->rowCount() > 0)
        SelectTrader(0);
}

bool frmCreateUser::eventFilter(QObject* watched, QEvent* event) {
    // On release the box already holds the typed character; on press the search would be one
    // behind.
    if (watched == txtTraders && event->type() == QEvent::KeyRelease)
        txtTraders_KeyUp();
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- set for all, close

void frmCreateUser::cmdSetAll_Click() {
    // Covers this call alone. SetAllSources raises the flag again because it may run after this
    // function has returned.
    const QScopedValueRollback moving(windowMovesFocus_, true);
    SelectAllowedTrader(cboAccountTraders, [this] { SetAllSources(); });
}

void frmCreateUser::SetAllSources() {
    const QScopedValueRollback moving(windowMovesFocus_, true);
    const int source = cboAccountTraders->listIndex();
    for (auto [check, combo] : {std::pair{chkCommRate, cboCommRateTrader},
                                std::pair{chkAdminRebates, cboAdminRebateTrader}}) {
        // setChecked sends no clicked, so the handler is called by hand to enable the combo. It
        // picks trader 0, which the line after the block replaces with the chosen source.
        if (!check->isChecked()) {
            check->setChecked(true);
            CopyStepCheck_Click(check, combo);
        }
        combo->setListIndex(source);
    }
    lstTraders->setEnabled(true);
    // Comes after the list is enabled and before the marks are set; it highlights the source and
    // stores it for a selected category that is already checked.
    SelectTrader(source);
    txtTraders->setEnabled(true);
    txtTraders->setText(cboAccountTraders->text());
    // Without the flag each new mark would run lstQBKeysCategories_ItemCheck, which sets the
    // source to trader 0. With it up, a source at row 4 is stored as 4 for each category.
    checkingByWindow_ = true;
    for (int i = 0; i < lstQBKeysCategories->count(); ++i) {
        QListWidgetItem* item = lstQBKeysCategories->item(i);
        item->setCheckState(Qt::Checked);
        dictCategorySource.Set(item->text(), source);
    }
    checkingByWindow_ = false;
    // CopyStepCheck_Click may have moved the focus to a combo. It returns to the button while
    // windowMovesFocus_ is still up, so that combo is not checked on the way.
    cmdSetAll->setFocus();
}

void frmCreateUser::Command2_Click() {
    if (MsgBox(QStringLiteral("Are you sure you want to close this form?"), vbYesNo,
               QStringLiteral("Confirm Close")) == vbYes)
        done(QDialog::Rejected);
}

void frmCreateUser::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore(); // a run ends before the window can close
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace qb
