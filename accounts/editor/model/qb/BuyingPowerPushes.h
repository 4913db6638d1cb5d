#pragma once
// The account editor's buying-power pushes as actions: a trader's new buying
// power told to the servers, the mass update of many traders, and a futures
// buying power sent on the fly, each with its audit records.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/BuyingPowerTexts.h"
#include "qb/ConfigServerLink.h"
#include "qb/Outcome.h"
#include "qb/TraderList.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace qb {

class ServerMessaging;

namespace account {

// The message's texts on the update and admin channels and to every
// configuration server; `then` learns which configuration servers took it,
// once the links have seen what became of it (the next push waits so long),
// unless `context` is gone by then.
void PushBuyingPower(ServerMessaging& messaging, QObject* context,
                     const BuyingPowerMessage& message,
                     std::function<void(const ConfigDelivery&)> then);

// The parts whose failures a done push names.
enum class PushPart {
    Records = 1, // the audit records of the pushes
};

// How a mass update went: the refusal or failure of the line that stopped
// the pushes (done when none did), and the traders whose messages did not
// reach every configuration server.
struct MassUpdateRun {
    using Part = PushPart;
    Outcome<> stopped = Outcome<>::Done();
    QStringList notSent;
};
// Every line pushed in turn, each trader spelled as `traders` spells him; a
// line refused for its message or failing stops the pushes. Then one audit
// record per trader pushed, saying whether his messages all went out. One
// action, "A mass update of buying power": Exit names it, and its Stop
// leaves the lines not yet pushed, while those pushed are still recorded.
// `ended` gets the run with the records' failures as its failed parts.
async::Handle StartMassUpdate(QObject* guard, const Access& access, ServerMessaging& messaging,
                              const TraderList& traders, const QList<MassUpdateLine>& lines,
                              std::function<void(const Outcome<MassUpdateRun>&)> ended);

// How a futures buying power sent on the fly went: the refusal of a message
// that could not carry the amount (done when it could), and the text of the
// box that confirms it was sent.
struct FuturesPush {
    using Part = PushPart;
    Outcome<> refused = Outcome<>::Done();
    QString confirmation;
};
// A futures buying power the database holds, sent to every configuration
// server and recorded, saying which servers it missed if any; refused for
// its message, recorded as saved but not sent. `ended` gets the push with a
// failed record as its failed part.
async::Handle StartFuturesOnTheFly(QObject* guard, const Access& access, ServerMessaging& messaging,
                                   const QString& trader, const QString& amount,
                                   std::function<void(const Outcome<FuturesPush>&)> ended);

} // namespace account
} // namespace qb
