/*
 * Lists corporate actions with check boxes, approves or rejects the ticked ones and writes
 * progress to a log box. The first showing starts a load through LoadActions, whose result
 * ShowActions turns into rows and into entries of colActions; the ID stored on a row links the
 * two. CheckedActions follows that link when Approve or Reject is pressed. An approval that
 * completes reloads the list before its outcome is told, and a rejection that reports true reloads
 * it as well.
 */
#include "qb/frmCorporateActions.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/PasteGuard.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

namespace qb {

namespace {

const QString kError = QStringLiteral("Error");
const QString kLoadFailed = QStringLiteral("Could not retrieve corporate actions from database.");

} // namespace

frmCorporateActions::frmCorporateActions(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmCorporateActions"));
    setWindowTitle(QStringLiteral("Corporate Actions"));

    lblActions = NewLabel(this, "lblActions", "Actions");
    lvwActions = NewReportList(this, QStringLiteral("lvwActions"),
                               {QStringLiteral("Symbol"), QStringLiteral("Action"),
                                QStringLiteral("Effective"), QStringLiteral("Exchg"),
                                QStringLiteral("New Exchg")});
    lvwActions->setMinimumSize(560, 220);
    lvwActions->setColumnWidth(0, 110);
    lvwActions->setColumnWidth(1, 170);
    lvwActions->setColumnWidth(2, 100);
    lvwActions->setColumnWidth(3, 80);
    chkSelectAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    lblActivityLog = NewLabel(this, "lblActivityLog", "Activity Log");
    txtActivityLog = new QPlainTextEdit(this);
    txtActivityLog->setObjectName(QStringLiteral("txtActivityLog"));
    GuardPastes(txtActivityLog);
    txtActivityLog->setMinimumHeight(120);
    cmdApprove = NewColouredButton(this, QStringLiteral("cmdApprove"), QStringLiteral("Approve"),
                                   QColor(0, 192, 0));
    cmdReject = NewColouredButton(this, QStringLiteral("cmdReject"), QStringLiteral("Reject"),
                                  QColor(255, 64, 64));
    cmdRefresh = NewColouredButton(this, QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"),
                                   QColor(255, 255, 0));
    cmd_CorpAction_Close = NewButton(this, "cmd_CorpAction_Close", "Close");

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdApprove, cmdReject, cmdRefresh})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(cmd_CorpAction_Close);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lblActions);
    rows->addWidget(lvwActions, 1);
    rows->addWidget(chkSelectAll);
    rows->addWidget(lblActivityLog);
    rows->addWidget(txtActivityLog);
    rows->addLayout(buttons);

    connect(chkSelectAll, &QCheckBox::clicked, this, &frmCorporateActions::chkSelectAll_Click);
    connect(cmdApprove, &QPushButton::clicked, this, &frmCorporateActions::cmdApprove_Click);
    connect(cmdReject, &QPushButton::clicked, this, &frmCorporateActions::cmdReject_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { LoadActions(); });
    // Hiding keeps the rows, the log and loaded_, so showing the same dialog again presents the
    // old list until Refresh is pressed.
    connect(cmd_CorpAction_Close, &QPushButton::clicked, this, &QWidget::hide);
}

void frmCorporateActions::showEvent(QShowEvent* event) {
    // Show events come again after a hide or a restore. The flag is set before Form_Load so that
    // one arriving during the load cannot start a second.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

// Builds a new list per call, so the handlers that append the Close button with << change just
// their own copy.
QList<QWidget*> frmCorporateActions::runControls() const {
    return {lvwActions, chkSelectAll, cmdApprove, cmdReject, cmdRefresh};
}

void frmCorporateActions::Form_Load() {
    LoadActions();
}

void frmCorporateActions::LoadActions(const std::function<void()>& then) {
    // True for the first call alone, even if that read fails, since listed_ is set at once.
    // ShowActions picks its connection message by it.
    const bool opening = !listed_;
    listed_ = true;
    // Rows and records are emptied together before the read starts, so no row outlives its record
    // and a failed load leaves nothing stale to approve.
    colActions.clear();
    lvwActions->clear();
    // The reader works from an Access made at this call and touches no widget. The second lambda
    // copies the continuation, because the caller's std::function may be a temporary that is gone
    // when the read ends.
    work_->startNamed(
        QStringLiteral("list"), runControls(),
        [access = Access::Of(session_)] { return ReadCorporateActions(access); },
        [this, opening, then](const Outcome<CorporateActionList>& list) {
            const auto loadFailed = [](const DbFailure&) { MsgBox(kLoadFailed, vbOKOnly, kError); };
            Show(list, loadFailed,
                 {[this, opening](const CorporateActionList& read) {
                      return ShowActions(read, opening);
                  },
                  ShownIn(CorporateActionPart::Actions, loadFailed)});
            // Runs after Show whether or not the read succeeded, so EndApproval can still give its
            // message when the reload fails.
            if (then)
                then();
        });
}

bool frmCorporateActions::ShowActions(const CorporateActionList& list, bool opening) {
    // Once the window is open, a database that takes no connection is a load that failed.
    if (!list.connected) {
        MsgBox(opening ? QStringLiteral("A connection could not be established with the "
                                        "corporate actions database.")
                       : kLoadFailed,
               vbOKOnly, kError);
        return false;
    }
    for (const CorporateAction& action : list.actions) {
        colActions.insert(action.ID, action);
        auto* row =
            new QTreeWidgetItem(lvwActions, {action.Symbol, action.action(), action.EffectiveDate,
                                             action.Exchange, action.NewExchange});
        row->setData(0, Qt::UserRole, action.ID);
        // A tree item gets its check box from having a check state; without this line the row
        // could not be ticked.
        row->setCheckState(0, Qt::Unchecked);
    }
    return true;
}

void frmCorporateActions::chkSelectAll_Click() {
    // The box has already toggled when clicked arrives. Ticks made by hand are overridden: with
    // two of five rows ticked, ticking the box gives five.
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvwActions->topLevelItemCount(); ++i)
        lvwActions->topLevelItem(i)->setCheckState(0, state);
}

// Copies the records of the ticked rows from top to bottom. With no ticks the result is empty, and
// both handlers pass it on.
QList<CorporateAction> frmCorporateActions::CheckedActions() const {
    QList<CorporateAction> checked;
    for (int i = 0; i < lvwActions->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwActions->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            checked << colActions.value(row->data(0, Qt::UserRole).toString());
    }
    return checked;
}

void frmCorporateActions::LogActivity(const QString& text) {
    // Text is inserted at the cursor and replaces a selection, so the cursor goes to the end first
    // in case the user has moved it or selected something.
    txtActivityLog->moveCursor(QTextCursor::End);
    txtActivityLog->insertPlainText(text + QLatin1Char('\n'));
    txtActivityLog->moveCursor(QTextCursor::End);
}

// Trims the names, drops blank ones and keeps the first spelling of those that differ just in
// case: " HostA", "hosta" and "" give the single entry "HostA".
QStringList frmCorporateActions::ListedChartingDatabases() const {
    QStringList listed;
    for (const QString& element : session_.aChartingDatabases)
        if (!element.trimmed().isEmpty() &&
            !listed.contains(element.trimmed(), Qt::CaseInsensitive))
            listed << element.trimmed();
    return listed;
}

// ---------------------------------------------------------------- approving

void frmCorporateActions::cmdApprove_Click() {
    QList<ChartingTarget> targets;
    for (const QString& element : session_.aChartingDatabases) {
        if (element.isEmpty())
            continue;
        // An element that ParseChartingHost cannot read stays among the targets with an empty
        // connection string, so StartApproval still receives it.
        ChartingTarget target{element, {}};
        if (const std::optional<ChartingHost> host = ParseChartingHost(element))
            target.connectionString = ChartingConnectionString(*host, session_.sChartingDBName,
                                                               session_.sChartingDBUsername,
                                                               session_.sChartingDBPassword);
        targets << target;
    }
    ApprovalShow show;
    show.connected = [this](const QString& element) {
        LogActivity(QStringLiteral("Connected to charting database on ") + element);
    };
    show.goOnWithout = [](const QString& element) {
        return MsgBox(QStringLiteral("Could not connect to charting database on ") + element +
                          QStringLiteral(".\r\nDo you wish to proceed?"),
                      vbYesNo, QStringLiteral("Warning")) != vbNo;
    };
    show.approved = [this](const Outcome<ApprovalStep>& step) {
        Show(step, {[this](const ApprovalStep& done) {
                        if (!done.logText.isEmpty())
                            LogActivity(done.logText);
                    },
                    EveryFailedPart()});
    };
    show.closed = [this](bool closed) {
        if (closed)
            LogActivity(QStringLiteral("Connections to charting databases closed"));
    };
    // The ticked records are gathered at the click, so later ticks do not change the pass. The
    // callback does not read held, but storing it there keeps the result of work_->wait alive
    // until the callback itself is destroyed.
    StartApproval(this, Access::Of(session_), targets, CheckedActions(), ListedChartingDatabases(),
                  std::move(show),
                  [this, held = work_->wait(runControls() << cmd_CorpAction_Close)](
                      const Outcome<ApprovalEnd>& ended) { EndApproval(ended); });
}

void frmCorporateActions::EndApproval(const Outcome<ApprovalEnd>& ended) {
    if (Show(ended) || !ended.value().told)
        return;
    // Takes copies because it may run after the reload, when ended is gone. Completed with nothing
    // pending gives no message, and completed with pending approvals gives a warning. Otherwise
    // the error text comes first, followed by a blank line and the pending approvals if there are
    // any.
    const auto outcome = [completed = ended.value().completed, pending = ended.value().pending] {
        QString text = completed ? QString()
                                 : QStringLiteral("An error occurred while updating the charting "
                                                  "databases.\r\nSome of your approvals could not "
                                                  "be processed.  Please try again.");
        if (!pending.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("\r\n\r\n")) +
                    PendingApprovalsText(pending);
        if (!text.isEmpty())
            MsgBox(text, vbOKOnly + (completed ? vbExclamation : 0),
                   completed ? QStringLiteral("Warning") : kError);
    };
    // LoadActions clears the list, so it is called just for a completed pass; otherwise rows and
    // ticks stay for another try.
    if (ended.value().completed)
        LoadActions(outcome);
    else
        outcome();
}

// ---------------------------------------------------------------- rejecting

void frmCorporateActions::cmdReject_Click() {
    StartRejection(
        this, Access::Of(session_), CheckedActions(),
        [this](const Outcome<RejectionStep>& step) {
            Show(step, {[this](const RejectionStep& done) {
                            if (!done.logText.isEmpty())
                                LogActivity(done.logText);
                        },
                        EveryFailedPart()});
        },
        // Any error ends the pass without a word and without a new read.
        [this,
         held = work_->wait(runControls() << cmd_CorpAction_Close)](const Outcome<bool>& ended) {
            // A pass that ends with false also leaves the rows and their ticks in place.
            if (ended.isDone() && ended.value())
                LoadActions();
        });
}

} // namespace qb
