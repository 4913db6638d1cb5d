#pragma once
// The trade and order list: trades, away trades, tickets or pending orders
// for the Reports window's criteria, in the mode the Reports window set when
// the list was opened. The rows stream into a model as the query's result
// arrives; the list view shows them sorted by the text of a column.
#include "qb/CurrentError.h"
#include "qb/DateRangeRule.h"
#include "qb/ListActions.h"
#include "qb/ReportCriteria.h"
#include "qb/TradeRows.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTcpSocket;

namespace qb {

class Session;
class RowsSortProxy;
class UAPerms;
class frmPleaseWait;

// The list view: rows with check boxes, several selectable together; tells
// when a mouse button was released over it (after its own handling). A table
// without grid or row numbers: unlike a tree it keeps no item per row, so a
// million rows arrive and sort without the view laying them all out again.
class TradeListView : public QTableView {
    Q_OBJECT
public:
    explicit TradeListView(QWidget* parent = nullptr);
    QHeaderView* header() const { return horizontalHeader(); }

signals:
    void mouseReleased();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class frmTradeList : public QWidget {
    Q_OBJECT
public:
    explicit frmTradeList(Session& session, QWidget* parent = nullptr);
    ~frmTradeList() override;

    // ---- controls (objectName = the name)
    TradeListView* lvTrades;
    QPushButton* cmdPrint;
    QPushButton* cmdCopy;
    QPushButton* cmdBreak;
    QPushButton* cmdCancelOrder;
    QPushButton* cmdMove;
    QPushButton* cmdCancelDisplayedOrders;
    QPushButton* cmdKillOrder;
    QPushButton* cmdClose;
    QPushButton* cmdKillDisplayedOrders;
    QLabel* Label2;
    QLabel* lblTotal;
    QLabel* Label3;
    QLabel* lblExec;
    QLabel* Label5;
    QLabel* lblCancel;
    QLabel* Label8;
    // The executor link: kept between orders, pointed at the address in
    // wsCancelOrderTag (the last one it was pointed at, empty at first).
    QTcpSocket* wsCancelOrder;
    QString wsCancelOrderTag;
    QString msExecutorIP; // of the order being handled
    QString msOrderUser;
    bool bSendPending = false;

    TradeListModel* model() const { return model_; }
    RowsSortProxy* sorted() const { return sorted_; }
    const ReportMode& mode() const { return mode_; }
    // The list text for Copy and Print: one line per row of the last load
    // that ended normally, in the order the rows were read; empty otherwise.
    QString rtfTradesText() const;
    bool isLoaded() const { return loaded_; }
    int sortKey() const { return sortKey_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    int iLastItemIndex = 0; // from 1; 0 until a row was clicked or checked

    // The loaders (run once, when the window is first shown).
    void LoadTrades();
    void LoadTickets();

    // The address of the executor that holds the order, "" when none (a
    // failure is shown).
    QString QueryExecutorForOrder(const QString& orderid);
    // Points the link at the address: closes it, connects, and waits up to
    // 4 s for the connection (processing events).
    void ConnectToExecutor(const QString& IP);

signals:
    void loaded(); // the load and the layout after it have ended

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Closing during a load stops its query first; the window closes when
    // the load has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Counters {
        long rows = 0;
        qint64 total = 0;
        qint64 executed = 0;
        qint64 cancelled = 0;
    };
    void PrepareLayout();
    void RunLoad();
    void AutoSizeColumns();
    void FitToColumns();
    // One query: its rows are added as they arrive. False when the load must
    // stop (an error was shown).
    bool RunQuery(ListKind kind, RangePart part, const ListQueryBounds& bounds,
                  const ReportCriteria& criteria, bool* initFailed = nullptr);
    void AcceptBatch(int source, const ado::Rows& batch, long first, frmPleaseWait& wait);
    void ShowPendingRows(); // the accepted rows not shown yet
    void LoadList(ListKind kind);
    void EndLoad(bool tickets);
    void lvTrades_ColumnClick(int column);
    void lvTrades_ItemCheck(int row);
    void lvTrades_MouseUp();
    void SelectCheckedRows();
    void placeButtons();

    // ---- actions on the rows
    enum class OrderResult { Sent, NotSent, Skipped, NoAddress, Closed };
    struct CheckedTrade {
        int row; // of the model
        QString execId;
        QString trader;
    };
    // Marks the window busy while an action runs: another action, or the
    // same one again, is refused until it has ended.
    class ActionScope {
    public:
        explicit ActionScope(frmTradeList* window) : window_(window) {
            window->actionRunning_ = true;
        }
        ~ActionScope() {
            if (window_)
                window_->actionRunning_ = false;
        }
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;

    private:
        QPointer<frmTradeList> window_;
    };
    void ConnectActions();
    void ActionsClosing();
    static bool Gone(const QPointer<frmTradeList>& self);
    // Processes events until `done` holds, the window goes or `timeoutMs`
    // (when not negative) has passed.
    void WaitForLink(const std::function<bool()>& done, int timeoutMs);
    // Display index from 1.
    OrderResult CancelOrderAt(int index, bool confirm);
    OrderResult KillOrderAt(int index, bool confirm);
    OrderResult OrderAt(int row, OrderAction action, bool confirm);
    void OneOrder(OrderAction action);
    void AllOrders(OrderAction action);
    void wsCancelOrder_Error(QAbstractSocket::SocketError error);
    void wsCancelOrder_SendComplete(qint64 bytes);
    std::vector<CheckedTrade> CheckedTrades() const;
    static QString TradeLines(const std::vector<CheckedTrade>& trades);
    // A break or a move: its question, reason, change with its audit per
    // trade, and its closing boxes.
    struct TradeAction {
        QString question, questionTitle;
        QString reasonPrompt, reasonTitle;
        // Changes one trade with its audit record; a failure is thrown.
        std::function<void(const CheckedTrade&, const QString& auditDetails)> change;
        std::function<QString(const CheckedTrade&)> auditText; // the reason follows
        QString doneEnd, failedHead, reportTitle;
    };
    // Confirms, asks the reason, changes and audits each trade; gives back
    // the trades changed (none when it stopped). The trades that failed are
    // named, with why, in one box at the end.
    std::vector<CheckedTrade> RunTradeAction(const std::vector<CheckedTrade>& trades,
                                             const TradeAction& action);
    int legIdColumn() const;
    void cmdBreak_Click();
    void cmdMove_Click();
    void cmdCopy_Click();
    void cmdPrint_Click();
    void SetCheckQuietly(int row, bool checked);

    std::unique_ptr<UAPerms> mTradeListPerms;
    ReportMode mode_;
    TradeListModel* model_;
    RowsSortProxy* sorted_;
    int iFormHeight = 0;
    int iFormWidth = 0;
    int sortKey_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool loadStarted_ = false;
    bool closeRequested_ = false;
    frmPleaseWait* currentWait_ = nullptr;
    bool loaded_ = false;
    long copyRows_ = 0;
    Counters counters_;
    std::vector<int32_t> pendingRows_; // accepted, of pendingSource_
    int pendingSource_ = -1;
    QElapsedTimer shownClock_; // since rows were last shown
    std::optional<RuntimeError> loadError_;
    bool actionRunning_ = false;
    bool closed_ = false;
    bool quietChecks_ = false;
    qint64 unsentBytes_ = 0;
    Session& session_;
};

} // namespace qb
