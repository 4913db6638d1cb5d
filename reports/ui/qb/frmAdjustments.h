#pragma once
#include <QDialog>

class QDateTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace qb {

// "Firm Adjustments": the firm adjustments of the trader loaded in the
// account editor, the open ones or those uploaded within a date range.
// Nothing is fetched before "Get Details".
class frmAdjustments : public QDialog {
    Q_OBJECT
public:
    explicit frmAdjustments(QWidget* parent = nullptr);

    QRadioButton* optOpen;
    QRadioButton* optPrior;
    QLabel* lblStart; // "Start Date"
    QDateTimeEdit* DTStart;
    QLabel* lblEnd; // "End Date"
    QDateTimeEdit* DTEnd;
    QTreeWidget* lvRebates;
    QPushButton* cmdGO;
    QPushButton* cmdDelete;
    QPushButton* cmdCopy;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

    // The trader whose adjustments are listed, read from the editor at load.
    const QString& trader() const { return msTrader; }

    Q_INVOKABLE void retrieveOpenRebates();
    Q_INVOKABLE void retrievePriorRebates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void EnableRange(bool enabled);
    void GetDetails();
    // Fills the list from the rows read; with none, Copy and Print are disabled.
    void Fill(bool prior);

    QString msTrader;
    QString msCopyText;
    bool loaded_ = false;
};

} // namespace qb
