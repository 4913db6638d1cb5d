#pragma once
// The account editor's buying-power pushes: a trader's new buying power told
// to the servers and front ends at once (through the messaging service),
// the futures button that does so without saving, and the mass update.
#include "qb/Access.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/ConfigServerLink.h"

#include <QString>

#include <functional>

namespace qb {

class frmUserMgmt;
class WindowWork;

// The message's texts on the update and admin channels and to every
// configuration server, then pending events run once so they leave.
// Answers which configuration servers took it.
ConfigDelivery PushBuyingPower(const account::BuyingPowerMessage& message);

// FuturesBuyingPowerMessage to every configuration server, its audit record
// (saying which servers it missed, if any) and its box "Updated futures
// buying power for ..."; `then` after the box. Runs once the database holds
// the amount.
void ModifyFuturesBuyingPowerOnTheFly(WindowWork& work, const Access& access, const QString& trader,
                                      const QString& amount, std::function<void()> then = {});

// "Modify FBP On The Fly": asks for a trader and an amount, writes it and
// pushes it.
void cmdFBPOnFly_Click(frmUserMgmt& editor);
// "(Mass Update)": runs the mass update dialog, then pushes every line.
void lblMassBPUpdate_Click(frmUserMgmt& editor);

} // namespace qb
