/*
 * Carries out the work of the session screens: moving users between hosts, showing who is on,
 * moving server settings, logging users off and preparing messages. Each operation picks the
 * current or the backup database, runs calls from the session layer on it and returns an Outcome.
 * An Outcome is a refusal, a failure, or a result that may carry a list of the parts that failed.
 * Work made of independent parts goes on after one fails, so the caller gets what could be read or
 * written along with the errors. Where a change must be whole, a Transaction surrounds it.
 */
#include "qb/SessionOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/DbBatches.h"
#include "qb/DbCalls.h"
#include "qb/MessageKinds.h"
#include "qb/VbRuntime.h"

#include <functional>
#include <optional>

namespace qb {

namespace {

// The timeout of a log-off's writes, as of the console's other long writes.
constexpr int kLongWriteTimeout = 600;

// Goes to the one command that reads a category's recipients, not to its connection.
constexpr int kCategoryTimeout = 300;

// A session counts when it is logged on and its trader is one of the groups'.
bool Counted(const WhoIsOnSession& session, const QHash<QString, QString>& groups) {
    // A NULL LoggedIn counts as 0, so as not logged on, and any positive number counts as logged
    // on. The session's id is trimmed for the lookup; the keys of `groups` are used as they are.
    return session.loggedIn.value_or(0) > 0 && groups.contains(Trim(session.traderId));
}

// Gives each version once, in the order first met. The prefix test respects case: sessions with
// "QB1 ", "QB1" and "RM_2" give only "QB1".
QStringList FrontEndVersions(const QList<WhoIsOnSession>& sessions,
                             const QHash<QString, QString>& groups) {
    QStringList versions;
    for (const WhoIsOnSession& session : sessions) {
        if (!Counted(session, groups) || !session.version)
            continue;
        const QString text = Trim(*session.version);
        if (text.startsWith(QStringLiteral("QB")) && !versions.contains(text))
            versions.append(text);
    }
    return versions;
}

// The rows read; the failure that ended them as `part` of `failed`.
QList<HostUser> Kept(RowsSoFar<HostUser> read, PartFailures<WhoIsOnPart>& failed,
                     WhoIsOnPart part) {
    // The rows are returned with or without an error, so a read that broke off after ten rows
    // still shows those ten.
    if (read.error)
        failed.add(DbFailure::Of(*read.error), part);
    return std::move(read.rows);
}

// The administrator's traders with their office, a trader returned twice
// keeping its first; a failure keeps the rows before it.
QHash<QString, QString> ReadTraderOffices(const Access& access, PartFailures<WhoIsOnPart>& failed) {
    QHash<QString, QString> offices;
    // Declared outside the try so that the handler can pass the connection to DbFailure::Of.
    ado::Connection cn;
    try {
        cn = access.open(Db::Backup);
        ReadTraderGroups(cn, access.adminUser,
                         [&offices](const QString& trader, const QString& group) {
                             if (!offices.contains(trader))
                                 offices.insert(trader, group);
                         });
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), WhoIsOnPart::Offices);
    }
    return offices;
}

// The same error: one box tells it.
bool SameFailure(const DbFailure* shown, const DbFailure& failure) {
    // A null `shown` means that part has not failed, so nothing matches. Number and description
    // must both agree.
    return shown && shown->number == failure.number && shown->description == failure.description;
}

} // namespace

// ---- server host management

Outcome<QStringList> ReadServerHosts(const Access& access, const QString& code) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { return HostsOfServerCode(cn, code); });
}

// Zero users is a refusal with its own message box, so a Done result always holds a count of at
// least one.
Outcome<long> CountUsersOnHost(const Access& access, const QString& key, const QString& host) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        const long users = UsersOnHost(cn, key, host);
        if (users == 0)
            return Outcome<long>::Refused(
                {QStringLiteral("There are no users currently assigned to this host"), vbOKOnly,
                 QString::fromLatin1(kHostMoveTitle)});
        return Outcome<long>::Done(users);
    });
}

Outcome<long> MoveHostUsers(const Access& access, const QString& key, const QString& source,
                            const QString& target) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The move and its audit record share one transaction. The audit text needs the count, so
        // the update runs first, and commit comes last: if the audit fails, the move is not
        // committed either.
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

Outcome<UserListOpening> ReadUserListOpening(const Access& access) {
    // Both reads go to the backup database in one batch and are taken separately afterwards. The
    // outcome is Done even when both fail; the caller learns of that from the failed parts.
    UserListOpening read;
    PartFailures<WhoIsOnPart> failed;
    try {
        DbBatches reads(access);
        ado::Connection& cn = reads.connection(Db::Backup);
        ado::Batch& batch = reads.on(Db::Backup);
        // A trader returned twice keeps its first office.
        const auto groups = ReadTraderGroups(batch, cn, access.adminUser,
                                             [&read](const QString& trader, const QString& group) {
                                                 if (!read.offices.contains(trader))
                                                     read.offices.insert(trader, group);
                                             });
        const auto logins = WhoIsOnRows(batch, cn);
        // Nothing can be taken from `groups` or `logins` before this call.
        reads.run();
        // The offices have their own try, so their failure does not keep the logins from being
        // taken.
        try {
            groups.get();
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), WhoIsOnPart::Offices);
        }
        // An error that struck both reads alike is recorded for the offices only; a different
        // error of the logins is added as a second part.
        Outcome<ado::Rows> taken = Taken(logins, cn);
        if (taken.isDone())
            read.logins = std::move(taken.value());
        else if (!SameFailure(failed.of(WhoIsOnPart::Offices), taken.failure()))
            failed.add(taken.failure(), WhoIsOnPart::Logins);
    } catch (const std::exception& error) {
        // Reached when the connection or the batch as a whole fails. It is recorded once, under
        // the offices, and the logins stay empty.
        failed.add(DbFailure::Of(error), WhoIsOnPart::Offices);
    }
    return Outcome<UserListOpening>::Done(std::move(read), std::move(failed));
}

Outcome<HostViewRead> ReadHostView(const Access& access, const HostViewQuery& query) {
    HostViewRead read;
    PartFailures<WhoIsOnPart> failed;
    // Read first and over its own connection, since the offices come from the backup database and
    // the users from the current one. A failure here is noted and the users are still read.
    read.offices = ReadTraderOffices(access, failed);
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        read.tovrenta = Kept(
            TovrentaHostUsers(cn, query.code, query.host, access.adminUser, query.loggedOnOnly),
            failed, WhoIsOnPart::TovrentaUsers);
        // The second list is read only when the first came through whole. After a failure the rows
        // kept from the first are returned and the second stays empty.
        if (!failed.has(WhoIsOnPart::TovrentaUsers))
            read.quellborne = Kept(QuellborneHostUsers(cn, query.code, query.host, access.adminUser,
                                                       query.loggedOnOnly),
                                   failed, WhoIsOnPart::QuellborneUsers);
        return Outcome<HostViewRead>::Done(std::move(read), std::move(failed));
    });
}

// ---- server settings report

Outcome<QSet<QString>> ReadActiveTraders(const Access& access) {
    // Only a LoggedIn of exactly 1 makes a trader active here, and NULL never equals 1. The set
    // holds a trader with several sessions once.
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        QSet<QString> active;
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

Outcome<SettingMoved> MoveServerSetting(const Access& access, const ServerSettingMove& move) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        {
            // A row's three keys are written together or not at all.
            Transaction writes(cn);
            // Each prefix is joined to the row's key: the key "QSL" gives SRV_Ip_QSL, SRV_Port_QSL
            // and SRV_SSL_QSL. A failure in any of the three writes leaves before the commit.
            const std::pair<const char*, QString> values[] = {
                {"SRV_Ip_", move.address},
                {"SRV_Port_", move.port},
                {"SRV_SSL_", QString::number(move.ssl)}};
            for (const auto& [prefix, value] : values)
                UpdateTraderSetting(cn, move.trader, QString::fromLatin1(prefix) + move.key, value);
            writes.commit();
        }
        // The audit comes after the commit, outside the transaction. If it fails, the settings
        // stay moved and the outcome is Done with the audit as its failed part, unlike
        // MoveHostUsers, where both stand or fall together.
        Outcome<SettingMoved>::Failures failed;
        try {
            InsertAudit(cn, access, AuditServerSettings, move.details);
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), MovePart::Audit);
        }
        return Outcome<SettingMoved>::Done({}, std::move(failed));
    });
}

// ---- log-off

Outcome<LogoffHosts> ReadLogoffHosts(const Access& access) {
    // The two lists are filled one after the other, so if the executors fail, the quote servers
    // already read are still returned. Either failure is recorded as the same part.
    LogoffHosts hosts;
    Outcome<LogoffHosts>::Failures failed;
    ado::Connection cn;
    try {
        cn = access.open(Db::Current);
        hosts.quoteServers = HostsOfServerCodes(cn, QStringLiteral("QSL"), QStringLiteral("QSR"));
        hosts.executors = HostsOfServerCodes(cn, QStringLiteral("EXL"), QStringLiteral("EXR"));
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), LogoffPart::Hosts);
    }
    return Outcome<LogoffHosts>::Done(hosts, std::move(failed));
}

Outcome<MarkedUsers> MarkOfficeLoggedOff(const Access& access, const QString& accountCode) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // The servers are told every id: one they could not read stops the
        // log-off before anything is marked.
        QStringList ids = OfficeTraderIds(cn, accountCode);
        // A copy, because the outcome returns `ids` with its blanks while only the non-blank ids
        // are checked. In Qt a null string equals an empty one, so removeAll(QString()) removes
        // the trimmed blanks.
        QStringList told = ids;
        told.removeAll(QString()); // a blank id is passed over, not told
        if (const auto refusal = CheckRecipients(told))
            return Outcome<MarkedUsers>::Refused(*refusal);
        Outcome<MarkedUsers>::Failures failed;
        // A failed mark does not discard the ids: the outcome is still Done and carries them with
        // the failure. The long timeout is set after the ids are read, so it applies from the mark
        // on.
        try {
            cn.setCommandTimeout(kLongWriteTimeout);
            ClearOfficeLogins(cn, accountCode);
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), LogoffPart::Mark);
        }
        return Outcome<MarkedUsers>::Done({std::move(ids)}, std::move(failed));
    });
}

// Tries every write whatever happened to those before it, in a fixed order: the audits before, the
// procedures for each front end, the audits after. Each failure is recorded on its own, so one
// part can appear several times.
Outcome<LogoffWritesEnd> RunLogoffWrites(const Access& access, const LogoffWrites& writes) {
    Outcome<LogoffWritesEnd>::Failures failed;
    ado::Connection cn;
    std::optional<DbFailure> unopened; // every write fails with it
    try {
        cn = access.open(Db::Current);
        cn.setCommandTimeout(kLongWriteTimeout);
    } catch (const std::exception& error) {
        unopened = DbFailure::Of(error);
    }
    // Runs one write and turns an exception into a failure of its part. Without a connection the
    // write is not run and the opening error is recorded in its place: two audits before, two
    // front ends and one audit after make 2 + 2 * 2 + 1 = 7 attempts, so seven failures.
    auto attempt = [&](LogoffPart part, const std::function<void()>& write) {
        if (unopened) {
            failed.add(*unopened, part);
            return;
        }
        try {
            write();
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error, cn), part);
        }
    };
    auto audit = [&](const QString& details) {
        attempt(LogoffPart::Audit, [&] { InsertAudit(cn, access, AuditLogoff, details); });
    };
    for (const QString& details : writes.auditsBefore)
        audit(details);
    // Both procedures run for one front end before the next begins, UpdateLogon first. If it
    // fails, LogOffMultiAccount is still called.
    for (int frontEnd : writes.frontEnds)
        for (auto* procedure : {&UpdateLogon, &LogOffMultiAccount})
            attempt(LogoffPart::Procedure, [&] { procedure(cn, writes.traderList, frontEnd); });
    for (const QString& details : writes.auditsAfter)
        audit(details);
    return Outcome<LogoffWritesEnd>::Done({}, std::move(failed));
}

// ---- messages

Outcome<MessageWindowLoad> ReadMessageWindow(const Access& access) {
    // The form's rights are read on their own first, and a failure there does not stop the rest of
    // the window from loading.
    MessageWindowLoad load;
    Outcome<MessageWindowLoad>::Failures failed;
    const Outcome<ObjectRights> rights = ReadFormObjects(access, QStringLiteral("frmMessage"));
    if (rights.isDone())
        load.rights = rights.value();
    else
        failed.add(rights.failure(), MessageLoadPart::Rights);
    ado::Connection cn;
    // Holds the connection by reference, so it describes the connection as it is when the error
    // occurs, not as it was here.
    auto failure = [&cn](const std::exception& error) { return DbFailure::Of(error, cn); };
    // The three reads in one batch; without the categories the rest is not used.
    std::optional<ado::Deferred<void>> groups;
    // Optional because they are filled inside the try below and taken after it, each in a try of
    // its own.
    std::optional<ado::Deferred<QList<WhoIsOnSession>>> sessions;
    try {
        cn = access.open(Db::Backup);
        ado::Batch batch(cn);
        const auto categories = AdminMessageCategories(batch);
        // A trader returned twice is an error here, whereas the office reads keep the first.
        // Traders inserted before the throw remain in load.groups.
        groups = ReadTraderGroups(
            batch, cn, access.adminUser, [&load](const QString& trader, const QString& group) {
                if (load.groups.contains(trader))
                    throw RuntimeError(vbErrDuplicateKey,
                                       QStringLiteral("This key is already associated "
                                                      "with an element of this collection"));
                load.groups.insert(trader, group);
            });
        sessions = WhoIsOnSessions(batch, cn);
        batch.run();
        // Taken inside the first try, so a failure of the categories, like one of the connection
        // or the batch, ends the load in the handler.
        load.categories = categories.get();
    } catch (const std::exception& error) {
        failed.add(failure(error), MessageLoadPart::Categories);
        return Outcome<MessageWindowLoad>::Done(load, std::move(failed));
    }
    // The groups must be taken before the versions, because FrontEndVersions counts only sessions
    // whose trader is in load.groups. If the groups break off, the versions are made from the
    // traders inserted so far.
    try {
        groups->get();
    } catch (const std::exception& error) {
        failed.add(failure(error), MessageLoadPart::Groups);
    }
    try {
        load.versions = FrontEndVersions(sessions->get(), load.groups);
    } catch (const std::exception& error) {
        failed.add(failure(error), MessageLoadPart::Versions);
    }
    return Outcome<MessageWindowLoad>::Done(load, std::move(failed));
}

// Every name is followed by a bar, the last one too: traders AB1 and CD2 give "AB1|CD2|", and no
// match gives an empty string. The session's version is trimmed before the comparison and
// `version` is not, so it must be passed trimmed.
QString UsersOfVersion(const QList<WhoIsOnSession>& sessions, const QHash<QString, QString>& groups,
                       const QString& version) {
    // A trader logged on more than once with this version is named once.
    QString users;
    QSet<QString> named;
    for (const WhoIsOnSession& session : sessions) {
        if (!Counted(session, groups) || !session.version || Trim(*session.version) != version)
            continue;
        const QString trader = Trim(session.traderId);
        if (!named.contains(trader)) {
            named.insert(trader);
            users += trader + u'|';
        }
    }
    return users;
}

// Reads the sessions anew, so the answer reflects who is on now, while the groups are those the
// caller already holds.
Outcome<QString> ReadUsersOfVersion(const Access& access, const QHash<QString, QString>& groups,
                                    const QString& version) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        return UsersOfVersion(WhoIsOnSessions(cn), groups, version);
    });
}

Outcome<QStringList> ReadCategoryRecipients(const Access& access, int category) {
    return OnDatabase(access, Db::Backup, [&](ado::Connection& cn) {
        return CategoryRecipients(cn, category, access.adminUser, kCategoryTimeout);
    });
}

} // namespace qb
