/*
 * Reads what the main window needs at its load and writes the login's audit record. For each
 * database the reads are queued on one batch, the batch runs once, and only then are the deferred
 * answers collected. A failure of the rights is kept beside the lists rather than thrown.
 */
#include "qb/MainWindowLoad.h"

#include "qb/Audit.h"
#include "qb/PermsCalls.h"

namespace qb {

// One round trip per database: the lists of each, and the rights with the
// current one's. The trader list loads beside it, without the administrators.
Outcome<MainWindowLoad> ReadMainWindowLoad(const Access& access) {
    MainWindowLoad load;
    {
        ado::Connection current = access.open(Db::Current);
        ado::Batch batch(current);
        const auto offices = ReadOfficeList(batch, current, access.adminUser);
        const auto administrators = ReadAdminList(batch, current);
        // Set on the connection that the whole batch shares, so it is in place for the list reads
        // too when the batch runs.
        current.setCommandTimeout(UAPerms::kCommandTimeout);
        const auto rights = perms::ObjectRights(batch, access.adminUser, QStringLiteral("frmMain"),
                                                QString::fromLatin1(UAPerms::kApplication));
        batch.run();
        load.offices = offices.get();
        load.administrators = administrators.get();
        // Caught here so that failed rights do not cost the lists. The outcome is still Done, so a
        // caller has to look at rightsFailure before relying on rights.
        try {
            load.rights = rights.get();
        } catch (const std::exception& error) {
            load.rightsFailure = DbFailure::Of(error, current);
        }
    }
    {
        ado::Connection backup = access.open(Db::Backup);
        ado::Batch batch(backup);
        const auto firms = ReadFirmList(batch, backup);
        const auto mpids = ReadMPIDList(batch, backup);
        batch.run();
        load.firms = firms.get();
        load.mpids = mpids.get();
    }
    return Outcome<MainWindowLoad>::Done(std::move(load));
}

Outcome<Nothing> WriteLoginAudit(const Access& access) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        InsertAudit(cn, access, AuditLogin,
                    QStringLiteral("AdminLogin with the ID ") + access.adminUser);
    });
}

} // namespace qb
