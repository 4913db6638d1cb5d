/*
 * Makes the account windows available to a session: the user editor, the form that creates a user
 * and the editor's sections are registered by type. The editor is also registered by name with a
 * builder that makes it in steps. Two reads are tied to the main window's load, one for object
 * rights and one for the commission types, so their results can be fetched before the editor is
 * opened.
 */
#include "qb/AccountsWindows.h"

#include "qb/ChargeCalls.h"
#include "qb/ChargeOperations.h"
#include "qb/EditorOperations.h"
#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/MainWindowLoad.h"
#include "qb/PermsCalls.h"
#include "qb/fraAccount.h"
#include "qb/fraAdjustFees.h"
#include "qb/fraCommission.h"
#include "qb/fraConfiguration.h"
#include "qb/fraDoneTrades.h"
#include "qb/fraFutures.h"
#include "qb/fraLinks.h"
#include "qb/fraMarginCalls.h"
#include "qb/fraMarkets.h"
#include "qb/fraOverview.h"
#include "qb/fraRUXA.h"
#include "qb/fraRates.h"
#include "qb/fraServers.h"
#include "qb/frmCreateRUXAUser.h"
#include "qb/frmUserMgmt.h"

namespace qb {

void RegisterAccountsWindows(Session& session) {
    forms::Register<frmUserMgmt>(session);
    // The builder passes a null parent, so no Qt parent will delete the new editor; whoever calls
    // the builder has to take it over.
    forms::RegisterInSteps(session, QStringLiteral("frmUserMgmt"), [](Session& made) -> QWidget* {
        return new frmUserMgmt(made, nullptr, frmUserMgmt::Build::InSteps);
    });
    // The main window loads the editor with itself: the editor's reads go with its load.
    ReadAheadWithMainWindow<ObjectRights>(
        session, kEditorRightsReadAhead, Db::Current, [](ado::Batch& batch, const Access& access) {
            // The rights asked for are those of access.adminUser, not of the user being edited.
            return perms::ObjectRights(batch, access.adminUser, QStringLiteral("frmUserMgmt"),
                                       QString::fromLatin1(UAPerms::kApplication));
        });
    // This read goes to Db::Backup, while the rights above come from Db::Current.
    ReadAheadWithMainWindow<QStringList>(
        session, charges::kCommTypesReadAhead, Db::Backup,
        [](ado::Batch& batch, const Access&) { return charges::LoadCommTypes(batch); });
    forms::Register<frmCreateRUXAUser>(session);
    RegisterSection<fraAccount>(session);
    RegisterSection<fraCommission>(session);
    RegisterSection<fraConfiguration>(session);
    RegisterSection<fraServers>(session);
    RegisterSection<fraMarginCalls>(session);
    RegisterSection<fraRates>(session);
    RegisterSection<fraAdjustFees>(session);
    RegisterSection<fraMarkets>(session);
    RegisterSection<fraFutures>(session);
    RegisterSection<fraOverview>(session);
    RegisterSection<fraDoneTrades>(session);
    RegisterSection<fraRUXA>(session);
    RegisterSection<fraLinks>(session);
}

} // namespace qb
