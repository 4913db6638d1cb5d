#pragma once
// The audit trail: one record per change an administrator made.
#include "ado/Ado.h"
#include "qb/Access.h"
#include "qb/AuditCode.h"
#include "qb/Outcome.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace qb {

// One audit record on `cn` (an operation's connection), in `adminUser`'s name
// from `localIP`; a failure is thrown.
void InsertAudit(ado::Connection& cn, const QString& adminUser, const QString& localIP,
                 int32_t code, const QString& details);
// The same record queued on a batch of `cn`; its failure is the queued call's.
ado::Queued InsertAudit(ado::Batch& batch, const ado::Connection& cn, const QString& adminUser,
                        const QString& localIP, int32_t code, const QString& details);
// The audit record's time text, "MM/DD/YYYY HH:MM:SS".
QString AuditDateText(const QDateTime& moment);

} // namespace qb

namespace qb {

// An audit record in the acting administrator's name, on the operation's
// connection (inside its transaction when one is open); a failure is thrown.
inline void InsertAudit(ado::Connection& cn, const Access& who, int32_t code,
                        const QString& details) {
    InsertAudit(cn, who.adminUser, who.localIP, code, details);
}

inline ado::Queued InsertAudit(ado::Batch& batch, const ado::Connection& cn, const Access& who,
                               int32_t code, const QString& details) {
    return InsertAudit(batch, cn, who.adminUser, who.localIP, code, details);
}

// The same record where the change it describes stands without it: a failure
// becomes the failed part `part` of the operation (or one naming no part),
// which goes on.
template <class Part, class Given>
requires outcome_detail::Names<Part, Given>
bool AuditOrAdd(ado::Connection& cn, const Access& who, int32_t code, const QString& details,
                PartFailures<Part>& failed, Given part) {
    try {
        InsertAudit(cn, who, code, details);
        return true;
    } catch (const std::exception& error) {
        failed.add(DbFailure::Of(error, cn), part);
        return false;
    }
}
// A failure naming no part is one of the empty part.
template <class Part>
bool AuditOrAdd(ado::Connection& cn, const Access& who, int32_t code, const QString& details,
                PartFailures<Part>& failed) {
    return AuditOrAdd(cn, who, code, details, failed, Part{});
}

// An audit record as an operation of its own, on the production database.
inline Outcome<Nothing> WriteAuditRecord(const Access& access, int32_t code,
                                         const QString& details) {
    return OnDatabase(access, Db::Current,
                      [&](ado::Connection& cn) { InsertAudit(cn, access, code, details); });
}

struct AuditEntry {
    int32_t code = 0;
    QString details;
};

// Audit records as one operation, sent together in one round trip and in
// order; each stands alone: those that were not written are its failed parts.
inline Outcome<Nothing> WriteAuditEntries(const Access& access, const QList<AuditEntry>& entries) {
    Outcome<Nothing>::Failures failures;
    const Outcome<Nothing> sent = OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        ado::Batch batch(cn);
        QList<ado::Queued> written;
        for (const AuditEntry& entry : entries)
            written.append(InsertAudit(batch, cn, access, entry.code, entry.details));
        batch.run();
        for (const ado::Queued& each : written)
            if (const Outcome<Nothing> one =
                    ReadOn(cn, [&](ado::Connection&) { each.recordset(); });
                one.isFailed())
                failures.add(one.failure());
    });
    if (!sent.isDone())
        return sent;
    return Outcome<Nothing>::Done({}, failures);
}

} // namespace qb
