// The trade list's executor link: the selected order, or every displayed
// order, cancelled or killed on the executor that holds it.
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SocketErrors.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmTradeList.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTimer>

namespace qb {

namespace {

constexpr int kConnectWaitMs = 4000;
// A wait looks at its condition at least this often, whatever arrives.
constexpr int kLinkWakeMs = 50;

bool linked(const QTcpSocket* socket) {
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

} // namespace

void frmTradeList::WaitForLink(const std::function<bool()>& done, int timeoutMs) {
    const QPointer<frmTradeList> self(this);
    QDeadlineTimer deadline(timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                                          : QDeadlineTimer(timeoutMs));
    QTimer wake;
    wake.start(kLinkWakeMs);
    while (!Gone(self) && !done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void frmTradeList::ConnectToExecutor(const QString& IP) {
    const QPointer<QTcpSocket> socket(wsCancelOrder);
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    wsCancelOrderTag = IP;
    socket->connectToHost(IP, kOrderExecutorPort);
    // A refused or failed attempt ends the wait: it can no longer connect.
    WaitForLink(
        [&] {
            return !socket || socket->state() == QAbstractSocket::ConnectedState ||
                   socket->state() == QAbstractSocket::UnconnectedState;
        },
        kConnectWaitMs);
    // An attempt still under way after the wait is given up; the next order
    // tries again.
    if (socket && socket->state() != QAbstractSocket::ConnectedState)
        socket->abort();
}

void frmTradeList::wsCancelOrder_Error(QAbstractSocket::SocketError error) {
    // An executor closing an idle link is no news.
    if (!ordersRunning_ && error == QAbstractSocket::RemoteHostClosedError)
        return;
    MsgBox(QStringLiteral("Communication error - ") + SocketErrorText(*wsCancelOrder),
           vbOKOnly | vbExclamation);
}

void frmTradeList::wsCancelOrder_SendComplete(qint64 bytes) {
    unsentBytes_ -= bytes;
    if (unsentBytes_ <= 0)
        bSendPending = false;
}

frmTradeList::OrderResult frmTradeList::SendOrder(int row, OrderAction action, bool confirm,
                                                  const QString& address) {
    const QString id = model_->toolTip(row);
    const QString user = model_->text(row, 0);
    const QPointer<frmTradeList> self(this);
    const std::optional<QString> orderId = ExecutorOrderId(id);
    if (!orderId || !IsExecutorAddress(address))
        return OrderResult::NoAddress;
    msExecutorIP = address;
    msOrderUser = user;
    const QPointer<QTcpSocket> socket(wsCancelOrder);
    // Also a link to the same executor that dropped or never came up is tried again.
    if (wsCancelOrderTag != address || !linked(socket)) {
        ConnectToExecutor(address);
        if (Gone(self))
            return OrderResult::Closed;
    }
    const auto box = [&](const QString& text, int style) {
        const int answer = MsgBox(text, style);
        return Gone(self) ? -1 : answer;
    };
    if (!linked(socket)) {
        return box(NoConnectionText(address), vbOKOnly | vbExclamation) < 0 ? OrderResult::Closed
                                                                            : OrderResult::NotSent;
    }
    if (confirm) {
        const int answer =
            box(OrderConfirmText(action, id, user, address), vbOKCancel | vbInformation);
        if (answer < 0)
            return OrderResult::Closed;
        if (answer != vbOK)
            return OrderResult::NotSent;
    }
    bSendPending = false;
    bool sent = false;
    if (linked(socket)) {
        const QByteArray message = OrderMessage(action, *orderId);
        bSendPending = true;
        unsentBytes_ = message.size();
        socket->write(message);
        WaitForLink([&] { return !linked(socket) || !bSendPending; }, -1);
        if (Gone(self))
            return OrderResult::Closed;
        // The row goes, and the audit says so (the caller), only once the
        // bytes went out.
        if (!bSendPending) {
            model_->takeRow(row);
            sent = true;
        }
    } else if (box(LostConnectionText(action, id, user, address), vbOKOnly | vbExclamation) < 0) {
        return OrderResult::Closed;
    }
    if (bSendPending &&
        box(SendFailedText(action, id, user, address), vbOKOnly | vbExclamation) < 0)
        return OrderResult::Closed;
    return sent ? OrderResult::Sent : OrderResult::NotSent;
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
                if (found.isFailed())
                    ShowDBError(found.failure());
                else
                    address = found.value();
                if (Gone(self))
                    return;
                const QString user = model_->text(row, 0);
                const OrderResult result = SendOrder(row, run->action, run->confirm, address);
                if (result == OrderResult::Closed)
                    return;
                if (result == OrderResult::NoAddress) {
                    if (run->all)
                        run->skipped += OrderLine(id, user);
                    else
                        MsgBox(NoExecutorText(run->action, id, user), vbOKOnly | vbExclamation);
                }
                if (result == OrderResult::Sent)
                    AuditOrder(run, row, id);
                else
                    AfterOrder(run, row, false);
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
            if (written.isFailed())
                ShowDBError(written.failure());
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
