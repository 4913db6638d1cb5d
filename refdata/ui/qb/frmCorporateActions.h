#pragma once
// "Corporate Actions": the pending actions of the corporate-actions database,
// approved (applied to every Charting database, audited, marked approved) or
// rejected (audited, marked rejected), with a log of what was done.
#include "ado/Ado.h"
#include "qb/CorporateActions.h"

#include <QDialog>
#include <QMap>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class frmCorporateActions : public QDialog {
    Q_OBJECT
public:
    explicit frmCorporateActions(Session& session, QWidget* parent = nullptr);

    QLabel* lblActions;
    QTreeWidget* lvwActions;
    QCheckBox* chkSelectAll;
    QLabel* lblActivityLog;
    QPlainTextEdit* txtActivityLog;
    QPushButton* cmdApprove;
    QPushButton* cmdReject;
    QPushButton* cmdRefresh;
    QPushButton* cmd_CorpAction_Close;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    void Form_Load();
    void LoadActions();
    void chkSelectAll_Click();
    void cmdApprove_Click();
    void cmdReject_Click();

    bool ConnectChartingDatabase(const QString& element);
    bool ConnectChartingDatabases();
    void CloseChartingDatabases();
    void LogActivity(const QString& text);
    // The listed Charting databases: the non-empty elements of the host list.
    QStringList ListedChartingDatabases() const;
    // Applies the action on every open Charting database that does not have
    // it yet, in order, recording each one reached; stops at the first that
    // fails (false). `reach` says where the action is now.
    bool ApplyWhereMissing(const CorporateAction& action, ApprovalReach& reach);
    // The checked rows' actions, in list order.
    QList<CorporateAction> CheckedActions() const;

    struct ChartingConnection {
        QString database; // the host list's element
        ado::Connection cn;
    };
    ado::Connection cnCorpActions;
    QMap<QString, CorporateAction> colActions;
    std::vector<ChartingConnection> colChartingConns;
    bool loaded_ = false;
};

} // namespace qb
