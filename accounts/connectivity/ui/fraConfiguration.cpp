/*
 * Shows a trader's configuration keys in three lists and saves the ones that were edited. A load
 * puts the Allow Remote flag in the first row, adds the catalogue's keys with their default
 * checks, and then lays the trader's stored values over them. Edits leave a mark on the row, and
 * the saver registered with the editor collects the rows whose mark is above zero. Adding or
 * deleting a key is different: it changes the catalogue at once, without waiting for the save. The
 * first row's position and the marks are shared by loading, editing and saving, so they must stay
 * consistent.
 */
#include "qb/fraConfiguration.h"

#include "qb/CheckLists.h"
#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Marks.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/fraMarkets.h"
#include "qb/frmUserMgmt.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

const QString kAllowRemote = QStringLiteral("Allow Remote");
// Passed as one comma-separated text to ReadConfiguration; these keys fill the Misc list, which
// the saver does not read.
const QString kMiscKeys = QStringLiteral("Level1Count,Level2Count,TradeSymbolsCount");

// The error a list raises for a key it does not hold.
constexpr int32_t kElementNotFound = 35601;

// Returns the list it was given, so that it can be wrapped around named() in one expression.
// Editing in place is switched off, so a value changes through ChangeOtherKey, which checks the
// rights and marks the row.
QTreeWidget* keyValueList(QTreeWidget* list) {
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    list->header()->resizeSection(0, 160);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    return list;
}

} // namespace

// The editor learns of this section's saver here, by name. The saver receives a next step that it
// must call when it has finished, whatever the outcome.
fraConfiguration::fraConfiguration(frmUserMgmt& editor) : EditorSection(editor, 3) {
    lstConfigKeys = named<QTreeWidget>("lstConfigKeys");
    lstConfigKeys->setRootIsDecorated(false);
    lstConfigKeys->setHeaderLabels({QStringLiteral("Key")});
    lstConfigKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cmdConfigKeyDefault = named<QPushButton>("cmdConfigKeyDefault");
    cmdConfigKeyDefault->setText(QStringLiteral("Check All"));
    cmdAllConfigKeysDefault = named<QPushButton>("cmdAllConfigKeysDefault");
    cmdAllConfigKeysDefault->setText(QStringLiteral("Uncheck All"));
    Frame5 = named<QGroupBox>("Frame5");
    Frame5->setTitle(QStringLiteral("Add/Delete a Key"));
    cmdAddConfigKeys = named<QPushButton>("cmdAddConfigKeys", Frame5);
    cmdAddConfigKeys->setText(QStringLiteral("Add Key"));
    cmdDeleteConfigKeys = named<QPushButton>("cmdDeleteConfigKeys", Frame5);
    cmdDeleteConfigKeys->setText(QStringLiteral("Delete Key"));
    lstMiscKeys = keyValueList(named<QTreeWidget>("lstMiscKeys"));
    lstOtherKeys = keyValueList(named<QTreeWidget>("lstOtherKeys"));
    for (QPushButton* b :
         {cmdConfigKeyDefault, cmdAllConfigKeysDefault, cmdAddConfigKeys, cmdDeleteConfigKeys})
        b->setAutoDefault(false);

    auto* keyButtons = new QHBoxLayout(Frame5);
    keyButtons->addWidget(cmdAddConfigKeys);
    keyButtons->addWidget(cmdDeleteConfigKeys);
    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(BoldLabel(QStringLiteral("Configuration Keys"), this));
    left->addWidget(lstConfigKeys, 1);
    auto* checkButtons = new QHBoxLayout;
    checkButtons->addWidget(cmdConfigKeyDefault);
    checkButtons->addWidget(cmdAllConfigKeysDefault);
    left->addLayout(checkButtons);
    left->addWidget(Frame5);
    auto* right = new QVBoxLayout;
    right->addWidget(BoldLabel(QStringLiteral("Misc Keys"), this));
    right->addWidget(lstMiscKeys, 1);
    right->addWidget(BoldLabel(QStringLiteral("Other Keys"), this));
    right->addWidget(lstOtherKeys, 2);
    grid->addLayout(left, 0, 0);
    grid->addLayout(right, 0, 1);

    // Reports a change of check in the key list to OnKeyClicked. Methods that change many rows
    // themselves hold checks_.quiet() meanwhile.
    checks_.watch(lstConfigKeys, this, [this](QTreeWidgetItem* row) { OnKeyClicked(row); });
    connect(cmdConfigKeyDefault, &QPushButton::clicked, this, [this] { SetAllChecks(true); });
    connect(cmdAllConfigKeysDefault, &QPushButton::clicked, this, [this] { SetAllChecks(false); });
    connect(cmdAddConfigKeys, &QPushButton::clicked, this, [this] { AddKey(); });
    connect(cmdDeleteConfigKeys, &QPushButton::clicked, this, [this] { DeleteKey(); });
    // A Qt item view receives its mouse events on the viewport and not on the list itself, so the
    // filter has to be installed there.
    lstOtherKeys->viewport()->installEventFilter(this);

    editor.RegisterSaver(QStringLiteral("fraConfiguration"),
                         [this](const Sequence::Next& next) { SaveConfigurations(next); });
}

void fraConfiguration::RunLoaders() {
    LoadConfigurations(Trim(editor().msUser));
}

// Returning true ends the handling of the double-click, so the list does not act on it as well.
// Other events go to the base class.
bool fraConfiguration::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lstOtherKeys->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        ChangeOtherKey();
        return true;
    }
    return EditorSection::eventFilter(watched, e);
}

// ---------------------------------------------------------------- loading

void fraConfiguration::LoadConfigurations(const QString& traderId) {
    lstConfigKeys->clear();
    // Added before the read is started, so the flag is always row 0. ShowTraderConfigKeys,
    // DeleteKey and SaveConfigurations address it by that position. The mark -1 means loaded and
    // not edited.
    AddKeyRow(kAllowRemote, false, -1);
    // Taken once and handed to both lambdas, so the clearing, the request and the filling of the
    // Misc list agree even if the rights are asked for again later.
    const bool misc = isAllowed(QStringLiteral("lstMiscKeys"));
    if (misc)
        lstMiscKeys->clear();
    lstOtherKeys->clear();
    // Readable and scrollable for everyone; the double-click refuses changes.
    if (!isAllowed(QStringLiteral("lstOtherKeys")))
        lstOtherKeys->setEnabled(true);
    // The loaded trader's keys, never those of the text in the search box.
    startLoad(
        [access = access(), traderId, miscKeys = misc ? kMiscKeys : QString(),
         otherKeys = editor().msOtherKeyList] {
            return connectivity::ReadConfiguration(access, traderId, miscKeys, otherKeys);
        },
        [this, misc](const Outcome<connectivity::ConfigurationRead>& read) {
            using connectivity::ConfigurationPart;
            using connectivity::ConfigurationRead;
            // The catalogue part is listed before the trader part because ShowTraderConfigKeys
            // looks for rows that the catalogue part adds, and raises an error for a key that has
            // none.
            Show(read,
                 {FailedOr(ConfigurationPart::Catalogue,
                           [this](const ConfigurationRead& shown) {
                               for (const connectivity::ConfigKeyDefault& key : shown.catalogue)
                                   AddKeyRow(key.key, key.onByDefault, -1);
                           }),
                  FailedOr(ConfigurationPart::Trader,
                           [this](const ConfigurationRead& shown) {
                               CallShowingError([&] { ShowTraderConfigKeys(shown.trader); });
                           }),
                  FailedOr(ConfigurationPart::Custom, [this, misc](const ConfigurationRead& shown) {
                      if (misc)
                          FillCustomKeys(lstMiscKeys, shown.custom.misc, false);
                      FillCustomKeys(lstOtherKeys, shown.custom.other, true);
                  })});
        });
}

// Marks used by the callers are -1 for a row as loaded and 0 for a key just added to the
// catalogue. Neither is above zero, so the saver passes over both until the row is edited.
QTreeWidgetItem* fraConfiguration::AddKeyRow(const QString& key, bool checked, int mark) {
    // The guard needs a named variable so that it lasts until the method returns and covers the
    // insertion, the check and the mark.
    const auto quiet = checks_.quiet();
    auto* row = new QTreeWidgetItem(lstConfigKeys, {key});
    row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
    ShowCheck(row, checked);
    marks::SetRowTag(row, mark);
    return row;
}

// Lays the stored values over the default checks. Take a key that is on by default: a stored "0"
// or a blank value unchecks it, "1" checks it, and "2" leaves it on, as does having no stored
// value. Text that is not a number raises a type mismatch. An error ends the loop, so keys before
// it keep their new state and later ones keep the default.
void fraConfiguration::ShowTraderConfigKeys(const connectivity::TraderKeys& keys) {
    checks_.set(lstConfigKeys->topLevelItem(0), keys.allowRemote);
    for (const connectivity::ConfigValue& stored : keys.stored) {
        const QString& key = stored.key;
        QTreeWidgetItem* row = nullptr;
        // The comparison is exact, case included, and the first matching row is taken.
        for (int i = 0; i < lstConfigKeys->topLevelItemCount() && !row; ++i)
            if (lstConfigKeys->topLevelItem(i)->text(0) == key)
                row = lstConfigKeys->topLevelItem(i);
        if (!row)
            throw RuntimeError(kElementNotFound, QStringLiteral("Element not found"));
        if (!stored.value || Trim(*stored.value).isEmpty()) {
            checks_.set(row, false);
            continue;
        }
        if (!IsNumeric(*stored.value))
            Raise(vbErrTypeMismatch);
        const double number = Trim(*stored.value).toDouble();
        if (number == 0 || number == 1)
            checks_.set(row, number == 1);
    }
}

// A key without a stored value is shown as "N/A", which ChangeOtherKey recognises; a value stored
// as empty text is shown empty. Marks are set for the Other list alone, since that is the one of
// the two that the saver reads.
void fraConfiguration::FillCustomKeys(QTreeWidget* list,
                                      const QList<connectivity::ConfigValue>& keys,
                                      bool withMarks) {
    for (const connectivity::ConfigValue& stored : keys) {
        auto* row =
            new QTreeWidgetItem(list, {stored.key, stored.value.value_or(QStringLiteral("N/A"))});
        if (withMarks)
            marks::SetRowTag(row, -1);
    }
}

// ---------------------------------------------------------------- edits

void fraConfiguration::OnKeyClicked(QTreeWidgetItem* row) {
    // The check has already changed when this runs. Without the right it is turned back, and the
    // code below then reads the restored state.
    if (isAllowed(QStringLiteral("cmdConfigKeyDefault")))
        editor().MarkRow(row);
    else
        checks_.set(row, !RowChecked(row));
    const QString key = row->text(0);
    auto is = [&key](const char* name) {
        return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // These two keys have a counterpart in the markets section, so its check is set to match.
    // After a refused click this passes on the restored state. If the editor has no such section,
    // nothing is passed on.
    if (is("UserRightsInet") || is("UserRightsArca")) {
        if (auto* markets = editor().sectionOf<fraMarkets>())
            markets->SetMarketCheck(is("UserRightsInet") ? QStringLiteral("ISLD")
                                                         : QStringLiteral("ARCA"),
                                    RowChecked(row));
    } else if (is("UserRightsShortSaleManagement") &&
               isAllowed(QStringLiteral("cmdConfigKeyDefault"))) {
        // Turns the click back for a user who does have the right, so a single click cannot change
        // this key. For a user without it, the first step has already turned the check back, and a
        // second turn would let the change through.
        checks_.set(row, !RowChecked(row));
    }
}

// Marks every row as edited, whether or not its check changed. With Allow Remote and three keys in
// the list, the next save sends the flag and all three switches.
void fraConfiguration::SetAllChecks(bool checked) {
    const auto quiet = checks_.quiet();
    for (int i = 0; i < lstConfigKeys->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lstConfigKeys->topLevelItem(i);
        checks_.set(row, checked);
        marks::SetRowTag(row, 1);
    }
    editor().MarkEdited(lstConfigKeys);
}

// Sets a key's check from code outside this section. The work waits for the section to be loaded,
// because until then the key has no row. The key is captured by value, so it does not depend on
// the caller's text staying alive. A key that is not in the list changes nothing and leaves the
// section unmarked.
void fraConfiguration::MirrorKey(const QString& key, bool checked) {
    editor().EnsureSectionLoaded(frameId(), [this, key, checked] {
        const auto quiet = checks_.quiet();
        for (int i = 0; i < lstConfigKeys->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lstConfigKeys->topLevelItem(i);
            if (row->text(0) != key)
                continue;
            checks_.set(row, checked);
            marks::SetRowTag(row, 1);
            // The section itself is tagged along with the row, since no click in this section has
            // announced the change.
            marks::SetTag(this, QStringLiteral("1"));
            return;
        }
    });
}

void fraConfiguration::ChangeOtherKey() {
    if (!isAllowed(QStringLiteral("lstOtherKeys"))) {
        MsgBox(QStringLiteral("You're not allowed to make changes!"), vbOKOnly,
               QStringLiteral("Information"));
        return;
    }
    QTreeWidgetItem* row = lstOtherKeys->currentItem();
    // In Qt the current row and the selected row are separate, so a row can be current without
    // being selected. DeleteKey makes the same test.
    if (!row || !row->isSelected())
        return;
    const QString value = row->text(1);
    // "N/A" stands for no value and is not offered as text to edit. An empty answer to it
    // therefore changes nothing.
    const bool none = value == QLatin1String("N/A");
    const QString answer = InputBox(QStringLiteral("Enter the value for ") + row->text(0),
                                    QStringLiteral("Change Key"), none ? QString() : value);
    if (answer.isEmpty() && none)
        return;
    if (!isAllowed(QStringLiteral("cmdUpdate"))) {
        MsgBox(QStringLiteral("You're not allowed to commit changes!"), vbOKOnly);
        return;
    }
    row->setText(1, answer);
    // The saver reads the second column of marked rows, so the new text would not be saved without
    // the mark.
    editor().MarkRow(row);
}

// ---------------------------------------------------------------- the catalogue

void fraConfiguration::AddKey() {
    const QString title = QStringLiteral("Add Configuration Key");
    const QString key = InputBox(QStringLiteral("Enter the name of configuration key"), title);
    if (Trim(key).isEmpty())
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to add '") + key + QStringLiteral("'?"),
               vbYesNo, title) != vbYes)
        return;
    start(
        {Frame5}, [access = access(), key] { return connectivity::AddCatalogueKey(access, key); },
        [this, key](const Outcome<Nothing>& added) {
            if (ShowIfNotDone(added))
                return;
            // The row appears once the catalogue has accepted the key. Its mark of 0 keeps the
            // saver from writing a value for the trader until someone checks it.
            AddKeyRow(key, false, 0);
            MsgBox(QStringLiteral("'") + key + QStringLiteral("' was successfully added"),
                   vbOKOnly);
        });
}

void fraConfiguration::DeleteKey() {
    QTreeWidgetItem* row = lstConfigKeys->currentItem();
    if (!row || !row->isSelected())
        return;
    // The saver relies on the flag's row staying the first.
    if (lstConfigKeys->indexOfTopLevelItem(row) == 0) {
        MsgBox(QStringLiteral("Allow Remote is not a configuration key"), vbOKOnly);
        return;
    }
    const QString key = row->text(0);
    if (MsgBox(QStringLiteral("Are you sure you want to delete '") + key + QStringLiteral("'?"),
               vbYesNo) != vbYes)
        return;
    // The row is captured as a persistent index and not as a pointer. If the list is cleared
    // before the answer arrives, the index becomes invalid and the removal is skipped, whereas a
    // pointer would refer to a deleted item. The key's text is copied for the message, which is
    // shown after the row is gone.
    start(
        {Frame5, lstConfigKeys},
        [access = access(), key] { return connectivity::DeleteCatalogueKey(access, key); },
        [this, key, row = QPersistentModelIndex(lstConfigKeys->indexFromItem(row))](
            const Outcome<Nothing>& deleted) {
            if (ShowIfNotDone(deleted))
                return;
            if (row.isValid())
                delete lstConfigKeys->itemFromIndex(row);
            MsgBox(QStringLiteral("'") + key + QStringLiteral("' was successfully deleted"),
                   vbOKOnly);
        });
}

// ---------------------------------------------------------------- saving

void fraConfiguration::SaveConfigurations(const Sequence::Next& next) {
    // Everything to be saved is gathered from the lists before the call starts, so the database
    // work uses its own copy and does not touch the controls.
    connectivity::ConfigurationSave save;
    save.trader = editor().msUser;
    QTreeWidgetItem* remote = lstConfigKeys->topLevelItem(0);
    // The flag is filled in when its row was edited; otherwise it is left as the structure creates
    // it.
    if (remote && marks::RowTag(remote) > 0)
        save.allowRemote = RowChecked(remote);
    // Starts at 1 because row 0 is the Allow Remote flag, which is not a catalogue key.
    for (int i = 1; i < lstConfigKeys->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstConfigKeys->topLevelItem(i);
        if (marks::RowTag(row) <= 0)
            continue;
        save.switches.append({row->text(0), RowChecked(row)});
    }
    for (int i = 0; i < lstOtherKeys->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lstOtherKeys->topLevelItem(i);
        if (marks::RowTag(row) <= 0)
            continue;
        save.values.append({row->text(0), row->text(1)});
    }
    start(
        {this}, [access = access(), save] { return connectivity::SaveConfiguration(access, save); },
        [this, next](const Outcome<Nothing>& saved) {
            if (!ShowIfNotDone(saved))
                editor().ClearSavedMarks(this);
            // Called after a failure too, or the editor's save sequence would stop here. The marks
            // are cleared on success alone, so after a failure the edited rows are still collected
            // by the next save.
            next();
        });
}

} // namespace qb
