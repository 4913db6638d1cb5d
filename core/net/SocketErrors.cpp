/*
 * Translates Qt socket errors into Winsock numbers, so that a socket failure reaches handlers as a
 * RuntimeError with a number and a text. ThrowSocketError reads both from the socket and names
 * Winsock as the source; a refused connection, for instance, is raised as 10061.
 */
#include "qb/SocketErrors.h"

#include "qb/CurrentError.h"

namespace qb {

int32_t SocketErrorNumber(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return 10061;
    case QAbstractSocket::RemoteHostClosedError:
        return 10054;
    case QAbstractSocket::HostNotFoundError:
        return 11001;
    case QAbstractSocket::SocketAccessError:
        return 10013;
    case QAbstractSocket::SocketResourceError:
        return 10055;
    case QAbstractSocket::SocketTimeoutError:
        return 10060;
    case QAbstractSocket::DatagramTooLargeError:
        return 10040;
    case QAbstractSocket::NetworkError:
        return 10051;
    case QAbstractSocket::AddressInUseError:
        return 10048;
    case QAbstractSocket::SocketAddressNotAvailableError:
        return 10049;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return 10045;
    case QAbstractSocket::OperationError:
        return 10022;
    default:
        return 10000; // no closer number
    }
}

QString SocketErrorText(const QAbstractSocket& socket) {
    return socket.errorString();
}

// Does not return. Call it while the socket still holds the failure, since the number and text
// come from its current state.
void ThrowSocketError(const QAbstractSocket& socket) {
    throw RuntimeError(SocketErrorNumber(socket.error()), SocketErrorText(socket),
                       QStringLiteral("Winsock"));
}

} // namespace qb
