#pragma once
// "Audit Logs": the records of the audit table for a time window and
// optional filters, oldest first, each as labelled lines; F3 searches them
// and Print prints the selection or all. The records are read off the
// window's thread, can be stopped, and are shown at once when all are in.
#include "qb/AuditOutput.h"
#include "qb/BackgroundQuery.h"

#include <QDialog>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qb {

class Session;
class RowsModel;
class WindowWork;
namespace audit {
struct FilterLists;
}

class frmAudit : public QDialog {
    Q_OBJECT
public:
    explicit frmAudit(Session& session, QWidget* parent = nullptr); // builds and loads the filters
    ~frmAudit() override;

    QDateTimeEdit* DTStart;
    QDateTimeEdit* DTEnd;
    QComboBox* cmbFilter; // "<None>" (0), then each category with its code
    QComboBox* cmbApp;
    QComboBox* cmbMachine;
    QComboBox* cmbUser; // typed text does not filter: only an entry picked
    QLineEdit* txtDesc;
    QLineEdit* txtFind;
    QRadioButton* optWhole;
    QRadioButton* optMatch;
    AuditOutput* rtfDetail;
    QPushButton* cmdDetail;
    QPushButton* cmdStop; // stops a Get Details that is still reading
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QLabel* lblStatus;

    // The records being read, not yet shown (nullptr when none).
    RowsModel* rtfPhantom() const { return rtfPhantom_; }
    // The filters of the last Get Details.
    audit::Filter CurrentFilter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    void Form_Load();
    void LoadFilters();
    void TakeFilters(const audit::FilterLists& lists);
    void cmdDetail_Click();
    void DetailsEnded(async::Ended outcome);
    void txtFind_KeyDown();
    void cmdPrint_Click();

    WindowWork* work_;
    BackgroundQuery detailsLoad_{this}; // a child: the window's loads are found among its children
    RowsModel* rtfPhantom_ = nullptr;
    int userPicked_ = 0; // the entry of cmbUser picked last; -1 after typing
    AuditOutput::Position iFindStart;
};

} // namespace qb
