/*
 * Passes typed text through rates::RateNumber and raises Type mismatch when it yields no number.
 */
#include "qb/ChargeFields.h"

#include "qb/RateRules.h"
#include "qb/VbRuntime.h"

namespace qb {

QString RateNumberOrRaise(const QString& text) {
    const std::optional<QString> number = rates::RateNumber(text);
    if (!number)
        Raise(vbErrTypeMismatch);
    return *number;
}

} // namespace qb
