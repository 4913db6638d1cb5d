#pragma once
// The runner's side of a sequence (qb/Sequence.h), for the kit's own sources.
#include "qb/Async.h"

#include <QString>
#include <functional>

namespace qb::async::detail {

// Work in steps with no worker of its own (a sequence): named by Unfinished
// and counted as running until `end` is called with how it ended. Its
// handle's cancel (and CancelUnfinished) ends it for Unfinished at once and
// calls `cancel`, on the canceller's thread, to stop the steps.
struct StepsStarted {
    Handle handle;
    std::function<void(Ended)> end;
};
StepsStarted StartSteps(QString description, std::function<void()> cancel);

} // namespace qb::async::detail
