#pragma once
// What the list reports share beyond their frame.
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Global.h"
#include "qb/ReportList.h"
#include "qb/VbRuntime.h"

namespace qb {

// A double-click on a row: the trader of its column opened in the account
// editor, when he is one of the administrator's.
inline void OpenRowTrader(const ReportList* list, int row, int traderColumn) {
    const QString trader = Trim(list->text(row, traderColumn));
    if (!IsAllowedTrader(trader)) {
        MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
               QStringLiteral("Quellborne Trading"));
        return;
    }
    forms::Invoke(forms::Load(QStringLiteral("frmUserMgmt")), "OpenTrader", trader);
}

} // namespace qb
