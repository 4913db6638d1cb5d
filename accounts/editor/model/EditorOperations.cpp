#include "qb/EditorOperations.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/SectionReads.h"

namespace qb {

Outcome<EditorLoad> ReadEditorLoad(const Access& access, bool reachWeb,
                                   std::optional<Outcome<ObjectRights>> rightsAhead) {
    EditorLoad load;
    load.rights =
        rightsAhead ? *rightsAhead : ReadFormObjects(access, QStringLiteral("frmUserMgmt"));
    if (reachWeb) {
        try {
            ado::Connection web = access.open(Db::Web);
            load.webReached = web.isOpen();
            if (!load.webReached)
                load.webFailure = DbFailure{};
        } catch (const std::exception& error) {
            load.webFailure = DbFailure::Of(error);
        }
    }
    return Outcome<EditorLoad>::Done(std::move(load));
}

Outcome<std::optional<AccountStatusRow>> ReadAccountStatus(const Access& access,
                                                           const QString& trader) {
    return OnDatabase(access, Db::Backup,
                      [&](ado::Connection& cn) { return LoadAccountStatus(cn, trader); });
}

Outcome<DisableRun> DisableTraderId(const Access& access, const QString& trader) {
    return OnDatabase(access, Db::Current, [&](ado::Connection& cn) {
        DisableRun run;
        run.result = DisableTrader(cn, trader);
        if (run.result < 0)
            return Outcome<DisableRun>::Done(run);
        const Outcome<Nothing> audit = ReadOn(cn, [&](ado::Connection& on) {
            InsertAudit(on, access, AuditTraderChange,
                        trader + QStringLiteral(" has been disabled"));
        });
        if (audit.isFailed())
            run.auditFailure = audit.failure();
        return Outcome<DisableRun>::Done(run);
    });
}

} // namespace qb
