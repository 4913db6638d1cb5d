// Trader lookup and loading of the account editor.
#include "qb/Access.h"
#include "qb/BackgroundQuery.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorCalls.h"
#include "qb/EditorSection.h"
#include "qb/Forms.h"
#include "qb/Marks.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFinish.h"
#include "qb/WindowWork.h"
#include "qb/diaUsers.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

namespace qb {

namespace {

void clearText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->clear();
    else if (auto* text = qobject_cast<QTextEdit*>(box))
        text->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setCurrentText(QString());
}

void refuseUnknownUser() {
    MsgBox(QStringLiteral("Unknown or unpermissioned user"), vbOKOnly,
           QStringLiteral("Unknown user"));
}

} // namespace

bool frmUserMgmt::TxtUserEvent(QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtUser, &QLineEdit::selectAll);
    // A held box (a look-up waits) starts no second look-up, whatever key reaches it.
    if (e->type() != QEvent::KeyPress || !txtUser->isEnabled())
        return false;
    auto* key = static_cast<QKeyEvent*>(e);
    const QString typed = key->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool space = typed == QLatin1String(" ");
    if (enter || space)
        OnUserKey(typed);
    return false; // the key still reaches the box (in capitals, see TypeInCapitals)
}

void frmUserMgmt::OnUserKey(const QString&) {
    // The value as typed, before the key reaches the box; the look-up needs
    // the traders it may load, and the window waits for them in its busy state.
    const QString typed = txtUser->text();
    work_->afterTraderList(session_, {txtUser}, [this, typed] { LookUp(typed); });
}

void frmUserMgmt::LookUp(const QString& typed) {
    if (Trim(typed).isEmpty()) {
        MsgBox(QStringLiteral("Lookup value cannot be blank"), vbOKOnly + vbExclamation,
               QStringLiteral("Invalid lookup value"));
        return;
    }
    ConfirmSaveChanges([this, typed](int answer) {
        if (answer == 2) {
            txtUser->setText(msUser);
            return;
        }
        LookupTrader(typed, [this](const QString& chosen) {
            if (!chosen.isEmpty())
                UpdateUser();
        });
    });
}

void frmUserMgmt::ConfirmSaveChanges(std::function<void(int)> then) {
    // While a save runs nothing else goes on; its end decides for the edits.
    if (saving_)
        return then(2);
    if (!cmdUpdate->isEnabled())
        return then(1);
    const int answer = MsgBox(QStringLiteral("Save changes?"), vbYesNoCancel,
                              QStringLiteral("Halcyrune Administrator"));
    if (answer == vbNo) {
        cmdUpdate->setEnabled(false);
        return then(1);
    }
    if (answer != vbYes)
        return then(2);
    // A save that stopped or failed keeps Update enabled: the edits stay and
    // the caller does not go on.
    SaveAll([this, then = std::move(then)] { then(cmdUpdate->isEnabled() ? 2 : 3); });
}

void frmUserMgmt::LookupTrader(const QString& typed, std::function<void(const QString&)> then) {
    // The rows arrive off the interface's thread; the picker shows the first
    // of them while the rest still come. A new look-up replaces one still
    // running: the rows and the end of the older go nowhere.
    auto traders = std::make_shared<RowsModel>(
        QList<ListColumn>{{QStringLiteral("TraderId"), QStringLiteral("Trader ID"), 15, {}, true},
                          {QStringLiteral("TraderName"), QString(), 30, {}, true}});
    if (!lookup_) {
        lookup_ = std::make_unique<BackgroundQuery>();
        lookup_->setKeepConnection(true);
    }
    BackgroundQuery& lookup = *lookup_;
    disconnect(&lookup, nullptr, this, nullptr);
    const int run = ++lookupRun_;
    // The buttons that act on the trader on screen wait too: the trader may
    // change. Cancel and Escape stop the query.
    auto busy = work_->wait(QList<QWidget*>{txtUser} + TraderButtons(), {}, [this, run] {
        if (run == lookupRun_ && lookup_)
            lookup_->cancel();
    });
    // Enough to tell no match, one match and several apart; decided once.
    auto decide = [this, run, traders, then = std::move(then),
                   busy = std::move(busy)](bool ended) mutable {
        if (run != lookupRun_ || !busy)
            return;
        const async::Ended end = lookup_->ended();
        const long count = lookup_->rowsReceived();
        if (!ended && count < 2)
            return;
        busy.reset();
        ++lookupRun_;
        if (ended && end == async::Ended::Cancelled) {
            txtUser->setText(msUser); // the trader on screen stays, and is named
            return then(QString());
        }
        if (ended && end == async::Ended::Failed)
            return then(QString()); // the failure has been reported
        if (count == 0) {
            userToLoad = QStringLiteral(" ");
            return then(userToLoad);
        }
        if (count == 1 && ended) {
            userToLoad = traders->text(0, 0);
            return then(userToLoad);
        }
        PickTrader(traders, std::move(then));
    };
    auto decideShared = std::make_shared<decltype(decide)>(std::move(decide));
    connect(&lookup, &BackgroundQuery::progress, this, [decideShared] { (*decideShared)(false); });
    connect(&lookup, &BackgroundQuery::finished, this, [this, decideShared] {
        Show(lookup_->outcome());
        (*decideShared)(true);
    });
    lookup.start(Access::Of(session_).like(Db::Current),
                 TraderLookupJob(typed, session_.sAdminUser),
                 [traders](const ado::Rows& batch) { traders->append(batch); });
}

void frmUserMgmt::PickTrader(const std::shared_ptr<RowsModel>& traders,
                             std::function<void(const QString&)> then) {
    // Modal, as the picker has always been; its end continues the look-up.
    auto* picker = new diaUsers(*this, this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setWindowModality(Qt::ApplicationModal);
    picker->setTraders(traders.get());
    forms::Finish(session_, *picker);
    connect(picker, &QDialog::finished, this, [this, traders, then = std::move(then)] {
        if (lookup_)
            lookup_->cancel(); // rows still arriving are no longer wanted
        then(userToLoad);
    });
    picker->show();
}

void frmUserMgmt::UpdateUser() {
    userToLoad = Trim(userToLoad);
    QTreeWidgetItem* root = rootNode();
    if (IsAllowedTrader(session_, userToLoad)) {
        txtUser->setText(userToLoad);
        if (root)
            root->setText(0, userToLoad);
        msUser = Trim(txtUser->text());
        LoadUser(msUser);
        cmdUpdate->setEnabled(false);
        clearText(control(QStringLiteral("txtReason")));
    } else {
        refuseUnknownUser();
        if (root && root->text(0) != kNoOne)
            msUser = root->text(0);
    }
    if (txtUser->isEnabled())
        txtUser->setFocus();
}

void frmUserMgmt::LoadUser(const QString&) {
    // What was read for the trader before is no longer shown when it comes.
    ++traderGeneration_;
    const int generation = traderGeneration_;
    const bool ran = CallShowingError([&] {
        clearText(control(QStringLiteral("txtOldRep")));
        clearText(control(QStringLiteral("txtOfficeCode")));
        for (const char* name :
             {"fraAccount", "fraCommission", "fraConfiguration", "fraMarginCalls", "lstCommRate",
              "fraServers", "lstAdminRebates", "lvMarkets", "lvClass", "lvLinks"})
            marks::SetTag(findChild<QObject*>(QString::fromLatin1(name)), QStringLiteral("0"));
        if (auto* links = control<QTreeWidget>(QStringLiteral("lvLinks")))
            links->clear();
        for (const char* name : {"fraLinks", "fraFutures", "fraDoneTrades", "fraRUXA"})
            marks::SetTag(findChild<QObject*>(QString::fromLatin1(name)), QStringLiteral("0"));
        ShowLoadedTrader();
        if (!dictLoadedSections)
            dictLoadedSections.emplace();
        dictLoadedSections->RemoveAll();
    });
    if (!ran)
        return;
    auto showSection = [this, generation] {
        if (generation != traderGeneration_)
            return;
        if (currentFrame == 0) {
            // No section was shown with a trader yet: the one asked for
            // before (else the first of the tree) shows now, loaded,
            // rather than an empty frame.
            int frameId = requestedFrame_;
            makeFrameVisible(frameId);
        } else if (EditorSection* frame = section(currentFrame)) {
            frame->show();
            frame->raise();
            RunSectionLoaders(frame);
        }
        if (isVisible() && treeUserSettings->isEnabled())
            treeUserSettings->setFocus();
    };
    // A section whose loaders do not use the status reads it in its own
    // load; any other loads once the status is in.
    statusAlong_ = false;
    if (EditorSection* shown = sectionToShow(); shown && shown->readsStatusAlong()) {
        ClearUserStatus();
        statusAlong_ = true;
        showSection();
        statusAlong_ = false;
        return;
    }
    LoadUserStatus(Trim(msUser), showSection, {treeUserSettings, cmdRefresh, sectionArea_});
}

void frmUserMgmt::Refresh() {
    ConfirmSaveChanges([this](int answer) {
        if (answer != 2)
            LoadUser(msUser);
    });
}

void OpenTraderInEditor(Session& session, const QString& id) {
    const QString trader = Trim(id);
    frmUserMgmt& editor = forms::Load<frmUserMgmt>(session);
    if (!editor.isFormLoaded())
        editor.Form_Load();
    QPointer<frmUserMgmt> shown(&editor);
    editor.work().afterTraderList(editor.session(), {editor.txtUser}, [shown, trader] {
        if (!shown)
            return;
        frmUserMgmt& ed = *shown;
        if (!IsAllowedTrader(ed.session(), trader)) {
            refuseUnknownUser();
            return;
        }
        ed.ConfirmSaveChanges([shown, trader](int answer) {
            if (!shown)
                return;
            frmUserMgmt& e = *shown;
            if (answer != 2) {
                e.txtUser->setText(trader);
                e.msUser = trader;
                e.LoadUser(trader);
            }
            // Shown also when the administrator kept his edits: they are in the editor.
            if (e.isMinimized())
                e.showNormal();
            e.show();
            e.raise();
            e.activateWindow();
        });
    });
}

void frmUserMgmt::OpenTrader(const QString& id) {
    OpenTraderInEditor(session_, id);
}

} // namespace qb
