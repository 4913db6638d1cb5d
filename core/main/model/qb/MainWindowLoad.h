#pragma once
// The main window's load as one operation: the administrator's office,
// administrator, firm and MPID lists and his rights on the window, each read with its own
// failure, in one round trip to each database.
#include "qb/Access.h"
#include "qb/Audit.h"
#include "qb/SharedLists.h"
#include "qb/UAPerms.h"

#include <QHash>
#include <any>
#include <functional>
#include <optional>
#include <vector>

namespace qb {

class Session;

// The part of the load that fails on its own (each list reports its own).
enum class MainWindowPart { Rights = 1 };

// Done though the rights failed (failed part Rights): read as holding none.
struct MainWindowLoad {
    using Part = MainWindowPart;
    OfficeListRead offices;
    AdminListRead administrators;
    FirmListRead firms;
    MPIDListRead mpids;
    ObjectRights rights;
    QHash<QString, std::any> readAhead; // an Outcome<T> by key (ReadAheadWithMainWindow)
};

// A read of a window the main window loads with itself, sent in the main
// window's batch on `db` (Current or Backup) so that it costs no round trip
// of its own. Register it once, with the window; the session keeps it, and
// the window's load takes the answer.
template <typename T>
void ReadAheadWithMainWindow(Session& session, const QString& key, Db db,
                             std::function<ado::Deferred<T>(ado::Batch&, const Access&)> queue);
// The answer read ahead for `key`, taken once; none when the window loads
// another time (it then reads for itself).
template <typename T> std::optional<Outcome<T>> TakeReadAhead(Session& session, const QString& key);

namespace detail {
// Queues the calls; what it returns reads the answer once the batch has run.
using AheadQueue =
    std::function<std::function<std::any(const ado::Connection&)>(ado::Batch&, const Access&)>;
void registerReadAhead(Session& session, const QString& key, Db db, AheadQueue queue);
std::optional<std::any> takeReadAhead(Session& session, const QString& key);
} // namespace detail

// The reads registered to go with the main window's load, one per key.
struct AheadRead {
    QString key;
    Db db;
    detail::AheadQueue queue;
};
using AheadReads = std::vector<AheadRead>;
// Those the session keeps: the load copies them on the GUI thread.
AheadReads RegisteredAheadReads(Session& session);

template <typename T>
void ReadAheadWithMainWindow(Session& session, const QString& key, Db db,
                             std::function<ado::Deferred<T>(ado::Batch&, const Access&)> queue) {
    detail::registerReadAhead(session, key, db,
                              [queue = std::move(queue)](ado::Batch& batch, const Access& access) {
                                  const ado::Deferred<T> read = queue(batch, access);
                                  return [read](const ado::Connection& cn) -> std::any {
                                      try {
                                          return Outcome<T>::Done(read.get());
                                      } catch (const std::exception& error) {
                                          return Outcome<T>::Failed(DbFailure::Of(error, cn));
                                      }
                                  };
                              });
}

template <typename T>
std::optional<Outcome<T>> TakeReadAhead(Session& session, const QString& key) {
    const std::optional<std::any> answer = detail::takeReadAhead(session, key);
    if (!answer)
        return std::nullopt;
    return std::any_cast<Outcome<T>>(*answer);
}

Outcome<MainWindowLoad> ReadMainWindowLoad(const Access& access, const AheadReads& ahead);

// The login's audit record, written once the main window is loaded, and in
// the same round trip the records that were waiting for it.
Outcome<Nothing> WriteLoginAudit(const Access& access, const QList<AuditEntry>& alongside = {});

// Logging off: the administrator's token ends on every session of the
// current database that carries it (waits at most `commandSeconds`).
Outcome<Nothing> EndActing(const Access& access, int commandSeconds);

} // namespace qb
