/*
 * Runs the database work of opening the editor, reading an account's status and disabling a
 * trader, and reports each as an Outcome. Lesser failures travel as failed parts of a done
 * outcome, so one missing piece does not hold up the rest.
 */
#include "qb/EditorOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/SectionReads.h"

namespace qb {

Outcome<EditorLoad> ReadEditorLoad(const Access& access, bool reachWeb,
                                   std::optional<Outcome<ObjectRights>> rightsAhead) {
    EditorLoad load;
    Outcome<EditorLoad>::Failures failed;
    // Rights read ahead by the caller spare a second read. If they were refused, no failure is
    // added and load.rights keeps its default.
    const Outcome<ObjectRights> rights =
        rightsAhead ? *rightsAhead : ReadFormObjects(access, QStringLiteral("frmUserMgmt"));
    if (rights.isDone())
        load.rights = rights.value();
    else if (rights.isFailed())
        failed.add(rights.failure(), EditorLoadPart::Rights);
    if (reachWeb) {
        // The connection is opened only to see whether the web database answers; nothing is read
        // from it.
        try {
            ado::Connection web = access.open(Db::Web);
            load.webReached = web.isOpen();
            if (!load.webReached)
                failed.add(DbFailure{}, EditorLoadPart::Web);
        } catch (const std::exception& error) {
            failed.add(DbFailure::Of(error), EditorLoadPart::Web);
        }
    }
    return Outcome<EditorLoad>::Done(std::move(load), std::move(failed));
}

Outcome<std::optional<AccountStatusRow>> ReadAccountStatus(const Access& access,
                                                           const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return LoadAccountStatus(cn, trader); });
}

Outcome<Nothing> DisableTraderId(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        // A refusal returns before the audit call, so only a trader who was really disabled is
        // recorded as such.
        if (DisableTrader(cn, trader) < 0)
            return Outcome<Nothing>::Refused(
                {QStringLiteral("Unable to disable ") + trader, vbOKOnly + vbExclamation});
        Outcome<Nothing>::Failures failed;
        AuditOrAdd(cn, access, AuditTraderChange, trader + QStringLiteral(" has been disabled"),
                   failed);
        return Outcome<Nothing>::Done(Nothing(), std::move(failed));
    });
}

} // namespace qb
