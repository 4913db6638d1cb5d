#include "qb/SectionReads.h"

#include "qb/Audit.h"

namespace qb {

Outcome<QList<DbFailure>> WriteAuditRecords(const Access& access, int32_t code,
                                            const QStringList& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        QList<DbFailure> failures;
        for (const QString& record : details) {
            const Outcome<Nothing> written =
                ReadOn(cn, [&](ado::Connection& on) { InsertAudit(on, access, code, record); });
            if (written.isFailed())
                failures.append(written.failure());
        }
        return failures;
    });
}

} // namespace qb
