/*
 * Carries out the database operations for managing sessions: moving users between hosts, listing
 * who is on, and reading and moving server settings. Most of them hand a lambda to OnDatabase with
 * the database to use and return its Outcome. Writes go to Db::Current, while offices, active
 * traders and firm servers are read from Db::Backup. Where part of the work can succeed, the
 * result carries a DbFailure beside what was achieved.
 */
#include "qb/SessionOperations.h"

#include "qb/AuditCode.h"
#include "qb/DbCalls.h"
#include "qb/VbRuntime.h"

namespace qb {

namespace {

// Keeps the rows that arrived before an error together with that error, so a read that broke off
// still has something to show.
HostUsersRead HostUsersOf(const RowsSoFar<HostUser>& read) {
    HostUsersRead users{read.rows, std::nullopt};
    if (read.error)
        users.failure = DbFailure::Of(*read.error);
    return users;
}

} // namespace

Outcome<Nothing> WriteAuditRecord(const Access& access, int32_t code, const QString& details) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { InsertAudit(cn, access, code, details); });
}

// ---- server host management

Outcome<QStringList> ReadServerHosts(const Access& access, const QString& code) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return HostsOfServerCode(cn, code); });
}

Outcome<long> CountUsersOnHost(const Access& access, const QString& key, const QString& host) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return UsersOnHost(cn, key, host); });
}

Outcome<long> MoveHostUsers(const Access& access, const QString& key, const QString& source,
                            const QString& target) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The move and its audit record share one transaction and are committed together. The move
        // runs first because the record names the number of users moved.
        Transaction move(cn);
        const long moved = MoveUsersToHost(cn, key, source, target);
        InsertAudit(cn, access, AuditServerSettings,
                    QStringLiteral("Moved ") + QString::number(moved) + QStringLiteral(" users' ") +
                        key + QStringLiteral(" from ") + source + QStringLiteral(" to ") + target);
        move.commit();
        return moved;
    });
}

Outcome<QStringList> ReadHostRecipients(const Access& access, bool quoteServer, const QString& host,
                                        const QDateTime& since) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        return HostRecipients(cn, quoteServer, host, since);
    });
}

// ---- who is on

TraderOffices ReadTraderOffices(const Access& access) {
    // Opens its connection itself, not through OnDatabase, so that offices read before an error
    // are returned along with the failure.
    TraderOffices read;
    // Declared outside the try block because the handler passes it to DbFailure::Of.
    ado::Connection cn;
    try {
        cn = access.open(Db::Backup);
        // A trader returned twice keeps its first office.
        ReadTraderGroups(cn, access.adminUser,
                         [&read](const QString& trader, const QString& group) {
                             if (!read.offices.contains(trader))
                                 read.offices.insert(trader, group);
                         });
    } catch (const std::exception& error) {
        read.failure = DbFailure::Of(error, cn);
    }
    return read;
}

Outcome<TraderOffices> ReadUserListOffices(const Access& access) {
    // The Outcome is Done even when the read failed; callers must look at the failure inside
    // TraderOffices.
    return Outcome<TraderOffices>::Done(ReadTraderOffices(access));
}

Outcome<HostViewRead> ReadHostView(const Access& access, const HostViewQuery& query) {
    HostViewRead read;
    // Read through its own connection before the host lists; a failure here stays in read.offices
    // and does not stop them.
    read.offices = ReadTraderOffices(access);
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        read.tovrenta = HostUsersOf(
            TovrentaHostUsers(cn, query.code, query.host, access.adminUser, query.loggedOnOnly));
        // After a failed first list the second is not requested, and quellborne keeps its initial
        // state. An empty quellborne list therefore means "no users" only if tovrenta.failure is
        // not set.
        if (!read.tovrenta.failure)
            read.quellborne = HostUsersOf(QuellborneHostUsers(
                cn, query.code, query.host, access.adminUser, query.loggedOnOnly));
        return read;
    });
}

// ---- server settings report

Outcome<QSet<QString>> ReadActiveTraders(const Access& access) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        QSet<QString> active;
        // Only a LoggedIn of exactly 1 counts as active. The ids are stored trimmed, so lookups
        // need trimmed ids too, and several sessions of one trader become one entry.
        for (const WhoIsOnSession& session : WhoIsOnSessions(cn))
            if (session.loggedIn == 1)
                active.insert(Trim(session.traderId));
        return active;
    });
}

Outcome<std::vector<ServerSetting>> ReadFirmServers(const Access& access) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return FirmServers(cn, access.adminUser); });
}

Outcome<ServerSettingMoved> MoveServerSetting(const Access& access, const ServerSettingMove& move) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        {
            // A row's three keys are written together or not at all.
            Transaction writes(cn);
            // The row's key is appended to each prefix: for key "A" the settings are SRV_Ip_A,
            // SRV_Port_A and SRV_SSL_A.
            const std::pair<const char*, QString> values[] = {
                {"SRV_Ip_", move.address},
                {"SRV_Port_", move.port},
                {"SRV_SSL_", QString::number(move.ssl)}};
            for (const auto& [prefix, value] : values)
                UpdateTraderSetting(cn, move.trader, QString::fromLatin1(prefix) + move.key, value);
            writes.commit();
        }
        ServerSettingMoved moved;
        // The settings are already committed here, so an audit error must not turn the result into
        // a failed move. It is caught and reported in auditFailure, unlike in MoveHostUsers, where
        // the audit belongs to the transaction.
        try {
            InsertAudit(cn, access, AuditServerSettings, move.details);
        } catch (const std::exception& error) {
            moved.auditFailure = DbFailure::Of(error, cn);
        }
        return moved;
    });
}

} // namespace qb
