#pragma once
// "Server Report": the server address and port the database holds for each
// trader and server type, filtered in memory, with moves of the checked
// traders to another address, a message to them, a copy and a sort.
#include "qb/ServerReport.h"
#include "qb/SessionOperations.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace qb {

class Session;
class WindowWork;
class frmServerReport : public QWidget {
    Q_OBJECT
public:
    explicit frmServerReport(Session& session, QWidget* parent = nullptr); // builds and loads
    ~frmServerReport() override;

    QComboBox* cboOffices;
    QComboBox* cboServerTypes;
    QComboBox* cboIP;
    QComboBox* cboFirms;
    QTreeView* lvServers;
    QPushButton* cmdSelectAll;
    QPushButton* cmdMove;
    QPushButton* cmdCopy;
    QPushButton* cmdShow;
    QPushButton* cmdReset;
    QPushButton* cmdSend;
    QLineEdit* txtMessage;
    QTimer* tmrFresh;
    QWidget* oStatus;
    QLabel* oStatusPanel[3];

    const ServerReportModel& rows() const { return model_; }
    // The active-trader set is stale (tmrFresh's tick).
    void tmrFresh_Timer();

private:
    Session& session_;
    // The controls the window's database work holds.
    QList<QWidget*> reportControls() const;
    void Form_Load();
    void LoadFilters();
    void FillFilters();
    void ShowServers();
    void Render();
    // Runs `then` with a fresh active-trader set, read first when stale; a
    // failed read ends in the error box.
    void WithActiveTraders(std::function<void()> then);
    void Filter_Click(QComboBox* list);
    void lvServers_ItemCheck(bool checked);
    void lvServers_ColumnClick(int column);
    void cmdSelectAll_Click();
    void cmdMove_Click();
    void cmdSend_Click();
    void cmdCopy_Click();
    void cmdShow_Click();
    void cmdReset_Click();
    void SetStatus(int panel, const QString& text);

    WindowWork* work_;
    ServerReportModel model_;
    std::vector<ServerSetting> rsFirmServers;
    bool rowsRead_ = false;
    bool bActiveFresh = false;
    bool bShowAll = true;
    int32_t lCheckedCount = 0;
    QSet<QString> dictActiveTraders;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

} // namespace qb
