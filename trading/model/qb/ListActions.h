#pragma once
// The texts of the trade list's actions: what goes to an executor, the
// boxes, the trade lines and the print header. No windows here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qb {

// The executors listen on this port.
inline constexpr quint16 kOrderExecutorPort = 11150;

enum class OrderAction { Cancel, Kill };

// The order id as it goes to the executor: the row's text without blanks
// around it, when that is a whole number; nothing otherwise, so no text that
// could read as another record ever reaches an executor.
std::optional<QString> ExecutorOrderId(const QString& rowId);
// "C|<id>@", and for a kill "C|<id>@K|<id>@"; the id from ExecutorOrderId.
QByteArray OrderMessage(OrderAction action, const QString& orderId);
// An executor address is an IPv4 or IPv6 address or a host name.
bool IsExecutorAddress(const QString& address);

// The boxes of the executor link; `id` as the row holds it.
QString OrderConfirmText(OrderAction action, const QString& id, const QString& user,
                         const QString& address);
QString OrdersQuestionText(OrderAction action);
QString NoConnectionText(const QString& address);
QString LostConnectionText(OrderAction action, const QString& id, const QString& user,
                           const QString& address);
QString SendFailedText(OrderAction action, const QString& id, const QString& user,
                       const QString& address);
// An order whose executor address is unknown or not an address: one order,
// and the list of those a Cancel All or Kill All left ("Order - id for
// user - user" lines, each ended by CR LF).
QString NoExecutorText(OrderAction action, const QString& id, const QString& user);
QString NoExecutorListText(OrderAction action, const QString& orderLines);
QString OrderLine(const QString& id, const QString& user);
// The audit details of a sent order.
QString OrderAuditText(OrderAction action, const QString& id);

// "<trader>, ExecID = <id>" and CR LF.
QString TradeLine(const QString& trader, const QString& execId);

} // namespace qb
