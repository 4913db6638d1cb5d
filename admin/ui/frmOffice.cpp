/*
 * Shows the session's offices beside the traders of the one picked, and lists traders only for
 * offices the administrator may view. Loading fills the office list from session_, then reads the
 * rights and the allowed office codes in one operation. A mouse click or a row-moving key reaches
 * lstOffices_Click through the event filter; it checks selection and permission before the traders
 * stream into users_. Row numbers in lstOffices serve as indexes into session_.aOffices, so both
 * must keep the same order.
 */
#include "qb/frmOffice.h"

#include "qb/AdminCalls.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ListCopy.h"
#include "qb/ListExport.h"
#include "qb/NamedControls.h"
#include "qb/OfficeOperations.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFinish.h"
#include "qb/WindowWork.h"
#include "qb/frmNewOffice.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <functional>

namespace qb {

namespace {

// The account editor belongs to another subsystem: it is reached by name.
void openTraderInEditor(Session& session, const QString& id) {
    forms::Invoke(forms::Load(session, QStringLiteral("frmUserMgmt")), "OpenTrader", id);
}

// Keys that can change the current row of a list; the event filter ignores the release of other
// keys, such as Tab or Enter.
bool movesCurrentRow(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
           key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

frmOffice::frmOffice(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmOffice"));
    setWindowTitle(QStringLiteral("Offices"));

    lstOffices = new QListWidget(this);
    lstOffices->setObjectName(QStringLiteral("lstOffices"));
    // An office can hold many traders: they stream in as the view scrolls.
    users_ = new RowsModel({{QStringLiteral("TraderID"), QStringLiteral("Trader Id"), 10, {}, true},
                            {QStringLiteral("Name"), QStringLiteral("Trader Name"), 30, {}, true},
                            {QStringLiteral("OldRep"), QStringLiteral("Rep Code"), 10, {}, true}},
                           this);
    lstUsers = new QTreeView(this);
    lstUsers->setObjectName(QStringLiteral("lstUsers"));
    lstUsers->setModel(users_);
    lstUsers->setRootIsDecorated(false);
    lstUsers->setUniformRowHeights(true);
    lstUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lstUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdNewOffice = CommandButton(this, "cmdNewOffice", QStringLiteral("New Office"));
    cmdCopy = CommandButton(this, "cmdCopy", QStringLiteral("Copy"));
    cmdCopy->setEnabled(false);
    cmdClose = CommandButton(this, "cmdClose", QStringLiteral("Close"));

    auto* offices = new QVBoxLayout;
    offices->addWidget(new QLabel(QStringLiteral("Offices"), this));
    offices->addWidget(lstOffices);
    auto* users = new QVBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("Users"), this));
    users->addWidget(lstUsers);
    auto* lists = new QHBoxLayout;
    lists->addLayout(offices, 1);
    lists->addLayout(users, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdNewOffice);
    buttons->addStretch();
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdClose);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(lists, 1);
    rows->addLayout(buttons);
    resize(640, 420);

    // Mouse events of an item view arrive at its viewport and key events at the view itself, so
    // the filter has to sit on both.
    lstOffices->viewport()->installEventFilter(this);
    lstOffices->installEventFilter(this);
    connect(lstUsers, &QTreeView::doubleClicked, this, [this] { lstUsers_DblClick(); });
    connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
    SetListCopyButton(lstUsers, cmdCopy);
    connect(cmdNewOffice, &QPushButton::clicked, this, [this] { cmdNewOffice_Click(); });
    // Hiding keeps the window object with its lists and rights; Form_Load does not run again when
    // it is shown once more.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);
    // Copy comes on only after a load that ran to its end and brought at least one row; a stopped
    // or failed load leaves it off even if some rows arrived.
    connect(&usersLoad_, &BackgroundQuery::finished, this, [this](async::Ended end) {
        Show(usersLoad_.outcome());
        cmdCopy->setEnabled(end == async::Ended::Done && users_->receivedCount() > 0);
    });
    Form_Load();
}

frmOffice::~frmOffice() = default;

void frmOffice::Form_Load() {
    // Must exist before StartLoad(true), whose result handler dereferences it.
    perms_ = std::make_unique<UAPerms>();
    // One row per office in the session's order, with none skipped: lstOffices_Click uses the row
    // number to find the account code. Sorting or filtering this list would show the traders of
    // the wrong office.
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
        lstOffices->addItem(session_.aOffices[i].Name);
    cmdNewOffice->setEnabled(false); // until the rights are in
    StartLoad(true);
}

// The office list is held while the read runs, so no click is judged against permissions that are
// still on their way. With `withRights` false only the offices part is taken, and perms_ and
// cmdNewOffice stay as they were.
void frmOffice::StartLoad(bool withRights) {
    work_->start(
        {lstOffices}, [access = Access::Of(session_)] { return LoadOfficeWindow(access); },
        [this, withRights](const Outcome<OfficeWindowLoad>& load) {
            const auto takeOffices = [this](const OfficeWindowLoad& read) {
                TakeAllowedOffices(read.officeCodes);
            };
            if (!withRights)
                return void(Show(load, {OfficeWindowPart::Offices, takeOffices}));
            Show(load,
                 {FailedOr(OfficeWindowPart::Rights,
                           [this](const OfficeWindowLoad& read) {
                               CallShowingError([&] { perms_->TakeFormObjects(read.rights); });
                           }),
                  OfficeWindowPart::Offices, takeOffices, [this] {
                      cmdNewOffice->setEnabled(perms_->isAllowed(QStringLiteral("cmdNewOffice")));
                  }});
        });
}

// Turns the allowed account codes into office names, replacing those of an earlier read. Codes
// compare exactly, and a code the session does not know is dropped: with "A1" (Main) as the
// session's only office, the codes "A1" and "Z9" give just "Main".
void frmOffice::TakeAllowedOffices(const QStringList& codes) {
    aAllowedOffices.clear();
    for (const QString& code : codes) {
        for (qsizetype i = 0; i < session_.aOffices.size(); ++i) {
            if (session_.aOffices[i].AccountCode == code) {
                aAllowedOffices.append(session_.aOffices[i].Name);
                break;
            }
        }
    }
}

// Compares names without regard to case, so "MAIN" matches "Main". While aAllowedOffices is empty,
// as after a failed read of the offices, the answer is false for every name.
bool frmOffice::isOfficeAllowed(const QString& officeName) const {
    return aAllowedOffices.contains(officeName, Qt::CaseInsensitive);
}

// Acts on release because the press has by then moved the current row. Unlike a signal for a
// changed row, this also fires when the current office is clicked again, which reads its traders
// anew. The event itself is passed on to the list.
bool frmOffice::eventFilter(QObject* watched, QEvent* event) {
    const bool click =
        watched == lstOffices->viewport() && event->type() == QEvent::MouseButtonRelease;
    const bool key = watched == lstOffices && event->type() == QEvent::KeyRelease &&
                     movesCurrentRow(static_cast<QKeyEvent*>(event)->key());
    if (click || key)
        lstOffices_Click();
    return QWidget::eventFilter(watched, event);
}

void frmOffice::lstOffices_Click() {
    cmdCopy->setEnabled(false);
    const int index = lstOffices->currentRow();
    // A row can be current without being selected, so both are tested. The range tests come first
    // because item() returns null outside the list, and currentRow() is -1 when there is no
    // current row.
    const bool selected = index >= 0 && index < lstOffices->count() &&
                          lstOffices->item(index)->isSelected() && index < session_.aOffices.size();
    if (!selected) {
        MsgBox(QStringLiteral("Please select an office"), vbOKOnly, QStringLiteral("Duh!"));
        return;
    }
    if (!isOfficeAllowed(lstOffices->item(index)->text())) {
        MsgBox(QStringLiteral("You do not have permission to view users in this office"),
               vbInformation);
        return;
    }
    ListOfficeTraders(session_.aOffices[index].AccountCode);
}

void frmOffice::ListOfficeTraders(const QString& accountCode) {
    // Batches are appended, so the traders of the office shown before must go first.
    users_->clear();
    usersLoad_.start(Access::Of(session_).like(Db::Backup), OfficeTradersJob(accountCode),
                     [this](const ado::Rows& batch) { users_->append(batch); });
}

void frmOffice::lstUsers_DblClick() {
    const QModelIndexList rows = lstUsers->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // Column 0 is "TraderID", the first column given to users_ in the constructor; changing the
    // column order there means changing this index.
    const QString id = Trim(users_->text(rows.first().row(), 0));
    CallShowingError([this, &id] { openTraderInEditor(session_, id); });
}

void frmOffice::cmdCopy_Click() {
    CallShowingError([this] {
        // Cleared first, so if building the text throws, the clipboard is left empty instead of
        // holding an older copy that could pass for this one.
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(ListViewToText(lstUsers));
    });
}

void frmOffice::cmdNewOffice_Click() {
    // Lives on the stack, as exec() returns only once the dialog has closed. Its result is not
    // used: the office list is not refilled after an add.
    frmNewOffice dialog(session_, this);
    forms::Finish(session_, dialog);
    dialog.exec();
}

} // namespace qb
