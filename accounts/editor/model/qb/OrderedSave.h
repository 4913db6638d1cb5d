#pragma once
// An Update of the account editor as one action: the marked sections saved
// one after another, always in the same order, each section's steps before
// the next section's. One handle and one description ("A save for ALICE"):
// Exit names it while it runs, and its cancel (Exit's Stop, the editor's
// Cancel) asks the step under way to stop what it started and skips the
// rest; what that step sent keeps its outcome and is said by its section.
#include "qb/Async.h"
#include "qb/Outcome.h"
#include "qb/Sequence.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

namespace qb::account {

// The mark holders an Update saves, in its order.
const QStringList& SaveOrder();

// One step of a section's save, on the GUI thread: it starts its work and
// calls `next` once that has ended and its boxes have shown; `next()` goes
// on, `next(SaveStopped())` ends the save there.
using SectionStep = std::function<void(const Sequence::Next& next)>;
// A section's save, asked when its turn comes and its holder is marked: the
// steps it takes (none when its checks ended it at once).
using SectionSave = std::function<QList<SectionStep>()>;

// How a step ends the save after it has shown why (a refusal, a failure).
Outcome<> SaveStopped();

struct OrderedSaveParts {
    // The savers by mark holder; a holder without one is passed over.
    QList<QPair<QString, SectionSave>> savers;
    // Whether a mark holder is marked now (asked at its turn).
    std::function<bool(const QString& holder)> marked;
    // Asks the step under way to stop the work it started.
    std::function<void()> stopRunning;
};
// The save of `trader`'s marked sections. A section's save or step that
// throws ends the save with the failure. `ended` gets done once every
// marked section has taken its turn, else how it stopped.
async::Handle StartOrderedSave(QObject* guard, const QString& trader, OrderedSaveParts parts,
                               std::function<void(const Outcome<>&)> ended);

} // namespace qb::account
