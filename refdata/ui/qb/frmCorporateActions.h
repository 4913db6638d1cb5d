#pragma once
// "Corporate Actions": the pending actions of the corporate-actions database,
// approved (applied to every Charting database, audited, marked approved) or
// rejected (audited, marked rejected), with a log of what was done.
#include "qb/CorporateActionRun.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class Session;
class WindowWork;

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
    WindowWork* work_;
    void Form_Load();
    // Reads the list (again); `then` runs after it is shown, and its box.
    void LoadActions(const std::function<void()>& then = {});
    bool ShowActions(const CorporateActionList& list, bool opening);
    void chkSelectAll_Click();
    void cmdApprove_Click();
    void cmdReject_Click();

    void LogActivity(const QString& text);
    // The listed Charting databases: the non-empty elements of the host list.
    QStringList ListedChartingDatabases() const;
    // The checked rows' actions, in list order.
    QList<CorporateAction> CheckedActions() const;
    QList<QWidget*> runControls() const;

    // The approval's boxes at its end; a completed run reads the list again.
    void EndApproval(const Outcome<ApprovalEnd>& ended);

    QMap<QString, CorporateAction> colActions;
    bool loaded_ = false;
    bool listed_ = false; // the first read of the list has started
};

} // namespace qb
