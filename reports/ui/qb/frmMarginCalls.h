#pragma once
// "Margin Calls": today's margin calls of the administrator's traders, read
// once when the window opens and narrowed in memory by four filters (trader,
// office, branch, trade date); a double-click opens the row's trader in the
// account editor.
#include "qb/ListReportWindow.h"

#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;

namespace qb {

class frmMarginCalls : public ListReportWindow {
    Q_OBJECT
public:
    explicit frmMarginCalls(Session& session, QWidget* parent = nullptr);

    QComboBox* cboTrader;
    QComboBox* cboOffice;
    QComboBox* cboBranch;
    QComboBox* cboDate;
    ReportList* lvCalls;
    QLabel* lblCount;    // beside "Unique Margin Calls:"
    QLabel* lblFiltered; // beside "Filtered?": "Yes" or "No"
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdClose;

private:
    void LoadMarginCalls(bool complete);
    void ComboClicked(QComboBox* combo, int& lastIndex, int index);
    void ApplyMarginFilter();
    void ShowMarginCalls();
    int CountUniqueAccounts() const;

    // The rows as read at the load, as the list shows them.
    std::vector<QStringList> rsCalls;
    int lastTraderIndex = 0;
    int lastOfficeIndex = 0;
    int lastBranchIndex = 0;
    int lastDateIndex = 0;
};

} // namespace qb
