#pragma once
// The sessions windows' actions in steps, each one Sequence: one handle, one
// description named by Exit, whose Stop cancels what has not begun.
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/ExecutorMaint.h"
#include "qb/Outcome.h"
#include "qb/SessionOperations.h"

#include <QList>
#include <QObject>
#include <functional>

namespace qb {

// "View All" of the executor checks: the connection alone (check 0), then
// checks 1 to 5 in turn. `checked` gets each run that ended (on `guard`'s
// thread); for check 0 it answers whether the checks follow. A run that
// failed as a whole ends the action with its outcome.
async::Handle
StartAllExecutorChecks(QObject* guard, const Access& access,
                       std::function<bool(int check, const ExecutorCheckRun&)> checked,
                       std::function<void(const Outcome<>&)> ended);

// The checked rows of the server report moved one after another: `moved`
// gets each move that was made (its index in `moves`, a failed audit record
// as a failed part); a move that failed ends the action with its outcome.
async::Handle StartServerSettingMoves(QObject* guard, const Access& access,
                                      QList<ServerSettingMove> moves,
                                      std::function<void(qsizetype at, const Outcome<>&)> moved,
                                      std::function<void(const Outcome<>&)> ended);

} // namespace qb
