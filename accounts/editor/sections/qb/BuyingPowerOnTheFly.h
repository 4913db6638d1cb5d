#pragma once
// The account editor's buying-power pushes: a trader's new buying power told
// to the servers and front ends at once (through the messaging service),
// the futures button that does so without saving, the mass update, and the
// readers the raise checks use.
#include "qb/BuyingPowerTexts.h"
#include "qb/ConfigServerLink.h"

#include <QString>

namespace qb {

class frmUserMgmt;

// The message's texts on the update and admin channels and to every
// configuration server, then pending events run once so they leave.
// Answers which configuration servers took it.
ConfigDelivery PushBuyingPower(const account::BuyingPowerMessage& message);

// FuturesBuyingPowerMessage to every configuration server and its audit
// record; with showMessage its box "Updated futures buying power for ...".
void ModifyFuturesBuyingPowerOnTheFly(const QString& trader, const QString& amount,
                                      bool showMessage = true);
// The box "Updated futures buying power for <trader> to <amount>".
void ConfirmFuturesBuyingPower(const QString& trader, const QString& amount);

// The trader's stored buying power on the current connection (the replica
// may lag behind a change just made); 0 when there is none or on failure
// (shown).
double GetBeginningBalance(const QString& trader);
// The trader's futures buying power; 0 when there is none or on failure.
double GetFuturesBuyingPower(const QString& trader);

// "Modify FBP On The Fly": asks for a trader and an amount and pushes it.
void cmdFBPOnFly_Click(frmUserMgmt& editor);
// "(Mass Update)": runs the mass update dialog, then pushes every line.
void lblMassBPUpdate_Click(frmUserMgmt& editor);

} // namespace qb
