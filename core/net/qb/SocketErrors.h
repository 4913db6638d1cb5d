#pragma once
#include <QAbstractSocket>
#include <QString>
#include <cstdint>

namespace qb {

// The error numbers the console has always shown for socket failures (the
// Windows socket numbers: 10061 is a refused connection).
int32_t SocketErrorNumber(QAbstractSocket::SocketError error);

// The description of the socket's last error, as the console shows it.
QString SocketErrorText(const QAbstractSocket& socket);

// Raises the socket's last error as a RuntimeError for the caller's handler.
[[noreturn]] void ThrowSocketError(const QAbstractSocket& socket);

} // namespace qb
