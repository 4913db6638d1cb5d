#pragma once
// The sessions windows' actions in steps, each one Sequence: one handle, one
// description named by Exit, whose Stop cancels what has not begun.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/ExecutorMaint.h"
#include "qb/Outcome.h"
#include "qb/SessionOperations.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <utility>

namespace qb {

class ServerMessaging;

// "View All" of the executor checks: the connection alone (check 0), then
// checks 1 to 5 in turn. `checked` gets each run that ended (on `guard`'s
// thread); for check 0 it answers whether the checks follow. A run that
// failed as a whole ends the action with its outcome.
async::Handle
StartAllExecutorChecks(QObject* guard, const Access& access,
                       std::function<bool(int check, const ExecutorCheckRun&)> checked,
                       std::function<void(const Outcome<>&)> ended);

// The checked rows of the server report moved one after another: `moved`
// gets each move that was made (its index in `moves`, a failed audit record
// as a failed part); a move that failed ends the action with its outcome.
async::Handle
StartServerSettingMoves(QObject* guard, const Access& access, QList<ServerSettingMove> moves,
                        std::function<void(qsizetype at, const Outcome<SettingMoved>&)> moved,
                        std::function<void(const Outcome<>&)> ended);

// How a message to traders ended: the configuration servers that missed a
// chunk, and the chunk that was refused or failed, if one was (told after
// the record of what went out). A record that failed is the failed part.
enum class MessagePart { Record = 1 };
struct MessageSent {
    using Part = MessagePart;
    QStringList notReached;
    Outcome<> stopped = Outcome<>::Done();
};
// The text to `ids`, chunk by chunk, each chunk once the configuration
// servers have answered for the one before; then the audit record of what
// went out (none when nothing did), also after Exit's Stop. The send is the
// session's: it goes on with the window closed. `sent` gets the servers that
// missed the message as its record starts, once every chunk went out.
async::Handle StartMessageSend(ServerMessaging& messaging, const Access& access,
                               const QStringList& ids, const QString& text,
                               std::function<void(const QStringList& notReached)> sent,
                               std::function<void(const Outcome<MessageSent>&)> ended);

// ---- log-off

// What a log-off shows as it goes, on the session's thread (the window may
// be gone meanwhile).
struct LogoffShow {
    std::function<void(const Outcome<MarkedUsers>&)> marked; // an office's mark
    std::function<void(int row)> told;                       // a selected trader's texts went out
    std::function<void(const Outcome<LogoffWritesEnd>&)> written; // the writes; failed parts
};
struct LogoffEnd {
    bool failed = false;                   // a write failed: not all are logged off
    bool told = true;                      // false: ended without a confirmation
    QString traderList;                    // the traders logged off, joined by ","
    Outcome<> stopped = Outcome<>::Done(); // a trader's texts refused or failed
};
struct OfficeToLogOff {
    QString accountCode;
    QString name;
};
// Each office in turn: its traders marked logged off and read, told, then
// the writes ending their sessions and the audit (also after Exit's Stop
// once they were told). One office without users: refused; of all offices
// it is passed over. Texts refused end the log-off with that refusal.
async::Handle StartOfficeLogoff(ServerMessaging& messaging, const Access& access,
                                QList<OfficeToLogOff> offices, bool allOffices, int frontEnd,
                                QList<int> procedureCodes, LogoffShow show,
                                std::function<void(const Outcome<LogoffEnd>&)> ended);
// Each selected trader (his row, his id) told in turn; then the writes of
// those told, and the sessions' end when every one was told.
async::Handle StartUserLogoff(ServerMessaging& messaging, const Access& access,
                              QList<std::pair<int, QString>> rows, int frontEnd,
                              QList<int> procedureCodes, LogoffShow show,
                              std::function<void(const Outcome<LogoffEnd>&)> ended);

} // namespace qb
