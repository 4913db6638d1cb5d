#pragma once
// The trade and order list: trades, away trades, tickets or pending orders
// for the Reports window's criteria, in the mode the Reports window set when
// the list was opened. Its load starts when it is made: the query's
// connection opens off the GUI thread, then the rows stream into a model as
// the query's result arrives behind the wait window; the list view shows
// them sorted by the text of a column. Its rights, the executor look-ups,
// the audit records and the breaks and moves run off the GUI thread too.
#include "qb/CurrentError.h"
#include "qb/DateRangeRule.h"
#include "qb/ListActions.h"
#include "qb/OrderRuns.h"
#include "qb/ReportCriteria.h"
#include "qb/TradeRows.h"
#include "qb/TradingOperations.h"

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
class WindowWork;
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
    const ReportMode& mode() const { return mode_; }
    // The list text for Copy and Print: one line per row of the last load
    // that ended normally, in the order the rows were read; empty otherwise.
    QString rtfTradesText() const;
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    int iLastItemIndex = 0; // from 1; 0 until a row was clicked or checked

    // The loaders (run once, when the window is made).
    void LoadTrades();
    void LoadTickets();

signals:
    void loaded();        // the load and the layout after it have ended
    void linkBoxClosed(); // the box of a link error

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Closing while a query runs behind the wait window stops it first; the
    // window closes when the load has ended. A load still waiting for the
    // criteria or its connection ends with the window.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Counters {
        long rows = 0;
        qint64 total = 0;
        qint64 executed = 0;
        qint64 cancelled = 0;
    };
    using Opened = Outcome<std::shared_ptr<ListQuery>>;
    // The first query's connection starts opening while the window is made
    // (a new session takes the server a while); the load's first query takes
    // it when it reads that database, and one left unused is released.
    struct EarlyConnection {
        ListKind kind;
        DatabaseType database;
        std::optional<Opened> opened;
        std::function<void(const Opened&)> taker;
    };
    void OpenFirstConnection();
    // Hands the early connection to `then` when it is of this kind and
    // database (at once, or when it has opened); false otherwise.
    bool TakeEarlyConnection(ListKind kind, DatabaseType database,
                             std::function<void(const Opened&)>& then);
    void DropEarlyConnection();
    void PrepareLayout();
    // The rights of the buttons are read once the first rows are in (or the
    // load has ended): the session they open does not compete with the
    // list's own while the server starts them.
    void ReadRights();
    void ApplyRights();
    void RunLoad();
    // The end of every load: columns fitted, loaded() told.
    void FinishLoad();
    void AutoSizeColumns();
    void FitToColumns();
    // One part of the load: its query object initialised off the GUI
    // thread, then run; `next` follows when the load goes on.
    void RunPart(ListKind kind, RangePart part, const ListQueryBounds& bounds,
                 const ReportCriteria& criteria, bool initFailureStops, std::function<void()> next);
    // One query behind its wait window: its rows are added as they arrive;
    // `ended` follows its end (false when the load must stop: an error was
    // shown), through the events, while the window exists.
    void RunQuery(std::shared_ptr<ListQuery> query, ListKind kind, RangePart part,
                  const ListQueryBounds& bounds, const ReportCriteria& criteria,
                  std::function<void(bool goesOn)> ended);
    // The query's connection goes back off the GUI thread.
    void ReleaseQuery(std::shared_ptr<ListQuery> query);
    void AcceptBatch(int source, const ado::Rows& batch, long first, frmPleaseWait& wait);
    void ShowPendingRows(); // the accepted rows not shown yet
    void LoadList(ListKind kind);
    void LoadWith(ListKind kind, const ReportCriteria& criteria);
    void EndLoad(bool tickets);
    void lvTrades_ColumnClick(int column);
    void lvTrades_ItemCheck(int row);
    void lvTrades_MouseUp();
    void SelectCheckedRows();

    // ---- actions on the rows
    struct CheckedTrade {
        int row; // of the model
        QString execId;
        QString trader;
    };
    void ConnectActions();
    void ActionsClosing();
    static bool Gone(const QPointer<frmTradeList>& self);
    // Runs `then` once `done` holds or `timeoutMs` (when not negative) has
    // passed, unless the window has closed meanwhile; the window goes on
    // meanwhile.
    void WhenLink(std::function<bool()> done, int timeoutMs, std::function<void()> then);
    // Points the link at the address: closes it, connects, and gives the
    // connection up to 4 s before `then`.
    void ConnectToExecutor(const QString& IP, std::function<void()> then);
    bool ActionRunning() const;
    void OneOrder(OrderAction action);
    void AllOrders(OrderAction action);
    // An executor action over the model's rows, in the order they are taken.
    void StartOrders(OrderAction action, bool all, const std::vector<int>& rows);
    // The order once its executor's address is known; `done` gets how it ended.
    void SendOrder(const ListedOrder& order, OrderAction action, bool confirm,
                   const QString& address, std::function<void(OrderResult)> done);
    struct OrderSend {
        int row;
        OrderAction action;
        bool confirm;
        QString address;
        QString orderId;
    };
    // The question and the send once the link is up (or could not come up).
    void SendOnLink(const OrderSend& send, const std::function<void(OrderResult)>& done);
    void EndOrders(const Outcome<OrderRun>& ran);
    void wsCancelOrder_Error(QAbstractSocket::SocketError error);
    void wsCancelOrder_SendComplete(qint64 bytes);
    std::vector<CheckedTrade> CheckedTrades() const;
    static QString TradeLines(const std::vector<CheckedTrade>& trades);
    static std::vector<TradeToChange> ToChange(const std::vector<CheckedTrade>& trades);
    // A break or a move: its question, reason, changes with their audit,
    // and its closing boxes.
    struct TradeAction {
        TradeChange change = TradeChange::Break;
        QString target; // of a move
        QString question, questionTitle;
        QString reasonPrompt, reasonTitle;
        QString doneEnd, failedHead, reportTitle;
        // The rows changed, once the boxes have told the end.
        std::function<void(const std::vector<CheckedTrade>&)> finish;
    };
    // Confirms, asks the reason, then changes and audits each trade off the
    // GUI thread, each row greyed as its trade is done; the trades changed
    // and those that failed, with why, are told in boxes at the end.
    void RunTradeAction(const std::vector<CheckedTrade>& trades, const TradeAction& action);
    int legIdColumn() const;
    void cmdBreak_Click();
    void cmdMove_Click();
    void cmdCopy_Click();
    void cmdPrint_Click();
    void SetCheckQuietly(int row, bool checked);

    std::shared_ptr<EarlyConnection> early_;
    bool firstQueryAsked_ = false;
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
    QPointer<frmPleaseWait> currentWait_;
    // Print and Copy Data wait for the load's end; Escape cancels the query.
    std::shared_ptr<void> loadHold_;
    std::shared_ptr<ListQuery> runningQuery_; // the query behind currentWait_
    bool loaded_ = false;
    long copyRows_ = 0;
    Counters counters_;
    std::vector<int32_t> pendingRows_; // accepted, of pendingSource_
    int pendingSource_ = -1;
    QElapsedTimer shownClock_; // since rows were last shown
    // Failed at a row the list could not take: the load ends there.
    Outcome<Nothing> rowsTaken_ = Outcome<Nothing>::Done();
    bool rightsAsked_ = false;
    bool rightsIn_ = false;
    bool changing_ = false;      // a break or move runs
    bool ordersRunning_ = false; // an executor action runs
    bool closed_ = false;
    bool quietChecks_ = false;
    qint64 unsentBytes_ = 0;
    bool linkBoxOpen_ = false;
    Session& session_;
    WindowWork* work_;
};

} // namespace qb
