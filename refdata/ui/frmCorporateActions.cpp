#include "qb/frmCorporateActions.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/CorporateActionCalls.h"
#include "qb/Dialogs.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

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

constexpr int kConnectTimeout = 15;
constexpr int kCommandTimeout = 600;
const QString kError = QStringLiteral("Error");

} // namespace

frmCorporateActions::frmCorporateActions(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session) {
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
    connect(cmdRefresh, &QPushButton::clicked, this, &frmCorporateActions::LoadActions);
    connect(cmd_CorpAction_Close, &QPushButton::clicked, this, &QWidget::hide);
}

void frmCorporateActions::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QDialog::showEvent(event);
}

void frmCorporateActions::Form_Load() {
    try {
        cnCorpActions.setProvider(QStringLiteral("SQLOLEDB"));
        cnCorpActions.setConnectionTimeout(kConnectTimeout);
        cnCorpActions.setCommandTimeout(kCommandTimeout);
        cnCorpActions.open(session_.sCorpActionsDB);
    } catch (const std::exception&) {
    }
    if (cnCorpActions.isOpen())
        LoadActions();
    else
        MsgBox(QStringLiteral(
                   "A connection could not be established with the corporate actions database."),
               vbOKOnly, kError);
}

void frmCorporateActions::LoadActions() {
    colActions.clear();
    lvwActions->clear();
    const RowsSoFar<CorporateAction> actions = LoadCorporateActions(cnCorpActions);
    for (const CorporateAction& action : actions.rows) {
        colActions.insert(action.ID, action);
        auto* row =
            new QTreeWidgetItem(lvwActions, {action.Symbol, action.action(), action.EffectiveDate,
                                             action.Exchange, action.NewExchange});
        row->setData(0, Qt::UserRole, action.ID);
        row->setCheckState(0, Qt::Unchecked);
    }
    if (actions.error)
        MsgBox(QStringLiteral("Could not retrieve corporate actions from database."), vbOKOnly,
               kError);
}

void frmCorporateActions::chkSelectAll_Click() {
    const Qt::CheckState state = chkSelectAll->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < lvwActions->topLevelItemCount(); ++i)
        lvwActions->topLevelItem(i)->setCheckState(0, state);
}

QList<CorporateAction> frmCorporateActions::CheckedActions() const {
    QList<CorporateAction> checked;
    for (int i = 0; i < lvwActions->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvwActions->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            checked << colActions.value(row->data(0, Qt::UserRole).toString());
    }
    return checked;
}

// ---------------------------------------------------------------- Charting connections

bool frmCorporateActions::ConnectChartingDatabase(const QString& element) {
    const std::optional<ChartingHost> host = ParseChartingHost(element);
    if (!host)
        return false;
    ado::Connection cn;
    try {
        cn.setProvider(QStringLiteral("SQLOLEDB"));
        cn.setConnectionTimeout(kConnectTimeout);
        cn.setCommandTimeout(kCommandTimeout);
        cn.open(ChartingConnectionString(*host, session_.sChartingDBName,
                                         session_.sChartingDBUsername,
                                         session_.sChartingDBPassword));
    } catch (const std::exception&) {
        return false;
    }
    if (!cn.isOpen())
        return false;
    colChartingConns.push_back({element.trimmed(), cn});
    LogActivity(QStringLiteral("Connected to charting database on ") + element);
    return true;
}

bool frmCorporateActions::ConnectChartingDatabases() {
    colChartingConns.clear();
    for (const QString& element : session_.aChartingDatabases) {
        if (element.isEmpty() || ConnectChartingDatabase(element))
            continue;
        if (MsgBox(QStringLiteral("Could not connect to charting database on ") + element +
                       QStringLiteral(".\r\nDo you wish to proceed?"),
                   vbYesNo, QStringLiteral("Warning")) == vbNo) {
            CloseChartingDatabases();
            return false;
        }
    }
    if (!colChartingConns.empty())
        return true;
    MsgBox(QStringLiteral("Connections could not be established with any of the charting "
                          "databases."),
           vbOKOnly, kError);
    return false;
}

void frmCorporateActions::CloseChartingDatabases() {
    if (colChartingConns.empty())
        return; // a run that connected nothing has nothing to close
    for (ChartingConnection& charting : colChartingConns) {
        try {
            charting.cn.close();
        } catch (const std::exception&) {
        }
    }
    colChartingConns.clear();
    LogActivity(QStringLiteral("Connections to charting databases closed"));
}

void frmCorporateActions::LogActivity(const QString& text) {
    txtActivityLog->moveCursor(QTextCursor::End);
    txtActivityLog->insertPlainText(text + QLatin1Char('\n'));
    txtActivityLog->moveCursor(QTextCursor::End);
}

// ---------------------------------------------------------------- approving and rejecting

QStringList frmCorporateActions::ListedChartingDatabases() const {
    QStringList listed;
    for (const QString& element : session_.aChartingDatabases)
        if (!element.trimmed().isEmpty() &&
            !listed.contains(element.trimmed(), Qt::CaseInsensitive))
            listed << element.trimmed();
    return listed;
}

bool frmCorporateActions::ApplyWhereMissing(const CorporateAction& action, ApprovalReach& reach) {
    reach.before = CorporateActionAppliedTo(cnCorpActions, action.ID);
    QStringList has = reach.before;
    bool applied = true;
    for (const ChartingConnection& charting : colChartingConns) {
        if (has.contains(charting.database, Qt::CaseInsensitive))
            continue;
        try {
            ApplyCorporateAction(charting.cn, action, kCommandTimeout);
        } catch (const std::exception&) {
            applied = false;
            break;
        }
        SetCorporateActionAppliedTo(cnCorpActions, action.ID, charting.database,
                                    session_.sAdminUser);
        has << charting.database;
        reach.now << charting.database;
    }
    for (const QString& database : ListedChartingDatabases())
        if (!has.contains(database, Qt::CaseInsensitive))
            reach.missing << database;
    return applied;
}

void frmCorporateActions::cmdApprove_Click() {
    if (!ConnectChartingDatabases())
        return;
    // An action becomes approved once every listed Charting database has it;
    // until then it stays pending and is named in the closing box.
    bool completed = true;
    QStringList pending;
    try {
        for (const CorporateAction& action : CheckedActions()) {
            if (!action.isSymbolChange() && !action.isSplit())
                continue;
            ApprovalReach reach;
            const bool applied = ApplyWhereMissing(action, reach);
            if (!reach.now.isEmpty() || (applied && reach.complete())) {
                LogActivity(ApprovalLogText(action, reach));
                WriteAudit(session_, AuditCorporateAction, ApprovalAuditText(action, reach));
            }
            if (applied && reach.complete())
                SetCorporateActionStatus(cnCorpActions, action.ID, 1, session_.sAdminUser);
            else
                pending << PendingLine(action, reach.missing);
            if (!applied) {
                completed = false;
                break;
            }
        }
    } catch (const std::exception&) {
        completed = false;
    }
    CloseChartingDatabases();
    if (completed)
        LoadActions();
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
}

void frmCorporateActions::cmdReject_Click() {
    try {
        for (const CorporateAction& action : CheckedActions()) {
            const QString done = DecisionText(action, false);
            if (!done.isEmpty()) {
                LogActivity(done);
                WriteAudit(session_, AuditCorporateAction,
                           done + QStringLiteral(" for charting data"));
            }
            SetCorporateActionStatus(cnCorpActions, action.ID, -1, session_.sAdminUser);
        }
    } catch (const std::exception&) {
        return;
    }
    LoadActions();
}

} // namespace qb
