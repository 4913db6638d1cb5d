// The trade list's executor link: the selected order, or every displayed
// order, cancelled or killed on the executor that holds it.
#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SocketErrors.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmTradeList.h"

#include <QTcpSocket>
#include <QTimer>

namespace qb {

namespace {

// Limits the connection attempt alone; the wait for an order's bytes to go out has no time limit.
constexpr int kConnectWaitMs = 4000;

// True just for an established link: a missing socket, a host lookup or an attempt under way
// counts as not linked.
bool linked(const QTcpSocket* socket) {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace

// What the link waits for is looked at once at the start, at the timeout,
// and after each of its signals once the events it came with are handled
// (a refused connection tells its state before its error) and the error's
// box is closed.
void frmTradeList::WhenLink(std::function<bool()> done, int timeoutMs, std::function<void()> then) {
    // Shared by all the copies of the lambdas below, so that whichever signal or timer ends the
    // wait, the others see it and the continuation runs at most once.
    struct Wait {
        std::function<bool()> done;
        std::function<void()> then;
        std::shared_ptr<void> awaiting; // counts as work under way
        bool ended = false;
    };
    const auto wait =
        std::make_shared<Wait>(Wait{std::move(done), std::move(then), async::Awaiting()});
    // The context of every connection and timer of this wait: deleting it drops them together. As
    // a child of the window it also goes with the window, so none of them fires on a deleted one.
    auto* waiter = new QObject(this);
    const auto look = [this, wait, waiter](bool timedOut) {
        // The timeout ends the wait whatever the state, even with the error's box open; the
        // continuation then has to look for itself at how things stand.
        if (wait->ended || (!timedOut && (linkBoxOpen_ || !wait->done())))
            return;
        // Set before the continuation runs, since that may open a box and handle events. The
        // waiter is deleted later, not at once, so until then another look can still arrive and
        // has to be turned away here.
        wait->ended = true;
        waiter->deleteLater();
        // Held in a local until the continuation returns, so the work still counts as under way
        // while that starts a further wait, as the step from connecting to sending does.
        const std::shared_ptr<void> awaiting = std::exchange(wait->awaiting, nullptr);
        if (!closed_)
            wait->then();
    };
    // The zero timer lets the socket's own handlers finish first: when bytes were written,
    // wsCancelOrder_SendComplete has lowered its count before the condition is looked at.
    const auto lookSoon = [waiter, look] {
        QTimer::singleShot(0, waiter, [look] { look(false); });
    };
    connect(wsCancelOrder, &QAbstractSocket::stateChanged, waiter, lookSoon);
    connect(wsCancelOrder, &QAbstractSocket::errorOccurred, waiter, lookSoon);
    connect(wsCancelOrder, &QIODevice::bytesWritten, waiter, lookSoon);
    // No delay is needed here, as wsCancelOrder_Error gives this signal as its last step with
    // linkBoxOpen_ already down.
    connect(this, &frmTradeList::linkBoxClosed, waiter, [look] { look(false); });
    // A negative timeout means no time limit; SendOnLink passes -1.
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, waiter, [look] { look(true); });
    QTimer::singleShot(0, waiter, [look] { look(false); });
}

// Drops whatever link there is and tries the given address. The continuation runs whether or not
// the link came up, so it has to check the link itself, as SendOnLink does first.
void frmTradeList::ConnectToExecutor(const QString& IP, std::function<void()> then) {
    if (wsCancelOrder->state() != QAbstractSocket::UnconnectedState)
        wsCancelOrder->abort();
    // Records whom the link is for, even if the attempt fails; SendOrder therefore compares the
    // address and also asks whether the link is up.
    wsCancelOrderTag = IP;
    wsCancelOrder->connectToHost(IP, kOrderExecutorPort);
    // A refused or failed attempt ends the wait: it can no longer connect.
    WhenLink(
        [this] {
            return wsCancelOrder->state() == QAbstractSocket::ConnectedState ||
                   wsCancelOrder->state() == QAbstractSocket::UnconnectedState;
        },
        kConnectWaitMs,
        [this, then = std::move(then)] {
            // An attempt still under way after the wait is given up; the next
            // order tries again.
            if (wsCancelOrder->state() != QAbstractSocket::ConnectedState)
                wsCancelOrder->abort();
            then();
        });
}

// The box is opened at any time other than an idle link's closing. While it is up linkBoxOpen_
// holds the waits, so the user does not get the order's own message on top of this one.
void frmTradeList::wsCancelOrder_Error(QAbstractSocket::SocketError error) {
    // An executor closing an idle link is no news.
    if (!ordersRunning_ && error == QAbstractSocket::RemoteHostClosedError)
        return;
    const QPointer<frmTradeList> self(this);
    linkBoxOpen_ = true;
    MsgBox(QStringLiteral("Communication error - ") + SocketErrorText(*wsCancelOrder),
           vbOKOnly | vbExclamation);
    if (!self)
        return;
    // Lowered before the signal, because the looks that the signal sets off refuse to go on while
    // it is up.
    linkBoxOpen_ = false;
    emit linkBoxClosed();
}

// A message may go out in pieces: of 20 bytes, 12 written leave 8 and the order still pending, and
// the next 8 end it. This tells that the bytes left the socket's buffer, not that the executor
// acted on them.
void frmTradeList::wsCancelOrder_SendComplete(qint64 bytes) {
    unsentBytes_ -= bytes;
    if (unsentBytes_ <= 0)
        bSendPending = false;
}

// Sends one order, over the present link if it already leads to this address. The outcome comes
// through done, possibly after this call has returned.
void frmTradeList::SendOrder(const ListedOrder& order, OrderAction action, bool confirm,
                             const QString& address, std::function<void(OrderResult)> done) {
    const QPointer<frmTradeList> self(this);
    try {
        if (Gone(self))
            return done(OrderResult::Stopped);
        // The id and the address are both checked before the link is touched, so an order that
        // cannot be sent does not cost the link in use.
        const std::optional<QString> orderId = ExecutorOrderId(order.id);
        if (!orderId || !IsExecutorAddress(address))
            return done(OrderResult::NoAddress);
        msExecutorIP = address;
        msOrderUser = order.user;
        // Captured by value in the continuation, since the connection may take seconds and the
        // order passed in need not last that long.
        const OrderSend send{order.row, action, confirm, address, *orderId};
        // Also a link to the same executor that dropped or never came up is tried again.
        if (wsCancelOrderTag != address || !linked(wsCancelOrder))
            ConnectToExecutor(address, [this, send, done] { SendOnLink(send, done); });
        else
            SendOnLink(send, done);
    } catch (const std::exception& error) {
        // With the window deleted there is nobody to tell, so done is not called either.
        if (!self)
            return;
        ShowDBError(error);
        done(OrderResult::Stopped);
    }
}

void frmTradeList::SendOnLink(const OrderSend& send, const std::function<void(OrderResult)>& done) {
    const QString id = model_->toolTip(send.row);
    const QString user = model_->text(send.row, listcolumns::User);
    const QPointer<frmTradeList> self(this);
    // Shows a box and folds two questions into one answer: a negative value means the window went
    // away while the box was up, which ends the run as Stopped, while other values are the user's
    // answer.
    const auto box = [&](const QString& text, int style) {
        const int answer = MsgBox(text, style);
        return Gone(self) ? -1 : answer;
    };
    // Reached with the link down when the attempt failed or timed out; the order stays in the
    // list.
    if (!linked(wsCancelOrder)) {
        done(box(NoConnectionText(send.address), vbOKOnly | vbExclamation) < 0
                 ? OrderResult::Stopped
                 : OrderResult::NotSent);
        return;
    }
    if (send.confirm) {
        const int answer =
            box(OrderConfirmText(send.action, id, user, send.address), vbOKCancel | vbInformation);
        if (answer < 0 || answer != vbOK) {
            done(answer < 0 ? OrderResult::Stopped : OrderResult::NotSent);
            return;
        }
    }
    bSendPending = false;
    // Looked at a second time because the link may have dropped while the user was reading the
    // question.
    if (!linked(wsCancelOrder)) {
        done(box(LostConnectionText(send.action, id, user, send.address),
                 vbOKOnly | vbExclamation) < 0
                 ? OrderResult::Stopped
                 : OrderResult::NotSent);
        return;
    }
    const QByteArray message = OrderMessage(send.action, send.orderId);
    // Flag and count are set before the write, so that wsCancelOrder_SendComplete subtracts from
    // this message's size and not from what an earlier one left.
    bSendPending = true;
    unsentBytes_ = message.size();
    wsCancelOrder->write(message);
    // The wait ends when the bytes are out or the link is lost. Where both have happened,
    // bSendPending decides: the bytes went, so the order counts as sent.
    WhenLink([this] { return !linked(wsCancelOrder) || !bSendPending; }, -1,
             [this, send, id, user, done] {
                 // The row goes, and the audit says so (the caller), only once
                 // the bytes went out.
                 if (!bSendPending) {
                     model_->takeRow(send.row);
                     done(OrderResult::Sent);
                     return;
                 }
                 const QPointer<frmTradeList> self(this);
                 MsgBox(SendFailedText(send.action, id, user, send.address),
                        vbOKOnly | vbExclamation);
                 done(Gone(self) ? OrderResult::Stopped : OrderResult::NotSent);
             });
}

// The common start of OneOrder and AllOrders; rows are model rows. A single order is confirmed in
// SendOnLink once its link is up, whereas a run over all was confirmed by AllOrders, hence confirm
// = !all.
void frmTradeList::StartOrders(OrderAction action, bool all, const std::vector<int>& rows) {
    // Rows without an order id stay as they are.
    std::vector<ListedOrder> orders;
    for (const int row : rows)
        if (const QString id = model_->toolTip(row); !id.isEmpty())
            orders.push_back({row, id, model_->text(row, listcolumns::User)});
    OrderRunWindow window;
    window.failed = [](const PartFailures<OrderPart>& failed) { ShowFailures(failed); };
    window.send = [this, action, confirm = !all](const ListedOrder& order, const QString& address,
                                                 std::function<void(OrderResult)> done) {
        SendOrder(order, action, confirm, address, std::move(done));
    };
    window.noExecutor = [action](const ListedOrder& order) {
        MsgBox(NoExecutorText(action, order.id, order.user), vbOKOnly | vbExclamation);
    };
    OrderRun run;
    run.action = action;
    run.all = all;
    // Stays up until EndOrders, which the run calls with its outcome.
    ordersRunning_ = true;
    StartOrderRun(this, Access::Of(session_), run, std::move(orders), std::move(window),
                  [this](const Outcome<OrderRun>& ran) { EndOrders(ran); });
}

void frmTradeList::EndOrders(const Outcome<OrderRun>& ran) {
    // Lowered before the outcome is examined, so a stopped run also frees the window for the next
    // action.
    ordersRunning_ = false;
    if (!ran.isDone())
        return; // stopped: what was sent is on record
    if (ran.value().all && !ran.value().skipped.isEmpty())
        MsgBox(NoExecutorListText(ran.value().action, ran.value().skipped),
               vbOKOnly | vbExclamation);
}

void frmTradeList::OneOrder(OrderAction action) {
    if (ActionRunning() || !loaded_)
        return;
    try {
        const QItemSelectionModel* selection = lvTrades->selectionModel();
        const QModelIndexList rows = selection->selectedRows();
        if (rows.isEmpty())
            return;
        // The current row may lie outside the selection, for example after a Ctrl click that
        // deselected it. Then the topmost selected row is taken: with 6, 2 and 4 selected and 9
        // current, row 2.
        QModelIndex chosen = selection->currentIndex();
        if (!chosen.isValid() || !selection->isRowSelected(chosen.row(), chosen.parent())) {
            chosen = rows.first();
            for (const QModelIndex& at : rows)
                if (at.row() < chosen.row())
                    chosen = at;
        }
        // Counted from 1: row 0 gives 1, and the valid range is 1 to the number of rows. The 1 is
        // taken off again before the index is mapped to the model's row.
        const int index = chosen.row() + 1;
        if (index < 1 || index > sorted_->rowCount()) {
            MsgBox(QStringLiteral("Invalid Selection!"), vbOKOnly);
            return;
        }
        StartOrders(action, false, {sorted_->mapToSource(sorted_->index(index - 1, 0)).row()});
    } catch (const std::exception& error) {
        // StartOrders may throw after raising the flag; left up, it would block every later action
        // of this window.
        ordersRunning_ = false;
        ShowDBError(error);
    }
}

void frmTradeList::AllOrders(OrderAction action) {
    if (ActionRunning() || !loaded_)
        return;
    const QPointer<frmTradeList> self(this);
    try {
        if (sorted_->rowCount() == 0)
            return;
        // Raised before the question, since events are handled while the box is open and a second
        // action must find this one running.
        ordersRunning_ = true;
        // The box comes first and Gone after it. A window that was closed but still exists gets
        // its flag lowered; a deleted one must not be touched.
        if (MsgBox(OrdersQuestionText(action), vbYesNo | vbQuestion) != vbYes || Gone(self)) {
            if (self)
                ordersRunning_ = false;
            return;
        }
        // The model's rows, from the last shown to the first: the order of
        // the list as it stood at the question, whatever sorting follows.
        std::vector<int> rows;
        rows.reserve(size_t(sorted_->rowCount()));
        for (int shown = sorted_->rowCount() - 1; shown >= 0; --shown)
            rows.push_back(sorted_->mapToSource(sorted_->index(shown, 0)).row());
        StartOrders(action, true, rows);
    } catch (const std::exception& error) {
        if (self) {
            ordersRunning_ = false;
            ShowDBError(error);
        }
    }
}

} // namespace qb
