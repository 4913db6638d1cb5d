#pragma once
// What the list reports share beyond their frame.
#include "qb/ReportList.h"
#include "qb/TimeOfDay.h"
#include "qb/VbRuntime.h"

namespace qb {

// The criteria day with the text of a time box as one moment; a text that
// is no time of day is a type mismatch.
inline QDateTime CriteriaMoment(QDate day, const QString& timeBox) {
    const std::optional<QTime> time = ParseTimeOfDay(timeBox);
    if (!time)
        Raise(vbErrTypeMismatch);
    return QDateTime(day, *time);
}

} // namespace qb
