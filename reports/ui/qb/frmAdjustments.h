#pragma once
// "Firm Adjustments": the rebate uploads of the trader loaded in the account
// editor, the open ones (of which one at a time can be deleted) or those
// uploaded within a date range. Nothing is fetched before "Get Details".
#include "qb/ReportLoad.h"

#include <QDialog>
#include <vector>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class ReportList;
class WindowWork;

class frmAdjustments : public QDialog {
    Q_OBJECT
public:
    explicit frmAdjustments(Session& session, QWidget* parent = nullptr);

    QRadioButton* optOpen;
    QRadioButton* optPrior;
    QLabel* lblStart; // "Start Date"
    QDateTimeEdit* DTStart;
    QLabel* lblEnd; // "End Date"
    QDateTimeEdit* DTEnd;
    ReportList* lvRebates;
    QPushButton* cmdGO;
    QPushButton* cmdDelete;
    QPushButton* cmdCopy;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    // The trader whose adjustments are listed, read from the editor at load.
    const QString& trader() const { return msTrader; }

    Q_INVOKABLE void retrieveOpenRebates();
    Q_INVOKABLE void retrievePriorRebates();

signals:
    void filled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void EnableRange(bool enabled);
    void GetDetails();
    void Fill(bool prior);
    void Filled(bool complete);
    void Delete();

    WindowWork* work_;
    QString msTrader;
    QString msCopyText;
    bool loaded_ = false;
    bool prior_ = false;
    ReportLoad load_;
    // The amount of each listed row as the procedure gave it.
    std::vector<QVariant> amounts_;
    Session& session_;
};

} // namespace qb
