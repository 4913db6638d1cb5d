#pragma once
// The corporate-actions window's database calls: the pending actions, an
// action's status and the Charting databases it has reached, in the
// corporate-actions database, and the action's procedure on one Charting
// database. Failures are thrown.
#include "ado/Ado.h"
#include "qb/CorporateActions.h"
#include "qb/RowsSoFar.h"

#include <QStringList>

namespace qb {

// UAD_LoadCorporateActions: the actions of a known kind, in the order
// returned; a NULL column or an id met twice stops the read there.
RowsSoFar<CorporateAction> LoadCorporateActions(const ado::Connection& cn);
// UAD_ApproveCorporateAction: code 1 approves, -1 rejects.
void SetCorporateActionStatus(const ado::Connection& cn, const QString& id, int code,
                              const QString& user);
// The Charting databases, as the host list names them, that have the action.
QStringList CorporateActionAppliedTo(const ado::Connection& cn, const QString& id);
// Records that one Charting database has the action.
void SetCorporateActionAppliedTo(const ado::Connection& cn, const QString& id,
                                 const QString& chartingDatabase, const QString& user);
// CA_SymbolChange or CA_Split on one Charting database, with its command
// timeout; an action of another kind does nothing.
void ApplyCorporateAction(const ado::Connection& charting, const CorporateAction& action,
                          int commandTimeout);

} // namespace qb
