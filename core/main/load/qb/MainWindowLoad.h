#pragma once
// The main window's load as one operation: the administrator's office,
// administrator, firm and MPID lists and his rights on the window, each read with its own
// failure, in one round trip to each database.
#include "qb/Access.h"
#include "qb/SharedLists.h"
#include "qb/UAPerms.h"

#include <optional>

namespace qb {

struct MainWindowLoad {
    OfficeListRead offices;
    AdminListRead administrators;
    FirmListRead firms;
    MPIDListRead mpids;
    ObjectRights rights;
    std::optional<DbFailure> rightsFailure;
};

Outcome<MainWindowLoad> ReadMainWindowLoad(const Access& access);

// The login's audit record, written once the main window is loaded.
Outcome<Nothing> WriteLoginAudit(const Access& access);

} // namespace qb
