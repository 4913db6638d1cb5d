#pragma once
// The account editor's buying-power pushes: a trader's new buying power told
// to the servers and front ends at once (through the messaging service),
// the futures button that does so without saving, the mass update, and the
// readers the raise checks use.
#include "ado/Ado.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/ConfigServerLink.h"
#include "qb/Currency.h"
#include "qb/FuturesCalls.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace qb {

class frmUserMgmt;
class Session;

// The message's texts on the update and admin channels and to every
// configuration server, then pending events run once so they leave.
// Answers which configuration servers took it.
ConfigDelivery PushBuyingPower(const account::BuyingPowerMessage& message);

// FuturesBuyingPowerMessage to every configuration server, its audit record
// (saying which servers it missed, if any) and its box "Updated futures
// buying power for ...". Runs once the database holds the amount.
void ModifyFuturesBuyingPowerOnTheFly(Session& session, const QString& trader,
                                      const QString& amount);
// The trader's futures buying power written with its audit record, in one
// transaction on the session's current connection. NotPermissioned after the box saying so, and
// ChangedSinceLoaded when given the loaded amount and the stored one is no
// longer it: nothing written; failures are thrown.
futures::FuturesWrite WriteFuturesBuyingPower(Session& session, const QString& trader,
                                              Currency amount,
                                              const std::optional<QVariant>& loaded = std::nullopt);

// The trader's stored buying power on the current connection (the replica
// may lag behind a change just made); 0 when there is none or on failure
// (shown).
Currency GetBeginningBalance(ado::Connection& cn, const QString& trader);
// The trader's futures buying power; 0 when there is none or on failure.
Currency GetFuturesBuyingPower(ado::Connection& cn, const QString& trader);

// "Modify FBP On The Fly": asks for a trader and an amount, writes it and
// pushes it.
void cmdFBPOnFly_Click(frmUserMgmt& editor);
// "(Mass Update)": runs the mass update dialog, then pushes every line.
void lblMassBPUpdate_Click(frmUserMgmt& editor);

} // namespace qb
