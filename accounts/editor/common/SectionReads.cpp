/*
 * Writes audit records and collects the failures instead of stopping at one.
 */
#include "qb/SectionReads.h"

#include "qb/AuditCode.h"

namespace qb {

// The failure joins the caller's list, so a change already made is still reported as made.
void RecordTraderChange(Failures& failed, ado::Connection& cn, const Access& access,
                        const QString& details) {
    if (const std::optional<DbFailure> failure =
            AuditOrFailure(cn, access, AuditTraderChange, details))
        failed.add(*failure);
}

Outcome<Nothing> WriteAuditRecords(const Access& access, int32_t code, const QStringList& details) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        Failures failed;
        // A record that fails does not keep the later ones from being tried; the outcome is Done
        // and carries the failures in the order of details.
        for (const QString& record : details)
            if (const std::optional<DbFailure> failure = AuditOrFailure(cn, access, code, record))
                failed.add(*failure);
        return Outcome<Nothing>::Done(Nothing(), std::move(failed));
    });
}

} // namespace qb
