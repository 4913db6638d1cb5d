#pragma once
// What trader creation and the settings copy share below their windows: the
// settings categories and the judged calls of the copy procedures.
#include "ado/Ado.h"
#include "qb/CurrentError.h"
#include "qb/Outcome.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace qb {

// ---------------------------------------------------------------- categories

struct QBCategory {
    QString description; // trimmed
    QString id;          // trimmed, as text; passed on as a whole number
};

// The settings categories of usp_GetQBCategoryNames, in its row order. A
// failure is thrown to the caller, whose window then does not open.
QList<QBCategory> LoadQBCategories(ado::Connection& cn);

// ---------------------------------------------------------------- judged calls

struct CallOutcome {
    bool done = false;
    // The connection reported errors (warnings too) or the call raised one.
    bool providerFailure = false;
    std::optional<RuntimeError> error; // what the call raised, when it did
    int32_t returnValue = 0;
};

// Runs one procedure call and judges it by itself: the connection's error list
// is cleared first, so only what this call reports counts. It failed when the
// list then holds an entry or the call (or preparing it) raised an error, else
// when `accepted` refuses its return value. After a failure of the first kind
// the list is cleared again when `clearErrorsAfter` is set.
CallOutcome JudgeCall(ado::Connection& cn, const std::function<ado::Command()>& build,
                      const std::function<bool(int32_t)>& accepted, bool clearErrorsAfter = true,
                      int options = ado::adExecuteNoRecords);

// The error box of a call that failed by an error: what the call raised,
// else the first error its connection reported, with the connection's list.
DbFailure CallFailure(const CallOutcome& outcome, const ado::Connection& cn);

inline bool ZeroOrOne(int32_t value) {
    return value == 0 || value == 1;
}
inline bool OnlyZero(int32_t value) {
    return value == 0;
}

// The shared copy procedures, each judged (0 and 1 accepted).
CallOutcome AdminCommissionDuplicate(ado::Connection& cn, const QString& destTrader,
                                     const QString& sourceTrader);
CallOutcome AdminRebateDuplicate(ado::Connection& cn, const QString& destTrader,
                                 const QString& sourceTrader);
// `category` is the category's id as text; one that is no whole number fails the call.
CallOutcome CopyQBTargetKey(ado::Connection& cn, const QString& sourceId, const QString& destId,
                            const QString& category);
// UAD_CopyConfigFromArchive_V2, judged (only 0 accepted); the connection's
// errors stay for the error box.
CallOutcome CopyConfigFromArchive(ado::Connection& cn, const QString& sourceTrader,
                                  const QString& destTrader);

} // namespace qb
