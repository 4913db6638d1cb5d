/*
 * Shows a trader's market permissions and classification as two checkable lists and saves them.
 * RunLoaders fills both from the database; a click then goes through OnMarketChanged or
 * OnClassChanged, which set marks and enable the update, and the two registered savers write one
 * list each. Check changes made by code run under settingChecks_, so that the handlers can tell
 * them from clicks. msMarketsBefore holds the permission text as loaded, for the audit record of a
 * save.
 */
#include "qb/fraMarkets.h"

#include "qb/Audit.h"
#include "qb/AuditCode.h"
#include "qb/CheckLists.h"
#include "qb/ConnectivityCalls.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/VbRuntime.h"
#include "qb/fraConfiguration.h"
#include "qb/frmUserMgmt.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kCodeRole = Qt::UserRole + 1; // the market code of a row
// What follows a market's code in MarketPerm.
QString suffixOf(const QString& code) {
    if (code == QLatin1String("ARCA"))
        return QStringLiteral("ECN:ARCA/");
    if (code == QLatin1String("ISLD"))
        return QStringLiteral("ECN:NSDQ/");
    if (code == QLatin1String("NYSE OPEN BOOK"))
        return QStringLiteral("ECN:OPEN/");
    return {};
}

} // namespace

fraMarkets::fraMarkets(frmUserMgmt& editor) : EditorSection(editor, 8) {
    lvMarkets = named<QTreeWidget>("lvMarkets");
    lvMarkets->setRootIsDecorated(false);
    lvMarkets->setHeaderLabels({QStringLiteral("Markets")});
    lvClass = named<QTreeWidget>("lvClass");
    lvClass->setRootIsDecorated(false);
    lvClass->setHeaderHidden(true);
    for (QTreeWidget* list : {lvMarkets, lvClass})
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(BoldLabel(QStringLiteral("Market Permissions"), this));
    rows->addWidget(lvMarkets, 2);
    rows->addWidget(BoldLabel(QStringLiteral("Trader Classification"), this));
    rows->addWidget(lvClass, 1);

    connect(lvMarkets, &QTreeWidget::itemChanged, this, &fraMarkets::OnMarketChanged);
    connect(lvClass, &QTreeWidget::itemChanged, this, &fraMarkets::OnClassChanged);

    // The marks go only after a successful write, so a failed save leaves the list marked. The
    // saver returns true in both cases.
    editor.RegisterSaver(QStringLiteral("lvMarkets"), [this] {
        if (SaveMarkets())
            this->editor().ClearSavedMarks(lvMarkets);
        return true;
    });
    editor.RegisterSaver(QStringLiteral("lvClass"), [this] {
        if (SaveTraderClassification())
            this->editor().ClearSavedMarks(lvClass);
        return true;
    });
}

void fraMarkets::RunLoaders() {
    LoadMarkets(editor().msUser);
    LoadTraderClassification();
}

// Changing a check emits itemChanged, which the handlers would take for a click. The rollback
// restores the former value rather than false, so a call from inside OnClassChanged leaves that
// handler's own guard on.
void fraMarkets::SetCheck(QTreeWidgetItem* row, bool checked) {
    QScopedValueRollback<bool> guard(settingChecks_, true);
    ShowCheck(row, checked);
}

// The new row belongs to the list, so clear() deletes it. Flags, check and code are set on a row
// already in the list and could each emit itemChanged, hence the guard. Rows start unchecked with
// tag 0, meaning not clicked.
QTreeWidgetItem* fraMarkets::AddRow(QTreeWidget* list, const QString& text, const QString& code) {
    QScopedValueRollback<bool> guard(settingChecks_, true);
    auto* row = new QTreeWidgetItem(list, {text});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    ShowCheck(row, false);
    row->setData(0, kCodeRole, code);
    marks::SetRowTag(row, 0);
    return row;
}

// ---------------------------------------------------------------- loading

void fraMarkets::LoadMarkets(const QString& traderId) {
    lvMarkets->clear();
    try {
        for (const connectivity::MarketRow& market :
             connectivity::LoadMarketList(session().cnCurrent))
            AddRow(lvMarkets, market.description, market.market);
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
    }
    // Emptied before the read, so that a trader without a row, or a failed read, does not leave
    // the previous trader's text for the audit record. The separate try block also keeps the
    // market rows in view when only this read fails.
    msMarketsBefore.clear();
    try {
        const std::optional<QString> stored =
            connectivity::LoadMarketPerm(session().cnBackup, Trim(traderId)); // null raises
        if (!stored)
            return;
        msMarketsBefore = *stored;
        // Whole parts are compared, so a code is not found inside a longer one:
        // "ARCA/ECN:ARCA/ISLD" gives ARCA, ECN:ARCA and ISLD, which check the rows coded ARCA and
        // ISLD.
        const QStringList parts = msMarketsBefore.split(QLatin1Char('/'));
        for (int i = 0; i < lvMarkets->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvMarkets->topLevelItem(i);
            if (parts.contains(row->data(0, kCodeRole).toString()))
                SetCheck(row, true);
        }
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnBackup);
    }
}

void fraMarkets::LoadTraderClassification() {
    lvClass->clear();
    for (const char* name : {"Pro Internal", "Pro External", "Non Pro"})
        AddRow(lvClass, QString::fromLatin1(name), QString());
    try {
        const std::optional<QString> stored =
            connectivity::LoadMarketClass(session().cnCurrent, Trim(editor().msUser));
        if (!stored)
            return;
        for (int i = 0; i < lvClass->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvClass->topLevelItem(i);
            // The row's name may stand anywhere in the stored text, in any case: "NON PRO" checks
            // "Non Pro", while a bare "Pro" checks nothing.
            if (stored->contains(row->text(0), Qt::CaseInsensitive))
                SetCheck(row, true);
        }
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
    }
}

// ---------------------------------------------------------------- clicks and mirrors

void fraMarkets::OnMarketChanged(QTreeWidgetItem* row, int column) {
    if (settingChecks_ || column != 0)
        return;
    QScopedValueRollback<bool> guard(settingChecks_, true);
    // A click that CheckClicked turns down leaves no mark and is not mirrored.
    if (!CheckClicked(row))
        return;
    marks::SetTag(lvMarkets, QStringLiteral("1"));
    marks::SetTag(this, QStringLiteral("1"));
    editor().EnableUpdateByRight();
    SyncMarketConfigKeys(row->text(0), RowChecked(row));
}

// Matches the row's shown text, not its code. OPTIONS drives two keys; a text not named here
// leaves the list empty, so nothing is mirrored.
void fraMarkets::SyncMarketConfigKeys(const QString& marketText, bool checked) {
    QStringList keys;
    if (marketText == QLatin1String("ISLD"))
        keys = {QStringLiteral("UserRightsInet")};
    else if (marketText == QLatin1String("ARCA"))
        keys = {QStringLiteral("UserRightsArca")};
    else if (marketText == QLatin1String("OPTIONS"))
        keys = {QStringLiteral("UserRightsOptions"), QStringLiteral("UserRightsOptionsLevel2")};
    auto* configuration = editor().sectionOf<fraConfiguration>();
    if (!configuration)
        return;
    for (const QString& key : keys)
        configuration->MirrorKey(key, checked);
}

void fraMarkets::SetMarketCheck(const QString& marketCode, bool checked) {
    // The search below needs rows, and a LoadMarkets that ran afterwards would clear the list and
    // lose the check.
    editor().EnsureSectionLoaded(frameId());
    for (int i = 0; i < lvMarkets->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvMarkets->topLevelItem(i);
        if (row->data(0, kCodeRole).toString() != marketCode)
            continue;
        // SetCheck keeps OnMarketChanged out, so this change is not mirrored back to the
        // configuration section. A code without a row changes nothing.
        SetCheck(row, checked);
        marks::SetTag(lvMarkets, QStringLiteral("1"));
        return;
    }
}

void fraMarkets::OnClassChanged(QTreeWidgetItem* row, int column) {
    if (settingChecks_ || column != 0)
        return;
    QScopedValueRollback<bool> guard(settingChecks_, true);
    if (!CheckClicked(row))
        return;
    // At most one class stays checked after a click. Unchecking the current one leaves none, which
    // SaveTraderClassification treats as a removal.
    for (int i = 0; i < lvClass->topLevelItemCount(); ++i)
        if (lvClass->topLevelItem(i) != row)
            SetCheck(lvClass->topLevelItem(i), false);
    // The tag tells SaveTraderClassification which rows were clicked since the load. The rows
    // unchecked above keep the tag they had.
    marks::SetRowTag(row, 1);
    marks::SetTag(lvClass, QStringLiteral("1"));
    marks::SetTag(this, QStringLiteral("1"));
    editor().EnableUpdateByRight();
}

// ---------------------------------------------------------------- saving

QString fraMarkets::MarketPermValue() const {
    // Joins the checked rows in list order, each code followed by a slash and its suffix. ARCA
    // then ISLD gives "ARCA/ECN:ARCA/ISLD/ECN:NSDQ/", and the last slash is cut. With nothing
    // checked the value is empty.
    QString value;
    for (int i = 0; i < lvMarkets->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvMarkets->topLevelItem(i);
        if (!RowChecked(row))
            continue;
        const QString code = row->data(0, kCodeRole).toString();
        value += code + QLatin1Char('/') + suffixOf(code);
    }
    if (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}

bool fraMarkets::SaveMarkets() {
    const QString user = editor().msUser;
    const QString value = MarketPermValue();
    try {
        // The value and its audit record are written together or not at all.
        Transaction transaction(session().cnCurrent);
        connectivity::SetConfigValue(session().cnCurrent, user, QStringLiteral("MarketPerm"),
                                     value);
        InsertAudit(session(), AuditTraderChange,
                    user + QStringLiteral(", Markets Changed From ") + msMarketsBefore +
                        QStringLiteral(" To ") + value);
        transaction.commit();
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
    return true;
}

// Looks at clicked rows only. Clicking Pro Internal and then Non Pro tags both, but just Non Pro
// is still checked and becomes the new class. Clicking Non Pro on and off again leaves a tagged,
// unchecked row, so an empty class is sent to remove the classification.
bool fraMarkets::SaveTraderClassification() {
    QString newClass;
    bool removed = false;
    for (int i = 0; i < lvClass->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvClass->topLevelItem(i);
        if (marks::RowTag(row) != 1)
            continue;
        if (RowChecked(row)) {
            newClass = row->text(0);
            break;
        }
        removed = true;
    }
    // No clicked row means nothing to write; true lets the saver clear the list's marks.
    if (newClass.isEmpty() && !removed)
        return true;
    const QString user = editor().msUser;
    try {
        Transaction transaction(session().cnCurrent);
        // A nonzero return value is the procedure's refusal, not an exception, so the rollback and
        // the message are done here.
        if (connectivity::InsertTraderMarketClass(session().cnCurrent, user, newClass) != 0) {
            transaction.rollback();
            MsgBox(newClass.isEmpty()
                       ? QStringLiteral("Unable to remove trader classification")
                       : QStringLiteral("Unable to set trader classification to ") + newClass,
                   vbOKOnly);
            return false;
        }
        InsertAudit(session(), AuditTraderConfig,
                    newClass.isEmpty()
                        ? user + QStringLiteral(" had all trader classification removed")
                        : user + QStringLiteral(" had classification set to ") + newClass);
        transaction.commit();
    } catch (const std::exception& error) {
        ShowDBError(error, session().cnCurrent);
        return false;
    }
    return true;
}

} // namespace qb
