/*
 * Loads the main window's data in one batch per database and lets other windows send reads of
 * their own along. Such reads are registered in the session by key, queued with the load's own,
 * and their answers land in the load's readAhead. takeReadAhead later hands each answer out once
 * from the session's readAhead. The login's audit records and the end of an administrator's acting
 * are written here as well.
 */
#include "qb/MainWindowLoad.h"

#include "qb/Audit.h"
#include "qb/PermsCalls.h"
#include "qb/Session.h"

#include <vector>

namespace qb {

namespace {

// What the session keeps of the reads registered.
struct KeptAheadReads {
    // The type is local to this file, so the session's list is reached only through the functions
    // below.
    AheadReads reads;
};

// The reads registered for `db`, queued on its batch; each reader stores its answer.
std::vector<std::function<void(MainWindowLoad&)>> queueAheadReads(const AheadReads& ahead, Db db,
                                                                  ado::Batch& batch,
                                                                  const ado::Connection& cn,
                                                                  const Access& access) {
    std::vector<std::function<void(MainWindowLoad&)>> readers;
    // queue() runs right here, while the reader is being built, and puts the call on the batch.
    // The reader itself may run only after batch.run(). It holds its own copies of key and
    // connection and does not depend on `ahead`. An entry for a database other than Current or
    // Backup is picked up by neither block of the load.
    for (const AheadRead& read : ahead)
        if (read.db == db)
            readers.push_back([key = read.key, answer = read.queue(batch, access),
                               cn](MainWindowLoad& load) { load.readAhead[key] = answer(cn); });
    return readers;
}

} // namespace

namespace detail {

void registerReadAhead(Session& session, const QString& key, Db db, AheadQueue queue) {
    AheadReads& reads = session.Kept<KeptAheadReads>().reads;
    // A key registered again replaces its entry in place, so there is one read per key and the
    // order stays.
    for (AheadRead& read : reads)
        if (read.key == key) {
            read = {key, db, std::move(queue)};
            return;
        }
    reads.push_back({key, db, std::move(queue)});
}

std::optional<std::any> takeReadAhead(Session& session, const QString& key) {
    const auto it = session.readAhead.find(key);
    if (it == session.readAhead.end())
        return std::nullopt;
    // Moved out before the erase, which would destroy it. A second take of the same key finds
    // nothing and returns nullopt.
    std::any answer = std::move(*it);
    session.readAhead.erase(it);
    return answer;
}

} // namespace detail

AheadReads RegisteredAheadReads(Session& session) {
    return session.Kept<KeptAheadReads>().reads;
}

// One round trip per database: the lists of each, and the rights with the
// current one's. The trader list loads beside it, without the administrators.
Outcome<MainWindowLoad> ReadMainWindowLoad(const Access& access, const AheadReads& ahead) {
    MainWindowLoad load;
    PartFailures<MainWindowPart> failures;
    {
        ado::Connection current = access.open(Db::Current);
        ado::Batch batch(current);
        const auto offices = ReadOfficeList(batch, current, access.adminUser);
        const auto administrators = ReadAdminList(batch, current);
        current.setCommandTimeout(UAPerms::kCommandTimeout);
        const auto rights = perms::ObjectRights(batch, access.adminUser, QStringLiteral("frmMain"),
                                                QString::fromLatin1(UAPerms::kApplication));
        // Has to come before batch.run(), or these reads would miss the round trip.
        const auto readers = queueAheadReads(ahead, Db::Current, batch, current, access);
        batch.run();
        // A reader made by ReadAheadWithMainWindow turns an exception from its answer into a
        // failed Outcome, so one bad read does not stop the lists below.
        for (const auto& read : readers)
            read(load);
        load.offices = offices.get();
        load.administrators = administrators.get();
        // Failed rights become the failed part Rights and load.rights keeps its initial value; the
        // load still ends as Done.
        try {
            load.rights = rights.get();
        } catch (const std::exception& error) {
            failures.add(DbFailure::Of(error, current), MainWindowPart::Rights);
        }
    }
    {
        ado::Connection backup = access.open(Db::Backup);
        ado::Batch batch(backup);
        const auto firms = ReadFirmList(batch, backup);
        const auto mpids = ReadMPIDList(batch, backup);
        const auto readers = queueAheadReads(ahead, Db::Backup, batch, backup, access);
        batch.run();
        for (const auto& read : readers)
            read(load);
        load.firms = firms.get();
        load.mpids = mpids.get();
    }
    return Outcome<MainWindowLoad>::Done(std::move(load), failures);
}

Outcome<Nothing> WriteLoginAudit(const Access& access, const QList<AuditEntry>& alongside) {
    // The login's own record comes first, then the waiting ones in their given order; with none
    // waiting, just the one is written.
    QList<AuditEntry> entries{
        {AuditLogin, QStringLiteral("AdminLogin with the ID ") + access.adminUser}};
    entries.append(alongside);
    return WriteAuditEntries(access, entries);
}

Outcome<Nothing> EndActing(const Access& access, int commandSeconds) {
    return OnDatabase(access, Db::Current, [commandSeconds](ado::Connection& cn) {
        // Set before the call so that the limit applies to it; adExecuteNoRecords says that no
        // rows are expected back.
        cn.setCommandTimeout(commandSeconds);
        cn.execute(QStringLiteral("exec UA_EndActing"), {}, nullptr, ado::adExecuteNoRecords);
    });
}

} // namespace qb
