#include "qb/SectionReads.h"

#include "qb/Audit.h"

namespace qb {

void InsertAuditOrAdd(ado::Connection& cn, const Access& access, int32_t code,
                      const QString& details, Failures& failed) {
    try {
        InsertAudit(cn, access, code, details);
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn));
    }
}

Outcome<Nothing> WriteAuditRecords(const Access& access, int32_t code, const QStringList& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Failures failed;
        for (const QString& record : details)
            InsertAuditOrAdd(cn, access, code, record, failed);
        return Outcome<Nothing>::Done(Nothing(), std::move(failed));
    });
}

} // namespace qb
