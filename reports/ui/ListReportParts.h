#pragma once
// What the list reports share beyond their frame.
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/ReportList.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/TimeOfDay.h"
#include "qb/VbRuntime.h"

namespace qb {

// A double-click on a row: the trader of its column opened in the account
// editor, when he is one of the administrator's.
inline void OpenRowTrader(const Session& session, const ReportList* list, int row,
                          int traderColumn) {
    const QString trader = Trim(list->text(row, traderColumn));
    if (!IsAllowedTrader(session, trader)) {
        MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
               QStringLiteral("Quellborne Trading"));
        return;
    }
    forms::Invoke(forms::Load(QStringLiteral("frmUserMgmt")), "OpenTrader", trader);
}

// The criteria day with the text of a time box as one moment; a text that
// is no time of day is a type mismatch.
inline QDateTime CriteriaMoment(QDate day, const QString& timeBox) {
    const std::optional<QTime> time = ParseTimeOfDay(timeBox);
    if (!time)
        Raise(vbErrTypeMismatch);
    return QDateTime(day, *time);
}

} // namespace qb
