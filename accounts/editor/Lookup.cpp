// Trader lookup and loading of the account editor.
#include "qb/BackgroundQuery.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/EditorCalls.h"
#include "qb/EditorSection.h"
#include "qb/Marks.h"
#include "qb/RowsModel.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/diaUsers.h"
#include "qb/frmUserMgmt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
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
    if (e->type() != QEvent::KeyPress)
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
    WaitForTraderList(); // a lookup needs the traders it may show
    if (Trim(txtUser->text()).isEmpty()) {
        MsgBox(QStringLiteral("Lookup value cannot be blank"), vbOKOnly + vbExclamation,
               QStringLiteral("Invalid lookup value"));
        return;
    }
    if (ConfirmSaveChanges() == 2) {
        txtUser->setText(msUser);
        return;
    }
    if (LookupTrader().isEmpty())
        return;
    UpdateUser();
}

int frmUserMgmt::ConfirmSaveChanges() {
    if (!cmdUpdate->isEnabled())
        return 1;
    const int answer = MsgBox(QStringLiteral("Save changes?"), vbYesNoCancel,
                              QStringLiteral("Halcyrune Administrator"));
    if (answer == vbNo) {
        cmdUpdate->setEnabled(false);
        return 1;
    }
    if (answer != vbYes)
        return 2;
    SaveAll();
    // A save that stopped or failed keeps Update enabled: the edits stay and
    // the caller does not go on.
    return cmdUpdate->isEnabled() ? 2 : 3;
}

QString frmUserMgmt::LookupTrader() {
    if (lookingUp_)
        return QString(); // a key typed while the last lookup still runs
    lookingUp_ = true;
    const auto done = qScopeGuard([this] { lookingUp_ = false; });
    // The rows arrive off the interface's thread; the picker shows the first
    // of them while the rest still come.
    RowsModel traders({{QStringLiteral("TraderId"), QStringLiteral("Trader ID"), 15, {}, true},
                       {QStringLiteral("TraderName"), QString(), 30, {}, true}});
    if (!lookup_) {
        lookup_ = std::make_unique<BackgroundQuery>();
        lookup_->setKeepConnection(true);
    }
    BackgroundQuery& lookup = *lookup_;
    const QString typed = txtUser->text();
    const QString admin = session_.sAdminUser;
    lookup.start(
        session_.cnCurrent,
        [typed, admin](ado::Connection& twin,
                       const std::function<bool(const ado::Rows&)>& onBatch) {
            return StreamTraderLookup(twin, typed, admin, onBatch);
        },
        [&traders](const ado::Rows& batch) { traders.append(batch); });
    // Enough to tell no match, one match and several apart.
    const BackgroundQuery::Outcome outcome = lookup.wait(2);
    if (outcome == BackgroundQuery::Failed || outcome == BackgroundQuery::Canceled)
        return QString(); // the failure has been reported
    const long count = lookup.rowsReceived();
    if (count == 0) {
        userToLoad = QStringLiteral(" ");
    } else if (count == 1 && !lookup.isRunning()) {
        userToLoad = traders.text(0, 0);
    } else {
        diaUsers picker(*this, this);
        picker.setTraders(&traders);
        picker.exec();
        lookup.cancel(); // rows still arriving are no longer wanted
    }
    return userToLoad;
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
    try {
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
        LoadUserStatus(Trim(msUser));
        if (!dictLoadedSections)
            dictLoadedSections.emplace();
        dictLoadedSections->RemoveAll();
        if (currentFrame == 0) {
            // No section was shown with a trader yet: the one asked for
            // before (else the first of the tree) shows now, loaded, rather
            // than an empty frame.
            int frameId = requestedFrame_;
            makeFrameVisible(frameId);
        } else if (EditorSection* frame = section(currentFrame)) {
            frame->show();
            frame->raise();
            RunSectionLoaders(frame);
        }
        if (isVisible() && treeUserSettings->isEnabled())
            treeUserSettings->setFocus();
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnCurrent);
    }
}

void frmUserMgmt::Refresh() {
    if (ConfirmSaveChanges() == 2)
        return;
    LoadUser(msUser);
}

void OpenTraderInEditor(const QString& id) {
    const QString trader = Trim(id);
    frmUserMgmt& editor = UserMgmt();
    if (!editor.isFormLoaded())
        editor.Form_Load();
    if (!IsAllowedTrader(editor.session(), trader)) {
        refuseUnknownUser();
        return;
    }
    if (editor.ConfirmSaveChanges() != 2) {
        editor.txtUser->setText(trader);
        editor.msUser = trader;
        editor.LoadUser(trader);
    }
    // Shown also when the administrator kept his edits: they are in the editor.
    if (editor.isMinimized())
        editor.showNormal();
    editor.show();
    editor.raise();
    editor.activateWindow();
}

void frmUserMgmt::OpenTrader(const QString& id) {
    OpenTraderInEditor(id);
}

} // namespace qb
