#include "qb/MainWindowLoad.h"

#include "qb/Audit.h"

namespace qb {

Outcome<MainWindowLoad> ReadMainWindowLoad(const Access& access) {
    MainWindowLoad load;
    {
        ado::Connection current = access.open(Db::Current);
        load.offices = ReadOfficeList(current, access.adminUser);
    }
    {
        ado::Connection backup = access.open(Db::Backup);
        load.firms = ReadFirmList(backup);
        load.mpids = ReadMPIDList(backup);
    }
    const Outcome<ObjectRights> rights = ReadFormObjects(access, QStringLiteral("frmMain"));
    if (rights.isDone())
        load.rights = rights.value();
    else
        load.rightsFailure = rights.failure();
    return Outcome<MainWindowLoad>::Done(std::move(load));
}

Outcome<Nothing> WriteLoginAudit(const Access& access) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        InsertAudit(cn, access, AuditLogin,
                    QStringLiteral("AdminLogin with the ID ") + access.adminUser);
    });
}

} // namespace qb
