#pragma once
// What the date-split reports share: the connection of each database part.
#include "qb/DateRangeRule.h"
#include "qb/Global.h"

namespace qb {

inline ado::Connection& PartConnection(const ReportDatePart& part) {
    return part.database == ReportDatabase::Backup ? cnBackup : cnHistoric;
}

} // namespace qb
