/*
 * Turns cancel and kill requests on orders into what the list needs: checked ids and addresses,
 * the message for the executor, the questions, failure notes and audit wording. An order id goes
 * through ExecutorOrderId before OrderMessage, which does no checking of its own. The last two
 * functions serve printing: one builds the heading, the other cuts a printout into lines with its
 * tabs expanded. Nothing is kept between calls except constant patterns and titles.
 */
#include "qb/ListActions.h"

#include "qb/VbRuntime.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace qb {

namespace {

QString onExecutor(const QString& id, const QString& user, const QString& address) {
    return id + QStringLiteral(" for user - ") + user + kCrLf + QStringLiteral("on Executor ") +
           address;
}

// Any action other than Cancel is worded and sent as a kill, so a new OrderAction value would need
// its own branch in the functions that ask this.
bool cancel(OrderAction action) {
    return action == OrderAction::Cancel;
}

} // namespace

// Gives the id back as text, so leading zeros stay: " 0042 " gives "0042". The pattern bounds the
// length and not the value; 9999999999 passes although it does not fit in 32 bits.
std::optional<QString> ExecutorOrderId(const QString& rowId) {
    static const QRegularExpression whole(QStringLiteral("^[0-9]{1,10}$"));
    const QString id = Trim(rowId);
    if (!whole.match(id).hasMatch())
        return std::nullopt;
    return id;
}

// A kill carries the cancel record in front of its own: order 77 gives "C|77@" for a cancel and
// "C|77@K|77@" for a kill. '|' and '@' delimit the records, so the id must hold neither; the
// digits ExecutorOrderId lets through meet that.
QByteArray OrderMessage(OrderAction action, const QString& orderId) {
    const QByteArray id = orderId.toLatin1();
    QByteArray text = "C|" + id + '@';
    if (!cancel(action))
        text += "K|" + id + '@';
    return text;
}

// Tries the text as an IP address first and as a host name second. Empty text is refused before
// either test.
bool IsExecutorAddress(const QString& address) {
    if (address.isEmpty())
        return false;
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

// Ends in its own line break, so several of these can be strung together as the orderLines of
// NoExecutorListText, which adds no separators.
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

// Lines end in a bare carriage return, which PrintedLines accepts as a line end. The titles are
// spaced by tabs, so they line up only once tabs are expanded.
QString PrintHeaderBlock(const QString& caption, bool tradeLayout) {
    static const QString trades = QStringLiteral(
        "USER\tBROKER\tType Sol REP CLS SYMBOL\tSide\tQTY\tPRICE\tCOMM.\tDATE\tTIME\t\tMKT\tMMID\t"
        "EXECID\t\tTKID\tLIQ\tCAP");
    static const QString tickets =
        QStringLiteral("USER\tBEHALF\tTyp Sol REP CLS "
                       "SYMBOL\tSide\tQTY\tFILLED\tXCLD\tPRICE\tCOMM.\tDATE\tTIME\t\t"
                       "MKT\tPREF\tTKID\tEXCH ID\tCAP");
    const QString cr = QStringLiteral("\r");
    const QString rule(tradeLayout ? 158 : 157, QLatin1Char('-'));
    return caption + cr + rule + cr + (tradeLayout ? trades : tickets) + cr + rule + cr;
}

// A carriage return, a line feed or the pair ends one line: "a\r\n\r\nb" gives "a", "" and "b".
// Text after the last break still becomes a line, while a closing break adds no empty one.
QStringList PrintedLines(const QString& printout) {
    constexpr int kTabWidth = 8;
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < printout.size(); ++i) {
        const QChar c = printout[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < printout.size() &&
                printout[i + 1] == QLatin1Char('\n'))
                ++i;
            lines.append(line);
            line.clear();
        } else if (c == QLatin1Char('\t')) {
            // The line already holds earlier tabs as blanks, so its length is the print column. At
            // length 6 a tab adds 2 blanks, at length 8 a full 8.
            line += QString(kTabWidth - line.size() % kTabWidth, QLatin1Char(' '));
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

} // namespace qb
