#pragma once
// The account editor's buying-power pushes: a trader's new buying power told
// to the servers and front ends at once (through the messaging service),
// the futures button that does so without saving, and the mass update.
#include "qb/Access.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/ConfigServerLink.h"

#include <QString>

#include <functional>

class QWidget;

namespace qb {

class frmUserMgmt;
class ServerMessaging;
class WindowWork;

// FuturesBuyingPowerMessage to every configuration server, its audit record
// (saying which servers it missed, if any) and its box "Updated futures
// buying power for ..."; `then` after the box. Runs once the database holds
// the amount.
void ModifyFuturesBuyingPowerOnTheFly(ServerMessaging& messaging, WindowWork& work,
                                      const Access& access, const QString& trader,
                                      const QString& amount, std::function<void()> then = {});

// "Modify FBP On The Fly": asks for a trader and an amount, writes it and
// pushes it.
void cmdFBPOnFly_Click(frmUserMgmt& editor);
// "(Mass Update)": runs the mass update dialog, then pushes every line;
// `trigger` is held until the records of the pushes are written.
void lblMassBPUpdate_Click(frmUserMgmt& editor, QWidget* trigger);

} // namespace qb
