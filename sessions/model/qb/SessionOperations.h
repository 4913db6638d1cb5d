#pragma once
// The sessions windows' work on the databases, each an operation on
// connections of its own: typed input, a typed outcome, nothing shown.
#include "qb/Access.h"
#include "qb/Outcome.h"
#include "qb/SessionCalls.h"
#include "qb/UAPerms.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qb {

// ---- server host management

// The hosts of one server code.
Outcome<QStringList> ReadServerHosts(const Access& access, const QString& code);
// The title of a move's boxes.
inline constexpr const char* kHostMoveTitle = "Quellborne Trading";
// How many traders' configuration key points at the host; refused when none.
Outcome<long> CountUsersOnHost(const Access& access, const QString& key, const QString& host);
// Every such trader moved to the target host with its audit record, in one
// transaction; answers how many moved.
Outcome<long> MoveHostUsers(const Access& access, const QString& key, const QString& source,
                            const QString& target);
// The traders a message to a quote server (or executor) host reaches.
Outcome<QStringList> ReadHostRecipients(const Access& access, bool quoteServer, const QString& host,
                                        const QDateTime& since);

// ---- who is on

// The parts of the who-is-on reads that fail on their own, each keeping the
// rows read before its failure.
enum class WhoIsOnPart { Offices = 1, Logins, TovrentaUsers, QuellborneUsers };

// The list view's opening: the administrator's traders with their office
// (UAd_LoadAllGroups; the first office of a trader returned twice) and the
// logins of usp_GetWhoIsOn, read together; each part fails on its own. A
// failure of the link under both reads is the offices' part alone: the
// logins are not read, and that says no more.
struct UserListOpening {
    using Part = WhoIsOnPart;
    QHash<QString, QString> offices;
    std::optional<ado::Rows> logins; // none: not read
};
Outcome<UserListOpening> ReadUserListOpening(const Access& access);

// The host view's offices and two lists; the second is not read after a
// failure of the first.
struct HostViewRead {
    using Part = WhoIsOnPart;
    QHash<QString, QString> offices;
    QList<HostUser> tovrenta;
    QList<HostUser> quellborne;
};
struct HostViewQuery {
    QString code;
    QString host;
    bool loggedOnOnly = false;
};
Outcome<HostViewRead> ReadHostView(const Access& access, const HostViewQuery& query);

// ---- server settings report

// The traders logged on now (LoggedIn 1), trimmed.
Outcome<QSet<QString>> ReadActiveTraders(const Access& access);
Outcome<std::vector<ServerSetting>> ReadFirmServers(const Access& access);
// One checked row of a move: the trader's three keys of a server type
// written together, then the move's audit record.
struct ServerSettingMove {
    QString trader;
    QString key; // the server type's key: Quote, Order, ...
    QString address;
    QString port;
    int ssl = 0;
    QString details; // of the audit record
};
// The keys are written all the same when the audit record fails: done, with
// the failed part Audit.
enum class MovePart { Audit = 1 };
struct SettingMoved {
    using Part = MovePart;
};
Outcome<SettingMoved> MoveServerSetting(const Access& access, const ServerSettingMove& move);

// ---- log-off

// The parts of a log-off that fail without ending it.
enum class LogoffPart { Hosts = 1, Mark, Audit, Procedure };

// The log-off window's host lists; a failure ends the reads (failed part
// Hosts), the lists read before it kept.
struct LogoffHosts {
    using Part = LogoffPart;
    QStringList quoteServers;
    QStringList executors;
};
Outcome<LogoffHosts> ReadLogoffHosts(const Access& access);

// An office's trader ids read (trimmed, in id order; a blank id as an empty
// text), then its traders marked logged off. Refused, with nothing marked,
// when an id cannot be told to the servers (CheckRecipients). A failed mark
// is the failed part Mark, and the log-off goes on; failed: the read failed.
struct MarkedUsers {
    using Part = LogoffPart;
    QStringList ids;
};
Outcome<MarkedUsers> MarkOfficeLoggedOff(const Access& access, const QString& accountCode);

// The writes that end a log-off, each run even when one before it failed:
// the audit records of `auditsBefore`, the two log-off procedures for each
// front-end code in turn, then the audit records of `auditsAfter`. Done, with
// each failed write (Audit or Procedure) in the order they came.
struct LogoffWrites {
    QStringList auditsBefore;
    QString traderList; // ids joined by ","
    QList<int> frontEnds;
    QStringList auditsAfter;
};
// The end of a log-off's writes: each failed write is a failed part.
using LogoffWritesEnd = WithParts<Nothing, LogoffPart>;
Outcome<LogoffWritesEnd> RunLogoffWrites(const Access& access, const LogoffWrites& writes);

// ---- messages

// The message window's opening, read in this order: its rights, the message
// categories, the traders' groups and the logged-on front-end versions, each
// a part that fails on its own. A failure of the categories ends it; one of
// the groups keeps the traders read before it (a trader that comes twice
// fails too).
enum class MessageLoadPart { Rights = 1, Categories, Groups, Versions };
struct MessageWindowLoad {
    using Part = MessageLoadPart;
    ObjectRights rights;
    QList<MessageCategory> categories;
    QHash<QString, QString> groups; // trader id as returned -> group
    QStringList versions;           // the distinct "QB" versions, trimmed
};
Outcome<MessageWindowLoad> ReadMessageWindow(const Access& access);

// The trimmed ids of the logged-on users of the groups' traders whose front
// end has exactly that version, each once, in the order of the rows, each
// followed by "|".
QString UsersOfVersion(const QList<WhoIsOnSession>& sessions, const QHash<QString, QString>& groups,
                       const QString& version);
Outcome<QString> ReadUsersOfVersion(const Access& access, const QHash<QString, QString>& groups,
                                    const QString& version);
// The users of a message category.
Outcome<QStringList> ReadCategoryRecipients(const Access& access, int category);

} // namespace qb
