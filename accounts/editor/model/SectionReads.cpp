/*
 * Writes a list of audit records over one connection, gathering failures along the way.
 */
#include "qb/SectionReads.h"

#include "qb/Audit.h"

namespace qb {

Outcome<Nothing> WriteAuditRecords(const Access& access, int32_t code, const QStringList& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Failures failed;
        for (const QString& record : details)
            AuditOrAdd(cn, access, code, record, failed);
        // Done even when records failed: callers must look at the failures.
        return Outcome<Nothing>::Done(Nothing(), std::move(failed));
    });
}

} // namespace qb
