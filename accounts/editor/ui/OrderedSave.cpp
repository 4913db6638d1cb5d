// The ordered save: every marked section handed to its saver, always in the
// same order, one after the other.
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorText.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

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

void frmUserMgmt::RegisterSaver(const QString& markHolder, Saver saver) {
    Q_ASSERT(SaveOrder().contains(markHolder));
    for (auto& entry : savers_)
        if (entry.first == markHolder) {
            entry.second = std::move(saver);
            return;
        }
    savers_.append({markHolder, std::move(saver)});
}

void frmUserMgmt::SaveAll(std::function<void()> finished) {
    if (saving_)
        return; // a second Update while the first saves does nothing
    const auto end = [&finished] {
        if (finished)
            finished();
    };
    // Nothing is loaded, so nothing can be saved for anyone.
    if (Trim(msUser).isEmpty()) {
        cmdUpdate->setEnabled(false);
        return end();
    }
    // The Commission boxes belong to the trader only once that section
    // was loaded for him; before, they show someone else's values.
    if (dictLoadedSections && dictLoadedSections->Exists(QStringLiteral("LoadCommissions"))) {
        auto* firm = control<QComboBox>(QStringLiteral("cboClearFirm"));
        auto* account = control<QLineEdit>(QStringLiteral("txtAccount"));
        const std::optional<Refusal> refused =
            firm && account ? ClearingAccountRefusal(firm->currentText(), account->text())
                            : std::nullopt;
        if (refused) {
            ShowRefusal(*refused);
            return end();
        }
    }
    if (MsgBox(QStringLiteral("Are you sure you want to save all the changes for ") + msUser +
                   QStringLiteral("?"),
               vbYesNo, QStringLiteral("Save Confirmation")) != vbYes) {
        cmdUpdate->setEnabled(false);
        return end();
    }
    // Nothing that would race the savers runs meanwhile; each saver holds
    // its own section while its operation runs.
    saving_ = true;
    saveCancelled_ = false;
    // A cancel lets the step that writes end (what it sent is recorded) and
    // stops the save there, the edits still on screen.
    // The step that runs is cancelled too: a write the server has not done
    // yet is rolled back, one done is said by its saver.
    saveHold_ =
        work_->wait(QList<QWidget*>{cmdUpdate, txtUser, cmdRefresh, cmdExit, treeUserSettings} +
                        TraderButtons(),
                    QStringLiteral("A save for ") + msUser, [this] {
                        saveCancelled_ = saving_;
                        if (saveCancelled_)
                            for (const async::Handle& running : std::as_const(saveWork_))
                                running.cancel();
                    });
    RunSaveStep(0, std::move(finished));
}

void frmUserMgmt::RunSaveStep(int step, std::function<void()> finished) {
    if (saveCancelled_)
        return EndSave(false, std::move(finished));
    const QStringList& order = SaveOrder();
    for (; step < order.size(); ++step) {
        const QString& holder = order[step];
        if (!marks::IsMarked(findChild<QObject*>(holder)))
            continue;
        for (const auto& [name, saver] : savers_) {
            if (name != holder || !saver)
                continue;
            const SaveStep answer([this, step, finished](bool goOn) mutable {
                if (goOn)
                    return RunSaveStep(step + 1, std::move(finished));
                EndSave(false, std::move(finished));
            });
            // An error the saver left to the save ends it with the error box.
            if (!CallShowingError([&] { saver(answer); }))
                answer.stop();
            return;
        }
    }
    EndSave(true, std::move(finished));
}

void frmUserMgmt::NoteSaveWork(const async::Handle& handle) {
    if (!saving_)
        return;
    saveWork_.removeIf([](const async::Handle& work) { return !work.running(); });
    saveWork_.append(handle);
}

void frmUserMgmt::EndSave(bool completed, std::function<void()> finished) {
    saving_ = false;
    saveWork_.clear();
    // What the save held is back before its end is told (the answers of the
    // savers may outlive it).
    saveHold_.reset();
    if (QWidget* refused = refusedBox_.data(); refused && refused->isEnabled())
        refused->setFocus();
    refusedBox_ = nullptr;
    // Savers clear their own marks once saved; a section still marked was
    // not saved and keeps Update enabled. A save that stopped keeps it too.
    if (completed && !HasUnsavedMarks())
        cmdUpdate->setEnabled(false);
    if (finished)
        finished();
}

void frmUserMgmt::FocusRefused(QWidget* box) {
    if (!box || !box->isEnabled())
        return;
    box->setFocus();
    if (saving_)
        refusedBox_ = box;
}

} // namespace qb
