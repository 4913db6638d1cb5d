// The ordered save: the checks and the question before it, then the marked
// sections' savers as one action (account::StartOrderedSave).
#include "qb/OrderedSave.h"
#include "qb/Dialogs.h"
#include "qb/EditorText.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <utility>

namespace qb {

void frmUserMgmt::RegisterSaver(const QString& markHolder, account::SectionSave save) {
    Q_ASSERT(account::SaveOrder().contains(markHolder));
    for (auto& entry : savers_)
        if (entry.first == markHolder) {
            entry.second = std::move(save);
            return;
        }
    savers_.append({markHolder, std::move(save)});
}

void frmUserMgmt::RegisterSaver(const QString& markHolder, account::SectionStep step) {
    RegisterSaver(markHolder,
                  account::SectionSave([step] { return QList<account::SectionStep>{step}; }));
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
        const auto refused = firm && account
                                 ? ClearingAccountRefusal(firm->currentText(), account->text())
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
    // The editor's Cancel is the save's: the step under way ends (what it
    // sent is recorded, a write the server has not done yet is rolled back)
    // and the steps after it do not run, the edits still on screen.
    saveHold_ =
        work_->wait(QList<QWidget*>{cmdUpdate, txtUser, cmdRefresh, cmdExit, treeUserSettings} +
                        TraderButtons(),
                    QString(), [this] { saveHandle_.cancel(); });
    account::OrderedSaveParts parts;
    parts.savers = savers_;
    parts.marked = [this](const QString& holder) {
        return marks::IsMarked(findChild<QObject*>(holder));
    };
    parts.stopRunning = [this] {
        for (const async::Handle& running : std::as_const(saveWork_))
            running.cancel();
    };
    saveHandle_ =
        account::StartOrderedSave(this, msUser, std::move(parts),
                                  [this, finished = std::move(finished)](const Outcome<>& ended) {
                                      Show(ended); // an error a saver left to the save
                                      EndSave(ended.isDone(), finished);
                                  });
}

bool frmUserMgmt::saveCancelRequested() const {
    return saving_ && saveHandle_.cancelRequested();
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
