/*
 * Builds the texts and the executor message for canceling or killing orders, and checks the order
 * id and executor address that go with them. The functions share no state beyond compiled
 * patterns, so they can be called in any order. OrderMessage inserts the id as it gets it, so a
 * row's text should pass through ExecutorOrderId first. The wording is chosen by comparing the
 * action with Cancel; an action that is not Cancel is worded as a kill.
 */
#include "qb/ListActions.h"

#include "qb/VbRuntime.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace qb {

namespace {

// Common tail of the confirm, lost-connection and send-failed texts. Id 12, user AB and address
// host1 give "12 for user - AB", a line break, then "on Executor host1".
QString onExecutor(const QString& id, const QString& user, const QString& address) {
    return id + QStringLiteral(" for user - ") + user + kCrLf + QStringLiteral("on Executor ") +
           address;
}

bool cancel(OrderAction action) {
    return action == OrderAction::Cancel;
}

} // namespace

std::optional<QString> ExecutorOrderId(const QString& rowId) {
    // One to ten digits pass, which keeps the separators | and @ of OrderMessage out of the id. "
    // 12 " gives "12"; "12a" and a blank row give no id.
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,10}$"));
    const QString id = Trim(rowId);
    if (!whole.match(id).hasMatch())
        return std::nullopt;
    return id;
}

// Every action sends a C record; anything but Cancel adds a K record for the same id. For order 12
// a cancel is "C|12@" and a kill is "C|12@K|12@", with the C record first.
QByteArray OrderMessage(OrderAction action, const QString& orderId) {
    const QByteArray id = orderId.toLatin1();
    QByteArray text = "C|" + id + '@';
    if (!cancel(action))
        text += "K|" + id + '@';
    return text;
}

bool IsExecutorAddress(const QString& address) {
    if (address.isEmpty())
        return false;
    // IP literals are settled before the name pattern, which has no room for the colons of an IPv6
    // address.
    if (!QHostAddress(address).isNull())
        return true;
    // A host name: dot-separated labels of letters, digits and inner hyphens.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)([A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    // All digits and dots is a malformed address, not a name.
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    return name.match(address).hasMatch() && !numeric.match(address).hasMatch();
}

QString OrderConfirmText(OrderAction action, const QString& id, const QString& user,
                         const QString& address) {
    return (cancel(action) ? QStringLiteral("Order to Cancel - ")
                           : QStringLiteral("Order to Kill - ")) +
           onExecutor(id, user, address);
}

QString OrdersQuestionText(OrderAction action) {
    return cancel(action) ? QStringLiteral("Are you sure you want to cancel all displayed orders ?")
                          : QStringLiteral("Are you sure you want to kill all displayed orders ?");
}

QString NoConnectionText(const QString& address) {
    return QStringLiteral("Connection to executor ") + address +
           QStringLiteral(" was not established.") + kCrLf +
           QStringLiteral("Close this form and try again");
}

QString LostConnectionText(OrderAction action, const QString& id, const QString& user,
                           const QString& address) {
    return (cancel(action)
                ? QStringLiteral("Not connected to the executor, unable to cancel order - ")
                : QStringLiteral("Not connected to the executor, unable to kill order - ")) +
           onExecutor(id, user, address);
}

QString SendFailedText(OrderAction action, const QString& id, const QString& user,
                       const QString& address) {
    return (cancel(action) ? QStringLiteral("Failed canceling order - ")
                           : QStringLiteral("Failed killing order - ")) +
           onExecutor(id, user, address);
}

// Ends with a line break so that lines for several orders can simply be appended and then passed
// to NoExecutorListText.
QString OrderLine(const QString& id, const QString& user) {
    return QStringLiteral("Order - ") + id + QStringLiteral(" for user - ") + user + kCrLf;
}

QString NoExecutorText(OrderAction action, const QString& id, const QString& user) {
    return QStringLiteral("No executor address was found for order - ") + id +
           QStringLiteral(" for user - ") + user + kCrLf +
           (cancel(action) ? QStringLiteral("The order was not canceled.")
                           : QStringLiteral("The order was not killed."));
}

QString NoExecutorListText(OrderAction action, const QString& orderLines) {
    return (cancel(action) ? QStringLiteral("No executor address was found for the following "
                                            "order(s); they were not canceled:")
                           : QStringLiteral("No executor address was found for the following "
                                            "order(s); they were not killed:")) +
           kCrLf + orderLines;
}

QString OrderAuditText(OrderAction action, const QString& id) {
    return (cancel(action) ? QStringLiteral("Canceled Order ID#")
                           : QStringLiteral("Killed Order ID#")) +
           id;
}

QString TradeLine(const QString& trader, const QString& execId) {
    return trader + QStringLiteral(", ExecID = ") + execId + kCrLf;
}

} // namespace qb
