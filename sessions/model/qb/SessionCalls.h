#pragma once
// The sessions windows' database calls, each on the connection it is given.
// Every call throws on a failure. The reads a window's load runs together
// also queue on a batch (their value, or failure, read after its run).
#include "ado/Ado.h"
#include "qb/RowsSoFar.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qb {

// One trader's setting of one server type (UAD_GetFirmServers), trimmed.
struct ServerSetting {
    QString traderId;
    QString office;
    QString serverType; // the key (Quote, Order, ...)
    QString address;
    QString port;
    QString firm;
};
std::vector<ServerSetting> FirmServers(ado::Connection& cn, const QString& adminUser);
// One configuration value of a trader (usp_ConfigUpdate).
void UpdateTraderSetting(ado::Connection& cn, const QString& trader, const QString& key,
                         const QString& value);

// One login of usp_GetWhoIsOn as the windows read it: the trader id as
// returned, LoggedIn and the front end's version (none for a NULL).
struct WhoIsOnSession {
    QString traderId;
    std::optional<int> loggedIn;
    std::optional<QString> version;
};
QList<WhoIsOnSession> WhoIsOnSessions(ado::Connection& cn);
ado::Deferred<QList<WhoIsOnSession>> WhoIsOnSessions(ado::Batch& batch, const ado::Connection& cn);
// The same logins in batches as they arrive, for the who-is-on list.
bool StreamWhoIsOn(ado::Connection& cn, const std::function<bool(const ado::Rows&)>& onBatch);
// usp_GetWhoIsOn's rows as the stream hands them over, in one batch.
ado::Deferred<ado::Rows> WhoIsOnRows(ado::Batch& batch, const ado::Connection& cn);
// The traders of an administrator's offices with their group
// (UAd_LoadAllGroups), each row in turn as returned.
void ReadTraderGroups(ado::Connection& cn, const QString& adminUser,
                      const std::function<void(const QString& trader, const QString& group)>& each);
// `each` runs when the batch's value is read (get()).
ado::Deferred<void>
ReadTraderGroups(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                 std::function<void(const QString& trader, const QString& group)> each);

// The categories of admin messages (UAD_GetAdminMessageCategories).
struct MessageCategory {
    QString name;
    int id = 0;
};
QList<MessageCategory> AdminMessageCategories(ado::Connection& cn);
ado::Deferred<QList<MessageCategory>> AdminMessageCategories(ado::Batch& batch);
// The trimmed, non-empty trader ids of a category (UAD_GetAdminMessageUsers_V2).
QStringList CategoryRecipients(ado::Connection& cn, int category, const QString& adminUser,
                               int timeoutSeconds);

// The hosts of servers of the given codes, each once and trimmed: of one
// code in host order, of two codes as the database answers them.
QStringList HostsOfServerCode(ado::Connection& cn, const QString& code);
QStringList HostsOfServerCodes(ado::Connection& cn, const QString& code, const QString& other);
// The number of traders whose configuration key points at the host, and the
// move of all of them to another host (answers how many moved).
long UsersOnHost(ado::Connection& cn, const QString& key, const QString& host);
long MoveUsersToHost(ado::Connection& cn, const QString& key, const QString& source,
                     const QString& target);
// The traders on a quote server (or executor) host: logged in since `since`
// with it as their current one, or listed on it; trimmed, by trader id.
QStringList HostRecipients(ado::Connection& cn, bool quoteServer, const QString& host,
                           const QDateTime& since);

// The administrator's traders on a host with their office, those logged on
// only when asked: through their server list (Tovrenta) or their
// configuration key (Quellborne).
struct HostUser {
    QString traderId;
    QString office;
};
RowsSoFar<HostUser> TovrentaHostUsers(ado::Connection& cn, const QString& code, const QString& host,
                                      const QString& adminUser, bool loggedOnOnly);
RowsSoFar<HostUser> QuellborneHostUsers(ado::Connection& cn, const QString& code,
                                        const QString& host, const QString& adminUser,
                                        bool loggedOnOnly);

// The log-off of traders (ids joined by ","), for one front end code.
void UpdateLogon(ado::Connection& cn, const QString& traderList, int frontEnd);
void LogOffMultiAccount(ado::Connection& cn, const QString& traderList, int frontEnd);
// Every trader of an office marked logged off, and the office's trader ids
// (trimmed, in id order; a blank id stays in as an empty text).
void ClearOfficeLogins(ado::Connection& cn, const QString& accountCode);
QStringList OfficeTraderIds(ado::Connection& cn, const QString& accountCode);

} // namespace qb
