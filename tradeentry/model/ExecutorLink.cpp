/*
 * Sends trade messages to an executor over TCP and writes an audit record of how each one went.
 * FindTradeExecutor supplies the address, and StartExecutorSend starts a send whose result arrives
 * later through the ended callback. Each send lives on its own and deletes itself after its audit
 * write has ended, well or badly. PendingExecutorSends counts the sends that have not come that
 * far.
 */
#include "qb/ExecutorLink.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/Envelopes.h"
#include "qb/ProcedureCall.h"
#include "qb/VbRuntime.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QTimer>

namespace qb {

namespace {

// One message to one executor: connect, send, one audit record, gone. Each
// send is a child of the application object, which is where the pending
// ones are counted.
class ExecutorSend : public QObject {
public:
    ExecutorSend(const Access& access, QString host, quint16 port, QString message,
                 ExecutorSendEnded ended)
        : QObject(QCoreApplication::instance()), access_(access), host_(std::move(host)),
          message_(std::move(message)), ended_(std::move(ended)) {
        connect(&socket_, &QTcpSocket::connected, this,
                [this] { socket_.write(WireBytes(message_)); });
        // A long message can leave in several pieces, each with its own signal. With 10,000 bytes
        // going out as 4,000 and 6,000, only the second signal finds the buffer empty and ends the
        // send.
        connect(&socket_, &QTcpSocket::bytesWritten, this, [this] {
            if (socket_.bytesToWrite() == 0)
                finish(true);
        });
        connect(&socket_, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { finish(false); });
        // Stopped only in finish(), so this one limit covers connecting and writing together.
        timer_.start(kExecutorConnectTimeout);
        socket_.connectToHost(host_, port);
    }

    // Stays true while the audit record is being written, after the socket is already done.
    bool isPending() const { return !recorded_; }

private:
    void finish(bool sent) {
        // Success, a socket error and the timeout can each arrive here; only the first counts, so
        // one send gives one audit record and one callback.
        if (done_)
            return;
        done_ = true;
        timer_.stop();
        const QString details = (sent ? QStringLiteral("Successfully added trade ")
                                      : QStringLiteral("Unable to add trade ")) +
                                message_ + QStringLiteral(" to executor ") + host_;
        socket_.abort();
        async::Run(
            this,
            [access = access_, details] {
                return WriteAuditRecord(access, AuditTradeAdd, details);
            },
            [this, sent, details](const Outcome<Nothing>& written) {
                // The callback gets the outcome of the audit write, and the text of the failure
                // only when the message was not sent.
                if (ended_)
                    ended_(written, sent ? std::nullopt : std::optional<QString>(details));
                // Set after the callback, so a count taken inside it still includes this send.
                // From here on the object is no longer counted, though deleteLater() removes it
                // only later.
                recorded_ = true;
                deleteLater();
            });
    }

    Access access_;
    QTcpSocket socket_;
    QTimer timer_;
    QString host_;
    QString message_;
    ExecutorSendEnded ended_;
    bool done_ = false;
    bool recorded_ = false;
};

} // namespace

Outcome<std::optional<QString>> FindTradeExecutor(const Access& access, const QString& traderId) {
    return OnDatabase(access, Db::Current, [trader = Trim(traderId)](ado::Connection& cn) {
        ado::Command cmd = StoredProcedure(cn, QStringLiteral("UA_GetIPAddressForSSL"));
        cmd.addParameter(QStringLiteral("@TraderID"), ado::adVarChar, ado::adParamInput, 8, trader);
        ado::Recordset rows = cmd.execute();
        // No row and a null address mean the same to the caller: there is no executor, which is a
        // done outcome and not a failure.
        if (rows.eof() || rows.field(QStringLiteral("ExecutorIP")).isNull())
            return std::optional<QString>();
        return std::optional<QString>(Trim(rows.field(QStringLiteral("ExecutorIP")).text()));
    });
}

QString NoExecutorAddressText(const QString& traderId) {
    return QStringLiteral("Unable to retrieve executor ip for ") + Trim(traderId);
}

void StartExecutorSend(const Access& access, const QString& host, const QString& message,
                       ExecutorSendEnded ended, quint16 port) {
    // Nobody keeps the pointer: the application object is the parent, and the send deletes itself
    // at its end.
    new ExecutorSend(access, host, port, message, std::move(ended));
}

// Expects an outcome that was refused or has failed; whatever is not refused is read as a failure.
QString UnsentTradeText(const QString& traderId, const Outcome<QString>& refused) {
    return QStringLiteral("Unable to add trade for ") + Trim(traderId) + QStringLiteral(": ") +
           (refused.isRefused() ? refused.reason() : refused.failure().description);
}

int PendingExecutorSends() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return 0;
    int pending = 0;
    // Looks at direct children only, which is enough because the constructor makes each send one.
    // The cast picks them out from the application's other children.
    for (const QObject* child : application->children())
        if (const auto* send = dynamic_cast<const ExecutorSend*>(child); send && send->isPending())
            ++pending;
    return pending;
}

} // namespace qb
