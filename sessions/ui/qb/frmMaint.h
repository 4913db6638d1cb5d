#pragma once
// "Executor maitenance": runs one executor check, or all five, on the backup
// database and shows the report as plain text. Job control is not offered.
#include "qb/CString.h"
#include "qb/ExecutorMaint.h"

#include <QWidget>
#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace qb {

class Session;
class WindowWork;
class frmMaint : public QWidget {
    Q_OBJECT
public:
    explicit frmMaint(Session& session, QWidget* parent = nullptr);

    QGroupBox* Frame2;
    QLabel* Label1;
    QComboBox* cmbJobListing;
    QPushButton* cmdStartStopJob;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 7> OptExec{}; // 1 to 5 a check, 6 "View All"; 0 unused
    QPushButton* cmdExecute;
    QTextEdit* rtbRes;

private:
    Session& session_;
    void RunExecutorCheck();
    QList<QWidget*> checkControls() const;
    // A run's boxes and text (check 0: the connection alone); false when
    // the backup database could not be connected.
    bool TakeCheck(int check, const ExecutorCheckRun& run);
    void RunAllChecks();
    void ShowReport(const QString& text);

    WindowWork* work_;
    int iCheckType = 0;
    bool bAllChecks = false;
    CString csAllChecks;
};

} // namespace qb
