// The trade list's executor link: the selected order, or every displayed
// order, cancelled or killed on the executor that holds it.
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SocketErrors.h"
#include "qb/TradingCalls.h"
#include "qb/VbRuntime.h"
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

QString frmTradeList::QueryExecutorForOrder(const QString& orderid) {
    try {
        const std::optional<QString> id = ExecutorOrderId(orderid);
        if (!id)
            Raise(vbErrTypeMismatch);
        bool number = false;
        const int32_t tkid = id->toInt(&number);
        if (!number)
            Raise(vbErrOverflow);
        return ExecutorAddressOfOrder(session_.cnCurrent, tkid);
    } catch (const std::exception& error) {
        ShowDBError(error);
        return {};
    }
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
    if (!actionRunning_ && error == QAbstractSocket::RemoteHostClosedError)
        return;
    MsgBox(QStringLiteral("Communication error - ") + SocketErrorText(*wsCancelOrder),
           vbOKOnly | vbExclamation);
}

void frmTradeList::wsCancelOrder_SendComplete(qint64 bytes) {
    unsentBytes_ -= bytes;
    if (unsentBytes_ <= 0)
        bSendPending = false;
}

frmTradeList::OrderResult frmTradeList::OrderAt(int row, OrderAction action, bool confirm) {
    const QString id = model_->toolTip(row);
    if (id.isEmpty())
        return OrderResult::Skipped;
    const QString user = model_->text(row, 0);
    const QPointer<frmTradeList> self(this);
    const QString address = QueryExecutorForOrder(id);
    if (Gone(self))
        return OrderResult::Closed;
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
        // The row goes, and the audit says so, only once the bytes went out.
        if (!bSendPending) {
            model_->takeRow(row);
            WriteAudit(session_, AuditTradeBreakCancel, OrderAuditText(action, id));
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

frmTradeList::OrderResult frmTradeList::CancelOrderAt(int index, bool confirm) {
    return OrderAt(sorted_->mapToSource(sorted_->index(index - 1, 0)).row(), OrderAction::Cancel,
                   confirm);
}

frmTradeList::OrderResult frmTradeList::KillOrderAt(int index, bool confirm) {
    return OrderAt(sorted_->mapToSource(sorted_->index(index - 1, 0)).row(), OrderAction::Kill,
                   confirm);
}

void frmTradeList::OneOrder(OrderAction action) {
    if (actionRunning_ || !loaded_)
        return;
    ActionScope scope(this);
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
        const int row = sorted_->mapToSource(sorted_->index(chosen.row(), 0)).row();
        const QString id = model_->toolTip(row);
        const QString user = model_->text(row, 0);
        const OrderResult result =
            action == OrderAction::Cancel ? CancelOrderAt(index, true) : KillOrderAt(index, true);
        if (result == OrderResult::NoAddress)
            MsgBox(NoExecutorText(action, id, user), vbOKOnly | vbExclamation);
    } catch (const std::exception& error) {
        ShowDBError(error);
    }
}

void frmTradeList::AllOrders(OrderAction action) {
    if (actionRunning_ || !loaded_)
        return;
    ActionScope scope(this);
    const QPointer<frmTradeList> self(this);
    try {
        if (sorted_->rowCount() == 0)
            return;
        if (MsgBox(OrdersQuestionText(action), vbYesNo | vbQuestion) != vbYes || Gone(self))
            return;
        // The model's rows, from the last shown to the first: the order of
        // the list as it stood at the question, whatever sorting follows.
        std::vector<int> rows;
        rows.reserve(size_t(sorted_->rowCount()));
        for (int shown = sorted_->rowCount() - 1; shown >= 0; --shown)
            rows.push_back(sorted_->mapToSource(sorted_->index(shown, 0)).row());
        QString skipped;
        for (size_t next = 0; next < rows.size(); ++next) {
            const int row = rows[next];
            const QString id = model_->toolTip(row);
            const QString user = model_->text(row, 0);
            const OrderResult result = OrderAt(row, action, false);
            if (result == OrderResult::Closed)
                return;
            if (result == OrderResult::NoAddress)
                skipped += OrderLine(id, user);
            if (result == OrderResult::Sent)
                for (size_t later = next + 1; later < rows.size(); ++later)
                    if (rows[later] > row)
                        --rows[later];
        }
        if (!skipped.isEmpty())
            MsgBox(NoExecutorListText(action, skipped), vbOKOnly | vbExclamation);
    } catch (const std::exception& error) {
        if (self)
            ShowDBError(error);
    }
}

} // namespace qb
