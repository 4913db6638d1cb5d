/*
 * Edits the markets a trader may use and the class he belongs to, as two lists of check boxes. One
 * read brings both values; the market rows are built first and then ticked from a slash-separated
 * permission string, while the three class rows are fixed. A user's click marks the list and the
 * section as changed, and market clicks are also mirrored to the configuration section. Two
 * savers, one for each list, turn the ticks back into stored values. The permission string as
 * loaded is kept so that a save can pass the old value with the new one.
 */
#include "qb/fraMarkets.h"

#include "qb/CheckLists.h"
#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/fraConfiguration.h"
#include "qb/frmUserMgmt.h"

#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int kCodeRole = Qt::UserRole + 1; // the market code of a row
// What follows a market's code in MarketPerm.
QString suffixOf(const QString& code) {
    // The suffix carries its own closing slash, so a ticked ARCA is written as ARCA/ECN:ARCA/ and
    // the next code can follow directly.
    if (code == QLatin1String("ARCA"))
        return QStringLiteral("ECN:ARCA/");
    if (code == QLatin1String("ISLD"))
        return QStringLiteral("ECN:NSDQ/");
    if (code == QLatin1String("NYSE OPEN BOOK"))
        return QStringLiteral("ECN:OPEN/");
    // Other markets add nothing beyond their code and the slash that MarketPermValue puts after
    // it.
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

    checks_.watch(lvMarkets, this, [this](QTreeWidgetItem* row) { OnMarketClicked(row); });
    checks_.watch(lvClass, this, [this](QTreeWidgetItem* row) { OnClassClicked(row); });

    // Each list has its own saver, so a failure in one leaves the marks of the other alone.
    editor.RegisterSaver(QStringLiteral("lvMarkets"),
                         [this](const Sequence::Next& next) { SaveMarkets(next); });
    editor.RegisterSaver(QStringLiteral("lvClass"),
                         [this](const Sequence::Next& next) { SaveTraderClassification(next); });
}

void fraMarkets::RunLoaders() {
    LoadMarkets(editor().msUser);
}

QTreeWidgetItem* fraMarkets::AddRow(QTreeWidget* list, const QString& text, const QString& code) {
    // Held until the return, because the row already belongs to a watched list while its flags,
    // check state and data are being set.
    const auto quiet = checks_.quiet();
    auto* row = new QTreeWidgetItem(list, {text});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    ShowCheck(row, false);
    // The code is kept apart from the shown text, which for markets is the description. Class rows
    // pass an empty code and are matched by their text.
    row->setData(0, kCodeRole, code);
    // Tag 0 stands for an untouched row; SaveTraderClassification looks for tag 1.
    marks::SetRowTag(row, 0);
    return row;
}

// ---------------------------------------------------------------- loading

void fraMarkets::LoadMarkets(const QString& traderId) {
    // The markets with the trader's permissions, then his classification:
    // read together, shown in that order.
    lvMarkets->clear();
    // Emptied before the read, so a failed read or a trader without permissions cannot leave the
    // previous trader's string as the old value.
    msMarketsBefore.clear();
    lvClass->clear();
    // The rows are rebuilt on each load, which also drops the ticks and tags left from the trader
    // shown before.
    for (const char* name : {"Pro Internal", "Pro External", "Non Pro"})
        AddRow(lvClass, QString::fromLatin1(name), QString());
    startLoad([access = access(),
               trader = Trim(traderId)] { return connectivity::ReadMarkets(access, trader); },
              [this](const Outcome<connectivity::MarketsRead>& read) {
                  using connectivity::MarketsPart;
                  using connectivity::MarketsRead;
                  // The order matters: ShowMarketPerm only ticks rows that exist, so the market
                  // rows have to be added before it runs.
                  Show(read,
                       {FailedOr(MarketsPart::Markets,
                                 [this](const MarketsRead& shown) {
                                     for (const connectivity::MarketRow& market : shown.markets)
                                         AddRow(lvMarkets, market.description, market.market);
                                 }),
                        // a Null value raises
                        FailedOr(MarketsPart::Perm,
                                 [this](const MarketsRead& shown) { ShowMarketPerm(shown.perm); }),
                        FailedOr(MarketsPart::ClassType, [this](const MarketsRead& shown) {
                            ShowTraderClassification(shown.classType);
                        })});
              });
}

void fraMarkets::ShowMarketPerm(const std::optional<QString>& perm) {
    // With no stored permissions the rows stay unticked and the old value stays empty.
    if (!perm)
        return;
    msMarketsBefore = *perm;
    // ARCA/ECN:ARCA/ISLD/ECN:NSDQ splits into four parts, of which ARCA and ISLD tick the rows
    // with those codes. Whole parts are compared, case included, so a code that is merely
    // contained in another part does not count.
    const QStringList parts = msMarketsBefore.split(QLatin1Char('/'));
    for (int i = 0; i < lvMarkets->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvMarkets->topLevelItem(i);
        if (parts.contains(row->data(0, kCodeRole).toString()))
            checks_.set(row, true);
    }
}

void fraMarkets::ShowTraderClassification(const std::optional<QString>& stored) {
    if (!stored)
        return;
    for (int i = 0; i < lvClass->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvClass->topLevelItem(i);
        // The class name may stand anywhere in the stored text and in any case, so "non pro" ticks
        // Non Pro. A text that holds none of the three names leaves the list unticked.
        if (stored->contains(row->text(0), Qt::CaseInsensitive))
            checks_.set(row, true);
    }
}

// ---------------------------------------------------------------- clicks and mirrors

void fraMarkets::OnMarketClicked(QTreeWidgetItem* row) {
    // No row tag is needed for markets, since the save rebuilds the whole string from the ticks.
    marks::SetTag(lvMarkets, QStringLiteral("1"));
    marks::SetTag(this, QStringLiteral("1"));
    editor().EnableUpdateByRight();
    SyncMarketConfigKeys(row->text(0), RowChecked(row));
}

// Compares the row's shown text, whereas SetMarketCheck goes by the market code.
void fraMarkets::SyncMarketConfigKeys(const QString& marketText, bool checked) {
    QStringList keys;
    if (marketText == QLatin1String("ISLD"))
        keys = {QStringLiteral("UserRightsInet")};
    else if (marketText == QLatin1String("ARCA"))
        keys = {QStringLiteral("UserRightsArca")};
    else if (marketText == QLatin1String("OPTIONS"))
        keys = {QStringLiteral("UserRightsOptions"), QStringLiteral("UserRightsOptionsLevel2")};
    auto* configuration = editor().sectionOf<fraConfiguration>();
    // The keys can be mirrored only when the editor has a configuration section; the market's own
    // tick stands either way.
    if (!configuration)
        return;
    for (const QString& key : keys)
        configuration->MirrorKey(key, checked);
}

void fraMarkets::SetMarketCheck(const QString& marketCode, bool checked) {
    // The rows exist only after a load, so the tick waits for it. The code and state are captured
    // by value because the callback may run after this method has returned.
    editor().EnsureSectionLoaded(frameId(), [this, marketCode, checked] {
        for (int i = 0; i < lvMarkets->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvMarkets->topLevelItem(i);
            if (row->data(0, kCodeRole).toString() != marketCode)
                continue;
            checks_.set(row, checked);
            marks::SetTag(lvMarkets, QStringLiteral("1"));
            return;
        }
    });
}

void fraMarkets::OnClassClicked(QTreeWidgetItem* row) {
    // Makes the list behave like radio buttons: at most the clicked row stays ticked. Unticking
    // that row is allowed and leaves the trader without a class.
    for (int i = 0; i < lvClass->topLevelItemCount(); ++i)
        if (lvClass->topLevelItem(i) != row)
            checks_.set(lvClass->topLevelItem(i), false);
    marks::SetRowTag(row, 1);
    marks::SetTag(lvClass, QStringLiteral("1"));
    marks::SetTag(this, QStringLiteral("1"));
    editor().EnableUpdateByRight();
}

// ---------------------------------------------------------------- saving

QString fraMarkets::MarketPermValue() const {
    // Builds the string in list order. With ARCA and a market coded NYSE ticked, the loop gives
    // ARCA/ECN:ARCA/NYSE/ and the last slash is then dropped.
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

void fraMarkets::SaveMarkets(const Sequence::Next& next) {
    const QString user = editor().msUser;
    const QString value = MarketPermValue();
    start(
        {this},
        [access = access(), user, before = msMarketsBefore, value] {
            return connectivity::SaveMarketPerm(access, user, before, value);
        },
        [this, next](const Outcome<Nothing>& saved) {
            // After a failure the marks stay, so the edit still counts as unsaved. The next saver
            // is started in both cases, or the sequence would stop here.
            if (!ShowIfNotDone(saved))
                editor().ClearSavedMarks(lvMarkets);
            next();
        });
}

void fraMarkets::SaveTraderClassification(const Sequence::Next& next) {
    // Clicking Pro Internal and then Pro External tags both rows. The first is now unticked and
    // sets removed, the second is ticked and supplies the new class. If the only ticked class was
    // unticked, removed is true and an empty class is written.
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
    // No row was clicked, so there is nothing to write; the marks are cleared and the sequence
    // moves on.
    if (newClass.isEmpty() && !removed) {
        editor().ClearSavedMarks(lvClass);
        return next();
    }
    start(
        {this},
        [access = access(), user = editor().msUser, newClass] {
            return connectivity::SaveMarketClass(access, user, newClass);
        },
        [this, next](const Outcome<Nothing>& saved) {
            if (!ShowIfNotDone(saved))
                editor().ClearSavedMarks(lvClass);
            next();
        });
}

} // namespace qb
