/*
 * Looks up the address of a trader's executor and sends it one message over TCP without holding up
 * the caller for the connection. Each send is a heap object that owns its socket and timer.
 * Whichever comes first, the message written, a socket error or the timeout, leads to finish,
 * which writes the audit record and schedules the object's deletion. A counter shared by the sends
 * tells how many are still under way.
 */
#include "qb/ExecutorLink.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/ProcedureCall.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

namespace qb {

namespace {

// A plain int, raised in the constructor and lowered in finish, so sends have to start and end on
// the same thread.
int pendingSends = 0;

// One message to one executor: connect, send, one audit record, gone.
class ExecutorSend : public QObject {
public:
    // The application object is the parent, so no window owns a send, and one still open at exit
    // is deleted with the application object.
    ExecutorSend(Session& session, QString host, quint16 port, QString message)
        : QObject(QCoreApplication::instance()), session_(session), host_(std::move(host)),
          message_(std::move(message)) {
        ++pendingSends;
        connect(&socket_, &QTcpSocket::connected, this,
                [this] { socket_.write(WireBytes(message_)); });
        connect(&socket_, &QTcpSocket::bytesWritten, this, [this] {
            // bytesWritten can come several times for one message; the send is complete when the
            // socket's buffer is empty. That shows the data was handed to the system, not that the
            // executor has read it.
            if (socket_.bytesToWrite() == 0)
                finish(true);
        });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
        // The timer runs until finish stops it, so the limit covers the writing as well as the
        // connecting.
        timer_.start(kExecutorConnectTimeout);
        socket_.connectToHost(host_, port);
    }

private:
    void finish(bool sent) {
        // More than one signal can arrive for a send, such as an error after the timeout; the
        // first one decides the result.
        if (done_)
            return;
        done_ = true;
        timer_.stop();
        const QString details = (sent ? QStringLiteral("Successfully added trade ")
                                      : QStringLiteral("Unable to add trade ")) +
                                message_ + QStringLiteral(" to executor ") + host_;
        socket_.abort();
        --pendingSends;
        // finish runs inside a signal of the socket or timer this object owns, so deleting at once
        // would destroy the sender in mid-call.
        deleteLater();
        WriteAudit(session_, AuditTradeAdd, details);
        if (!sent)
            MsgBox(details);
    }

    Session& session_; // the program's, which outlives every send
    QTcpSocket socket_;
    QTimer timer_;
    QString host_;
    QString message_;
    bool done_ = false;
};

} // namespace

bool SendTradeToExecutor(Session& session, const QString& traderId, const QString& message,
                         quint16 port) {
    const QString trader = Trim(traderId);
    QString host;
    try {
        ado::Command cmd =
            StoredProcedure(session.cnCurrent, QStringLiteral("UA_GetIPAddressForSSL"));
        cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
        ado::Recordset rows = cmd.execute();
        // A trader without a row and one with a NULL address are treated alike.
        if (rows.eof() || rows.field(QStringLiteral("ExecutorIP")).isNull()) {
            MsgBox(QStringLiteral("Unable to retrieve executor ip for ") + trader);
            return false;
        }
        host = Trim(rows.field(QStringLiteral("ExecutorIP")).text());
    } catch (const std::exception& error) {
        ShowDBError(error);
        return false;
    }
    // No pointer is kept because the object deletes itself in finish; true means started, not
    // delivered.
    new ExecutorSend(session, host, port, message);
    return true;
}

int PendingExecutorSends() {
    return pendingSends;
}

} // namespace qb
