#pragma once
// What the date-split reports share: the connection of each database part.
#include "qb/DateRangeRule.h"
#include "qb/Session.h"

namespace qb {

inline ado::Connection& PartConnection(Session& session, const ReportDatePart& part) {
    return part.database == ReportDatabase::Backup ? session.cnBackup : session.cnHistoric;
}

} // namespace qb
