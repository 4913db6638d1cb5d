#include "qb/fraOverview.h"

#include "qb/DbCalls.h"
#include "qb/EditorText.h"
#include "qb/ListCopy.h"
#include "qb/ReportText.h"
#include "qb/SectionOperations.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

using overview::TraderOverview;

struct OverviewRow {
    const char* key;
    QString TraderOverview::*value;
    const char* right; // nullptr: always shown
};

// Rows 1 to 15; the front ends' row and the balances follow.
const OverviewRow kIdentityRows[] = {
    {"Trader Name", &TraderOverview::traderName, "txtTraderName"},
    {"Account #", &TraderOverview::oldAcct, "txtOldAccount"},
    {"SubAccount?", &TraderOverview::subAccount, nullptr},
    {"Old Branch", &TraderOverview::oldBranch, "txtOldBranch"},
    {"Old Rep", &TraderOverview::oldRep, "txtOldRepCode"},
    {"Primary Email", &TraderOverview::primaryEmail, nullptr},
    {"Secondary Email", &TraderOverview::secondaryEmail, nullptr},
    {"Home Phone", &TraderOverview::homePhone, nullptr},
    {"Office Phone", &TraderOverview::officePhone, nullptr},
    {"Cell Phone", &TraderOverview::cellPhone, nullptr},
    {"Company", &TraderOverview::compName, "txtPrincipal"},
    {"Principal", &TraderOverview::principal, "txtPrincipal"},
    {"Work Phone", &TraderOverview::workPhone, "txtPhone"},
    {"Email", &TraderOverview::email, "txtEmail"},
    {"Office Name", &TraderOverview::officeName, "txtOfficeName"},
};

struct BalanceRow {
    const char* key;
    std::optional<Currency> TraderOverview::*value;
    const char* right;
};
const BalanceRow kBalanceRows[] = {
    {"Buying Power", &TraderOverview::beginningBalance, "txtTraderBP"},
    {"Equity", &TraderOverview::equity, "txtTraderEq"},
    {"Requirement", &TraderOverview::requirement, "txtTraderReq"},
};

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headings) {
    auto* view = new QTreeWidget(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRootIsDecorated(false);
    view->setHeaderLabels(headings);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

} // namespace

fraOverview::fraOverview(frmUserMgmt& editor) : EditorSection(editor, 10) {
    lvOverview = list(this, "lvOverview", {QStringLiteral("Key"), QStringLiteral("Value")});
    lvOverview->installEventFilter(this);
    LeaveCopyToList(lvOverview);
    lvLogIns =
        list(this, "lvLogIns",
             {QStringLiteral("FrontEnd"), QStringLiteral("Host"), QStringLiteral("Login Time"),
              QStringLiteral("Quote Server"), QStringLiteral("Executor")});
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvOverview, 3);
    rows->addWidget(lvLogIns, 1);
}

void fraOverview::RunLoaders() {
    LoadUserOverview(editor().msUser);
}

void fraOverview::LoadUserOverview(const QString& sUser) {
    lvOverview->clear();
    // The rights are taken now: the window may unload before the rows come.
    QSet<QString> allowed;
    for (const OverviewRow& identity : kIdentityRows)
        if (identity.right && isAllowed(QString::fromLatin1(identity.right)))
            allowed.insert(QString::fromLatin1(identity.right));
    for (const BalanceRow& balance : kBalanceRows)
        if (isAllowed(QString::fromLatin1(balance.right)))
            allowed.insert(QString::fromLatin1(balance.right));
    const bool withLogins = isAllowed(QStringLiteral("lvLogIns"));
    const bool withStatus = editor().TakeStatusAlong();
    startLoad(
        [access = access(), sUser, withLogins, withStatus] {
            return overview::ReadOverview(access, sUser, withLogins, withStatus);
        },
        [this, allowed, sUser, withStatus](const Outcome<overview::OverviewRead>& read) {
            if (withStatus) {
                const bool known =
                    read.isDone() && !read.failedParts().has(overview::OverviewPart::Status);
                editor().ShowStatusReadAlong(known ? read.value().status : std::nullopt, known,
                                             sUser);
            }
            using overview::OverviewRead;
            Show(read, {[this, allowed](const OverviewRead& shown) {
                            return ShowIdentity(shown.row, allowed);
                        },
                        StopAt(overview::OverviewPart::Logins),
                        [this, allowed](const OverviewRead& shown) {
                            ShowLoginsAndBalances(shown, allowed);
                        }});
        });
}

bool fraOverview::ShowIdentity(const std::optional<TraderOverview>& row,
                               const QSet<QString>& allowed) {
    if (!row)
        return false;
    for (const OverviewRow& identity : kIdentityRows)
        if (!identity.right || allowed.contains(QString::fromLatin1(identity.right)))
            AddOverviewRow(QString::fromUtf8(identity.key), (*row).*identity.value);
    return true;
}

void fraOverview::AddOverviewRow(const QString& key, const QString& value) {
    new QTreeWidgetItem(lvOverview, {key, value});
}

void fraOverview::ShowLoginsAndBalances(const overview::OverviewRead& read,
                                        const QSet<QString>& allowed) {
    const TraderOverview& row = *read.row;
    if (read.logins) {
        lvLogIns->clear();
        for (const overview::FrontEndLogin& login : *read.logins)
            new QTreeWidgetItem(lvLogIns, {login.version, login.host, login.lastActionTime,
                                           row.currentQuoteServer, row.currentExecutor});
        lvLogIns->setEnabled(true);
        AddOverviewRow(QStringLiteral("Logged In?"), lvLogIns->topLevelItemCount() == 0
                                                         ? QStringLiteral("No")
                                                         : QStringLiteral("Yes"));
    }

    for (const BalanceRow& balance : kBalanceRows) {
        if (!allowed.contains(QString::fromLatin1(balance.right)))
            continue;
        const std::optional<Currency>& value = row.*balance.value;
        AddOverviewRow(QString::fromUtf8(balance.key), value ? FormatNumber(*value, 0) : QString());
    }
}

bool fraOverview::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvOverview &&
        (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (e->type() == QEvent::KeyPress) {
            if (key->key() == Qt::Key_Control)
                blCtrlDown = true;
            // The list's own copy would put the key there, not the value.
            if (key->matches(QKeySequence::Copy))
                return true;
        } else if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_Control) {
                blCtrlDown = false;
            } else if (key->key() == Qt::Key_C &&
                       (blCtrlDown || (key->modifiers() & Qt::ControlModifier))) {
                QClipboard* clipboard = QApplication::clipboard();
                clipboard->clear();
                const QList<QTreeWidgetItem*> chosen = lvOverview->selectedItems();
                if (!chosen.isEmpty())
                    clipboard->setText(chosen.first()->text(1));
            }
        }
    }
    return EditorSection::eventFilter(watched, e);
}

} // namespace qb
