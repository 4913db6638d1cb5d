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

constexpr int kConnectWaitMs = 4000;

bool linked(const QTcpSocket* socket) {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace

// What the link waits for is looked at once at the start, at the timeout,
// and after each of its signals once the events it came with are handled
// (a refused connection tells its state before its error) and the error's
// box is closed.
void frmTradeList::WhenLink(std::function<bool()> done, int timeoutMs, std::function<void()> then) {
    struct Wait {
        std::function<bool()> done;
        std::function<void()> then;
        std::shared_ptr<void> awaiting; // counts as work under way
        bool ended = false;
    };
    const auto wait =
        std::make_shared<Wait>(Wait{std::move(done), std::move(then), async::Awaiting()});
    auto* waiter = new QObject(this);
    const auto look = [this, wait, waiter](bool timedOut) {
        if (wait->ended || (!timedOut && (linkBoxOpen_ || !wait->done())))
            return;
        wait->ended = true;
        waiter->deleteLater();
        const std::shared_ptr<void> awaiting = std::exchange(wait->awaiting, nullptr);
        if (!closed_)
            wait->then();
    };
    const auto lookSoon = [waiter, look] {
        QTimer::singleShot(0, waiter, [look] { look(false); });
    };
    connect(wsCancelOrder, &QAbstractSocket::stateChanged, waiter, lookSoon);
    connect(wsCancelOrder, &QAbstractSocket::errorOccurred, waiter, lookSoon);
    connect(wsCancelOrder, &QIODevice::bytesWritten, waiter, lookSoon);
    connect(this, &frmTradeList::linkBoxClosed, waiter, [look] { look(false); });
    if (timeoutMs >= 0)
        QTimer::singleShot(timeoutMs, waiter, [look] { look(true); });
    QTimer::singleShot(0, waiter, [look] { look(false); });
}

void frmTradeList::ConnectToExecutor(const QString& IP, std::function<void()> then) {
    if (wsCancelOrder->state() != QAbstractSocket::UnconnectedState)
        wsCancelOrder->abort();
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
    linkBoxOpen_ = false;
    emit linkBoxClosed();
}

void frmTradeList::wsCancelOrder_SendComplete(qint64 bytes) {
    unsentBytes_ -= bytes;
    if (unsentBytes_ <= 0)
        bSendPending = false;
}

void frmTradeList::SendOrder(int row, OrderAction action, bool confirm, const QString& address,
                             std::function<void(OrderResult)> done) {
    const QString id = model_->toolTip(row);
    const std::optional<QString> orderId = ExecutorOrderId(id);
    if (!orderId || !IsExecutorAddress(address)) {
        done(OrderResult::NoAddress);
        return;
    }
    msExecutorIP = address;
    msOrderUser = model_->text(row, listcolumns::User);
    const OrderSend send{row, action, confirm, address, *orderId};
    // Also a link to the same executor that dropped or never came up is tried again.
    if (wsCancelOrderTag != address || !linked(wsCancelOrder))
        ConnectToExecutor(address, [this, send, done] { SendOnLink(send, done); });
    else
        SendOnLink(send, done);
}

void frmTradeList::SendOnLink(const OrderSend& send, const std::function<void(OrderResult)>& done) {
    const QString id = model_->toolTip(send.row);
    const QString user = model_->text(send.row, listcolumns::User);
    const QPointer<frmTradeList> self(this);
    const auto box = [&](const QString& text, int style) {
        const int answer = MsgBox(text, style);
        return Gone(self) ? -1 : answer;
    };
    if (!linked(wsCancelOrder)) {
        done(box(NoConnectionText(send.address), vbOKOnly | vbExclamation) < 0
                 ? OrderResult::Closed
                 : OrderResult::NotSent);
        return;
    }
    if (send.confirm) {
        const int answer =
            box(OrderConfirmText(send.action, id, user, send.address), vbOKCancel | vbInformation);
        if (answer < 0 || answer != vbOK) {
            done(answer < 0 ? OrderResult::Closed : OrderResult::NotSent);
            return;
        }
    }
    bSendPending = false;
    if (!linked(wsCancelOrder)) {
        done(box(LostConnectionText(send.action, id, user, send.address),
                 vbOKOnly | vbExclamation) < 0
                 ? OrderResult::Closed
                 : OrderResult::NotSent);
        return;
    }
    const QByteArray message = OrderMessage(send.action, send.orderId);
    bSendPending = true;
    unsentBytes_ = message.size();
    wsCancelOrder->write(message);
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
                 done(Gone(self) ? OrderResult::Closed : OrderResult::NotSent);
             });
}

void frmTradeList::NextOrder(std::shared_ptr<OrderRun> run) {
    // Rows without an order id stay as they are.
    while (run->next < run->rows.size() && model_->toolTip(run->rows[run->next]).isEmpty())
        ++run->next;
    if (run->next >= run->rows.size()) {
        EndOrders(run);
        return;
    }
    const int row = run->rows[run->next];
    const QString id = model_->toolTip(row);
    work_->start(
        {}, [access = Access::Of(session_), id] { return FindExecutorOfOrder(access, id); },
        [this, run, row, id](const Outcome<QString>& found) {
            const QPointer<frmTradeList> self(this);
            try {
                // A failed look-up is told; the order counts as one without an address.
                QString address;
                if (!ShowIfNotDone(found))
                    address = found.value();
                if (Gone(self))
                    return;
                const QString user = model_->text(row, listcolumns::User);
                SendOrder(row, run->action, run->confirm, address,
                          [this, run, row, id, user](OrderResult result) {
                              if (result == OrderResult::Closed)
                                  return;
                              if (result == OrderResult::NoAddress) {
                                  if (run->all)
                                      run->skipped += OrderLine(id, user);
                                  else
                                      MsgBox(NoExecutorText(run->action, id, user),
                                             vbOKOnly | vbExclamation);
                              }
                              if (result == OrderResult::Sent)
                                  AuditOrder(run, row, id);
                              else
                                  AfterOrder(run, row, false);
                          });
            } catch (const std::exception& error) {
                if (!self)
                    return;
                ordersRunning_ = false;
                ShowDBError(error);
            }
        });
}

// The audit of a sent order is written before the next order starts, so
// the records follow the orders.
void frmTradeList::AuditOrder(const std::shared_ptr<OrderRun>& run, int row, const QString& id) {
    work_->start(
        {},
        [access = Access::Of(session_), details = OrderAuditText(run->action, id)] {
            return WriteAuditRecord(access, AuditTradeBreakCancel, details);
        },
        [this, run, row](const Outcome<Nothing>& written) {
            const QPointer<frmTradeList> self(this);
            ShowIfNotDone(written);
            if (!Gone(self))
                AfterOrder(run, row, true);
        });
}

void frmTradeList::AfterOrder(const std::shared_ptr<OrderRun>& run, int row, bool taken) {
    if (taken)
        for (size_t later = run->next + 1; later < run->rows.size(); ++later)
            if (run->rows[later] > row)
                --run->rows[later];
    ++run->next;
    NextOrder(run);
}

void frmTradeList::EndOrders(const std::shared_ptr<OrderRun>& run) {
    ordersRunning_ = false;
    if (run->all && !run->skipped.isEmpty())
        MsgBox(NoExecutorListText(run->action, run->skipped), vbOKOnly | vbExclamation);
}

void frmTradeList::OneOrder(OrderAction action) {
    if (ActionRunning() || !loaded_)
        return;
    try {
        const QItemSelectionModel* selection = lvTrades->selectionModel();
        const QModelIndexList rows = selection->selectedRows();
        if (rows.isEmpty())
            return;
        QModelIndex chosen = selection->currentIndex();
        if (!chosen.isValid() || !selection->isRowSelected(chosen.row(), chosen.parent())) {
            chosen = rows.first();
            for (const QModelIndex& at : rows)
                if (at.row() < chosen.row())
                    chosen = at;
        }
        const int index = chosen.row() + 1;
        if (index < 1 || index > sorted_->rowCount()) {
            MsgBox(QStringLiteral("Invalid Selection!"), vbOKOnly);
            return;
        }
        auto run = std::make_shared<OrderRun>();
        run->action = action;
        run->confirm = true;
        run->rows = {sorted_->mapToSource(sorted_->index(index - 1, 0)).row()};
        ordersRunning_ = true;
        NextOrder(run);
    } catch (const std::exception& error) {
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
        ordersRunning_ = true;
        if (MsgBox(OrdersQuestionText(action), vbYesNo | vbQuestion) != vbYes || Gone(self)) {
            if (self)
                ordersRunning_ = false;
            return;
        }
        // The model's rows, from the last shown to the first: the order of
        // the list as it stood at the question, whatever sorting follows.
        auto run = std::make_shared<OrderRun>();
        run->action = action;
        run->all = true;
        run->rows.reserve(size_t(sorted_->rowCount()));
        for (int shown = sorted_->rowCount() - 1; shown >= 0; --shown)
            run->rows.push_back(sorted_->mapToSource(sorted_->index(shown, 0)).row());
        NextOrder(run);
    } catch (const std::exception& error) {
        if (self) {
            ordersRunning_ = false;
            ShowDBError(error);
        }
    }
}

} // namespace qb
