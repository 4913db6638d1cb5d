#pragma once
// "Corporate Actions": the pending actions of the corporate-actions database,
// approved (applied to every Charting database, audited, marked approved) or
// rejected (audited, marked rejected), with a log of what was done.
#include "ado/Ado.h"
#include "qb/CorporateActions.h"

#include <QDialog>
#include <QMap>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace qb {

class frmCorporateActions : public QDialog {
    Q_OBJECT
public:
    explicit frmCorporateActions(QWidget* parent = nullptr);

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
    void Form_Load();
    void LoadActions();
    void chkSelectAll_Click();
    void cmdApprove_Click();
    void cmdReject_Click();

    bool ConnectChartingDatabase(const QString& element);
    bool ConnectChartingDatabases();
    void CloseChartingDatabases();
    void LogActivity(const QString& text);
    void SetCorporateActionStatus(const QString& id, int code);
    bool ApplySplit(const QString& symbol, const QString& effectiveDate, const QString& factor);
    bool ApplySymbolChange(const QString& oldSymbol, const QString& newSymbol,
                           const QString& effectiveDate);
    // Runs one Charting procedure on every open Charting connection, in order.
    bool ApplyEverywhere(const QString& procedure,
                         const std::function<void(ado::Command&)>& parameters);
    // The checked rows' actions, in list order.
    QList<CorporateAction> CheckedActions() const;

    ado::Connection cnCorpActions;
    QMap<QString, CorporateAction> colActions;
    std::vector<ado::Connection> colChartingConns;
    bool loaded_ = false;
};

} // namespace qb
