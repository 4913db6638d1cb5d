/*
 * Lets an administrator choose a gateway, mark the traders and servers assigned to it, save the
 * differences and create new gateways. The first show event loads the gateways, then the traders,
 * then the servers; choosing a gateway reads its assignments and sets the marks.
 * dictAssignedTraders and dictAssignedServers hold the assignments as last read or saved, and a
 * save sends the difference between them and the marks on screen. bAssignmentsChanged records that
 * the user touched a mark, while marking_ keeps server marks set by code from counting as edits.
 */
#include "qb/frmGrixMgmt.h"

#include "qb/ConfigOperations.h"
#include "qb/Dialogs.h"
#include "qb/GatewayChanges.h"
#include "qb/IdChecksModel.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/TextFit.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {
// Data under this role in column 0 holds the record's id, apart from the text shown; lookups and
// saves go by it.
constexpr int kTagRole = Qt::UserRole;

QLineEdit* newBox(QWidget* parent, const char* name, int maxLength, bool masked) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    HoldAtMost(box, maxLength);
    if (masked)
        box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton* newButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// An item shows a check box once it has a check state, so the explicit Unchecked makes the box
// appear. The item is already in the list by then, so this emits itemChanged.
QTreeWidgetItem* checkableItem(QTreeWidget* list, const QStringList& texts) {
    auto* item = new QTreeWidgetItem(list, texts);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

// Takes one mark per row in list order, unchecked rows included, since a cleared mark can be a
// change to send too.
QList<gateways::Mark> marksOf(const QTreeWidget* servers) {
    QList<gateways::Mark> marks;
    for (int i = 0; i < servers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = servers->topLevelItem(i);
        marks.append({item->data(0, kTagRole).toString(), item->checkState(0) == Qt::Checked});
    }
    return marks;
}

QList<gateways::Mark> marksOf(const IdChecksModel& traders) {
    QList<gateways::Mark> marks;
    marks.reserve(traders.count());
    for (int row = 0; row < traders.count(); ++row)
        marks.append({traders.id(row), traders.isChecked(row)});
    return marks;
}

void warn(const char* text, const char* title) {
    MsgBox(QString::fromLatin1(text), vbExclamation, QString::fromLatin1(title));
}
} // namespace

frmGrixMgmt::frmGrixMgmt(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmGrixMgmt"));
    setWindowTitle(QStringLiteral("GRIX Management"));

    Label1 = NewLabel(this, "Label1", "Gateways");
    lstGateways = NewReportList(this, QStringLiteral("lstGateways"), {QStringLiteral("Gateway")});
    lstGateways->setMinimumWidth(180);
    NoRowUntilChosen(lstGateways);
    Label4 = NewLabel(this, "Label4", "Gateway Traders");
    txtTraders = newBox(this, "txtTraders", 32767, false);
    TypeInCapitals(txtTraders);
    txtTraders->installEventFilter(this);
    traderChecks = new IdChecksModel(QStringLiteral("Trader"), this);
    lstTraders = new QTreeView(this);
    lstTraders->setObjectName(QStringLiteral("lstTraders"));
    lstTraders->setModel(traderChecks);
    lstTraders->setRootIsDecorated(false);
    lstTraders->setUniformRowHeights(true);
    lstTraders->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTraders->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstTraders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTraders->setMinimumWidth(180);
    Label5 = NewLabel(this, "Label5", "Gateway Servers");
    lstServers =
        NewReportList(this, QStringLiteral("lstServers"),
                      {QStringLiteral("Name"), QStringLiteral("IP"), QStringLiteral("Port")});
    lstServers->setMinimumWidth(330);
    lstServers->setColumnWidth(0, 130);
    lstServers->setColumnWidth(1, 100);

    Frame1 = new QGroupBox(QStringLiteral("Create New Gateway"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Name = NewLabel(Frame1, "Name", "Name");
    txtName = newBox(Frame1, "txtName", 15, false);
    Label2 = NewLabel(Frame1, "Label2", "Password");
    txtPasswd = newBox(Frame1, "txtPasswd", 32, true);
    Label3 = NewLabel(Frame1, "Label3", "Confirm Password");
    txtConfirmPasswd = newBox(Frame1, "txtConfirmPasswd", 32, true);
    btnAddGateway = newButton(Frame1, "btnAddGateway", "Add New Gateway");
    auto* create = new QGridLayout(Frame1);
    create->addWidget(Name, 0, 0);
    create->addWidget(txtName, 0, 1);
    create->addWidget(Label2, 1, 0);
    create->addWidget(txtPasswd, 1, 1);
    create->addWidget(Label3, 2, 0);
    create->addWidget(txtConfirmPasswd, 2, 1);
    create->addWidget(btnAddGateway, 3, 0, 1, 2);
    Name->setBuddy(txtName);
    Label2->setBuddy(txtPasswd);
    Label3->setBuddy(txtConfirmPasswd);

    btnSaveChanges = newButton(this, "btnSaveChanges", "Save");
    btnClose = newButton(this, "btnClose", "Close");

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(lstGateways, 1);
    left->addWidget(Frame1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(Label4);
    middle->addWidget(txtTraders);
    middle->addWidget(lstTraders, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Label5);
    right->addWidget(lstServers, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSaveChanges);
    buttons->addWidget(btnClose);
    right->addLayout(buttons);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right, 1);
    FitShortBoxes(this);
    resize(QSize(760, 480).expandedTo(sizeHint()));

    connect(lstGateways, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = lstGateways->selectedItems();
        if (!selected.isEmpty())
            lstGateways_ItemClick(selected.first());
    });
    // itemChanged fires for marks set by code as well as by the user. Without the test of
    // marking_, loading a gateway would count as an edit and lead to a needless question about
    // saving.
    connect(lstServers, &QTreeWidget::itemChanged, this, [this] {
        if (!marking_)
            bAssignmentsChanged = true;
    });
    connect(traderChecks, &IdChecksModel::userChecked, this,
            [this] { bAssignmentsChanged = true; });
    connect(btnSaveChanges, &QPushButton::clicked, this, &frmGrixMgmt::btnSaveChanges_Click);
    connect(btnAddGateway, &QPushButton::clicked, this, &frmGrixMgmt::btnAddGateway_Click);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
}

// loaded_ limits the load to the first showing. A second Form_Load would append the gateways again
// and forget which one is current.
void frmGrixMgmt::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

QList<QWidget*> frmGrixMgmt::assignmentControls() const {
    return {lstGateways, lstTraders, txtTraders, lstServers, btnSaveChanges};
}

void frmGrixMgmt::Form_Load() {
    bAssignmentsChanged = false;
    iCurrentGateway = -1;
    // Gateways and servers come from one read but are shown in two stages. The last step copies
    // the outcome, because LoadServers waits for the trader list and may use it after this
    // callback has returned.
    work_->start(
        assignmentControls() << btnAddGateway,
        [access = Access::Of(session_)] { return ReadGatewayLists(access); },
        [this](const Outcome<GatewayLists>& lists) {
            // A failed read ends the load; what was read before it stays listed.
            Show(lists, {[this](const GatewayLists& read) { ListGateways(read.gateways); },
                         StopAt(ConfigPart::Gateways), [this, lists] { LoadServers(lists); }});
        });
}

void frmGrixMgmt::ListGateways(const QStringList& ids) {
    for (const QString& id : ids) {
        auto* item = new QTreeWidgetItem(lstGateways, {id});
        item->setData(0, kTagRole, id);
    }
}

void frmGrixMgmt::LoadServers(const Outcome<GatewayLists>& lists) {
    // The servers' part of the load is shown once the traders are listed.
    work_->afterTraderList(session_, assignmentControls(), [this, lists] {
        // The rows must be there before a gateway's assignments arrive, since MarkTraders finds
        // each trader by its row.
        traderChecks->setIds(session_.traders.ids());
        Show(lists, {[this](const GatewayLists& read) {
                         marking_ = true;
                         for (const gateways::Server& server : read.servers)
                             checkableItem(lstServers, {server.name, server.ip, server.port})
                                 ->setData(0, kTagRole, server.id);
                         marking_ = false;
                     },
                     ConfigPart::Servers});
    });
}

// Turns the 1-based iCurrentGateway into a list index: 1 reads item 0. Before a gateway is chosen,
// -1 asks for item -2, for which Qt returns null, and the id comes back empty.
QString frmGrixMgmt::currentGatewayId() const {
    QTreeWidgetItem* item = lstGateways->topLevelItem(iCurrentGateway - 1);
    return item ? item->data(0, kTagRole).toString() : QString();
}

void frmGrixMgmt::lstGateways_ItemClick(QTreeWidgetItem* gateway) {
    const int position = lstGateways->indexOfTopLevelItem(gateway) + 1;
    // Choosing the current gateway again must not reload it, as that would wipe unsaved marks.
    if (position == iCurrentGateway)
        return;
    if (bAssignmentsChanged && iCurrentGateway != -1 &&
        MsgBox(QStringLiteral("Do you wish to save the changes to ") + currentGatewayId() +
                   QStringLiteral("?"),
               vbYesNoCancel, QStringLiteral("Save Gateway Changes")) == vbYes) {
        // The next gateway is loaded whether the save succeeded or not.
        SaveGatewayChanges([this, position](bool) { ChooseGateway(position); });
        // The callback moves on once the save has ended. Going on from here as well would load the
        // next gateway while the save is still running.
        return;
    }
    ChooseGateway(position);
}

// The position is set before the load, which takes the gateway id from it. From here on, the marks
// of the previous gateway no longer count as unsaved.
void frmGrixMgmt::ChooseGateway(int position) {
    bAssignmentsChanged = false;
    iCurrentGateway = position;
    LoadGatewayAssignments();
}

void frmGrixMgmt::LoadGatewayAssignments() {
    // A later gateway replaces the read; no mark is set by hand meanwhile.
    work_->startNamed(
        QStringLiteral("assignments"), assignmentControls(),
        [access = Access::Of(session_), id = currentGatewayId()] {
            return ReadGatewayAssignments(access, id);
        },
        [this](const Outcome<GatewayAssignments>& assigned) {
            // A failed read ends the marking; the marks set so far stay.
            Show(assigned, {[this](const GatewayAssignments& read) { MarkTraders(read.traders); },
                            StopAt(ConfigPart::AssignedTraders),
                            [this](const GatewayAssignments& read) { MarkServers(read.servers); },
                            ConfigPart::AssignedServers});
        });
}

// Replaces both the marks and dictAssignedTraders with the assignments just read.
// SaveGatewayChanges compares the two, so they must change together or a save would mix the
// assignments of two gateways.
void frmGrixMgmt::MarkTraders(const QStringList& traders) {
    const QScopedValueRollback marking(marking_, true);
    traderChecks->uncheckAll();
    dictAssignedTraders.clear();
    for (const QString& trader : traders) {
        dictAssignedTraders.insert(trader);
        traderChecks->setChecked(traderChecks->rowOf(trader), true);
    }
}

void frmGrixMgmt::MarkServers(const QStringList& servers) {
    // setCheckState emits itemChanged when it changes a mark. The rollback restores marking_ on
    // leaving, even if something throws.
    const QScopedValueRollback marking(marking_, true);
    for (int i = 0; i < lstServers->topLevelItemCount(); ++i)
        lstServers->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    dictAssignedServers.clear();
    // An id without a row in the list still enters the set but marks nothing. The search stops at
    // the first row with the id.
    for (const QString& server : servers) {
        dictAssignedServers.insert(server);
        for (int i = 0; i < lstServers->topLevelItemCount(); ++i) {
            if (lstServers->topLevelItem(i)->data(0, kTagRole).toString() == server) {
                lstServers->topLevelItem(i)->setCheckState(0, Qt::Checked);
                break;
            }
        }
    }
}

// Compares the marks with the stored sets, sends the differences and reports through then. It
// calls then at once with true when nothing differs, otherwise after the work has ended, with true
// only if no part failed. Callers must put what depends on the save into then, not after the call.
void frmGrixMgmt::SaveGatewayChanges(const std::function<void(bool saved)>& then) {
    const QList<gateways::Mark> servers = marksOf(lstServers);
    const QList<gateways::Mark> traders = marksOf(*traderChecks);
    const GatewayChanges changes{currentGatewayId(),
                                 gateways::ChangeSet(servers, dictAssignedServers),
                                 gateways::ChangeSet(traders, dictAssignedTraders)};
    // A mark can be set and put back, for example a server checked and unchecked again. The edit
    // flag is then set although there is nothing to send.
    if (changes.servers == gateways::kNoChange && changes.traders == gateways::kNoChange)
        return then(true);
    work_->start(
        assignmentControls() << btnAddGateway << btnClose,
        [access = Access::Of(session_), changes] { return SendGatewayChanges(access, changes); },
        [this, servers, traders, then](const Outcome<GatewaySave>& save) {
            if (Show(save, {[&](const GatewaySave& saved) {
                                // Servers and traders can succeed or fail separately. Only a saved
                                // half moves its set forward, so the next save still finds the
                                // changes of the other half.
                                if (saved.serversSaved)
                                    dictAssignedServers =
                                        gateways::AfterSave(servers, dictAssignedServers);
                                if (saved.tradersSaved)
                                    dictAssignedTraders =
                                        gateways::AfterSave(traders, dictAssignedTraders);
                            },
                            EveryFailedPart()}))
                return then(false);
            then(save.failedParts().empty());
        });
}

void frmGrixMgmt::btnSaveChanges_Click() {
    if (!bAssignmentsChanged)
        return;
    // Marks can be set before a gateway is chosen, so the edit flag alone does not prove that
    // there is one to save to.
    if (iCurrentGateway == -1) {
        MsgBox(QStringLiteral("No gateway is selected. Select a gateway, then mark its servers "
                              "and traders."),
               vbExclamation, QStringLiteral("Save Gateway Changes"));
        return;
    }
    // The edit flag is cleared on success alone; after a failure it stays set, so Save can be
    // pressed again.
    SaveGatewayChanges([this](bool saved) {
        if (!saved)
            return;
        MsgBox(QStringLiteral("Changes to ") + currentGatewayId() + QStringLiteral(" saved."),
               vbInformation, QStringLiteral("Changes Saved"));
        bAssignmentsChanged = false;
    });
}

// Acts on the release of a key, not the press, because by then the box already holds the typed
// character. The event is passed on, so editing works as usual.
bool frmGrixMgmt::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtTraders && event->type() == QEvent::KeyRelease)
        txtTraders_KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QWidget::eventFilter(watched, event);
}

// Makes the first trader whose id starts with the typed text current; Enter also flips its mark.
// With AB1, AD2 and AD3 listed, typing AD stops at row 1, which is AD2. The comparison minds case,
// which fits a box that types in capitals.
void frmGrixMgmt::txtTraders_KeyUp(int key) {
    const QString typed = Trim(txtTraders->text());
    int found = -1;
    if (!typed.isEmpty()) {
        for (int row = 0; row < traderChecks->count() && found < 0; ++row)
            if (traderChecks->id(row).startsWith(typed))
                found = row;
    }
    // Empty or unmatched text scrolls back to the top and returns before the Enter branch, so no
    // mark changes without a match.
    if (found < 0) {
        if (traderChecks->count() > 0)
            lstTraders->scrollTo(traderChecks->index(0, 0));
        return;
    }
    const QModelIndex cell = traderChecks->index(found, 0);
    lstTraders->setCurrentIndex(cell);
    lstTraders->scrollTo(cell);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The administrator's own change, as a click on the box would be.
        traderChecks->setChecked(found, !traderChecks->isChecked(found));
        bAssignmentsChanged = true;
        // The full id replaces the typed part and is selected, so the next character typed starts
        // a new search.
        txtTraders->setText(traderChecks->id(found));
        txtTraders->selectAll();
    }
}

// Checks name, duplicate, password and confirmation in that order and stops at the first that
// fails, so one message is shown at a time. Blanks around the three texts are dropped before they
// are checked or sent.
void frmGrixMgmt::btnAddGateway_Click() {
    const QString name = Trim(txtName->text());
    const QString password = Trim(txtPasswd->text());
    const QString confirmation = Trim(txtConfirmPasswd->text());
    if (name.isEmpty())
        return warn("The gateway name cannot be empty", "Gateway Name");
    // The comparison is exact and minds case: GW1 and gw1 count as different names here.
    for (int i = 0; i < lstGateways->topLevelItemCount(); ++i)
        if (lstGateways->topLevelItem(i)->data(0, kTagRole).toString() == name)
            return warn("The specified gateway is already added", "Duplicate Gateway");
    if (password.isEmpty())
        return warn("The gateway password cannot be empty", "Password Mismatch");
    if (confirmation != password)
        return warn("The passwords you typed do not match. Type the gateway password in both "
                    "text boxes.",
                    "Password mismatch");
    work_->start(
        {txtName, txtPasswd, txtConfirmPasswd, btnAddGateway, lstGateways},
        [access = Access::Of(session_), name, password] {
            return CreateNewGateway(access, name, password);
        },
        [this, name](const Outcome<Nothing>& created) {
            if (ShowIfNotDone(created))
                return;
            // The row appears only after the gateway has been created. Its id goes under kTagRole
            // as for loaded gateways, because the duplicate check and currentGatewayId read it
            // from there.
            auto* item = new QTreeWidgetItem(lstGateways, {name});
            item->setData(0, kTagRole, name);
        });
}

} // namespace qb
