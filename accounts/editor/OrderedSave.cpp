// The ordered save: every marked section handed to its saver, always in the
// same order.
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorText.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

const QStringList& frmUserMgmt::SaveOrder() {
    static const QStringList order = {
        QStringLiteral("fraAccount"),    QStringLiteral("fraConfiguration"),
        QStringLiteral("fraCommission"), QStringLiteral("fraServers"),
        QStringLiteral("lstCommRate"),   QStringLiteral("lstAdminRebates"),
        QStringLiteral("lvMarkets"),     QStringLiteral("lvClass"),
        QStringLiteral("fraFutures"),    QStringLiteral("fraDoneTrades"),
        QStringLiteral("fraRUXA"),
    };
    return order;
}

void frmUserMgmt::RegisterSaver(const QString& markHolder, std::function<bool()> saver) {
    Q_ASSERT(SaveOrder().contains(markHolder));
    for (auto& entry : savers_)
        if (entry.first == markHolder) {
            entry.second = std::move(saver);
            return;
        }
    savers_.append({markHolder, std::move(saver)});
}

void frmUserMgmt::SaveAll() {
    try {
        // Nothing is loaded, so nothing can be saved for anyone.
        if (Trim(msUser).isEmpty()) {
            cmdUpdate->setEnabled(false);
            return;
        }
        // The Commission boxes belong to the trader only once that section
        // was loaded for him; before, they show someone else's values.
        if (dictLoadedSections && dictLoadedSections->Exists(QStringLiteral("LoadCommissions"))) {
            auto* firm = control<QComboBox>(QStringLiteral("cboClearFirm"));
            auto* account = control<QLineEdit>(QStringLiteral("txtAccount"));
            if (firm && account && ClearingAccountRefused(firm->currentText(), account->text())) {
                MsgBox(QStringLiteral("This is not valid account for Vevir Ozur firm,\r\n"
                                      "contact tech support for further information."),
                       vbOKOnly + vbInformation);
                return;
            }
        }
        if (MsgBox(QStringLiteral("Are you sure you want to save all the changes for ") + msUser +
                       QStringLiteral("?"),
                   vbYesNo, QStringLiteral("Save Confirmation")) != vbYes) {
            cmdUpdate->setEnabled(false);
            return;
        }
        for (const QString& step : SaveOrder()) {
            if (!marks::IsMarked(findChild<QObject*>(step)))
                continue;
            for (const auto& [holder, saver] : savers_) {
                if (holder != step || !saver)
                    continue;
                const bool goOn = saver();
                if (!goOn && step == QLatin1String("fraCommission"))
                    return;
            }
        }
        // Savers clear their own marks once saved; a section still marked was
        // not saved and keeps Update enabled.
        if (!HasUnsavedMarks())
            cmdUpdate->setEnabled(false);
    } catch (const std::exception& error) {
        // A saver whose failure came from another connection has trapped it
        // with that connection's errors already.
        setCurrentErrorFrom(error);
        if (CurrentProviderErrors().isEmpty())
            TrapError(error, session_.cnCurrent);
        ShowDBError();
    }
}

} // namespace qb
