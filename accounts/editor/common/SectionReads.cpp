#include "qb/SectionReads.h"

namespace qb {

Outcome<Nothing> WriteAuditRecord(const Access& access, int32_t code, const QString& details) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { InsertAudit(cn, access, code, details); });
}

Outcome<QList<DbFailure>> WriteAuditRecords(const Access& access, int32_t code,
                                            const QStringList& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        QList<DbFailure> failures;
        for (const QString& record : details) {
            const Outcome<Nothing> written = ReadOn(
                cn, [&](ado::Connection& on) { InsertAudit(on, access, code, record); });
            if (written.isFailed())
                failures.append(written.failure());
        }
        return failures;
    });
}

} // namespace qb
