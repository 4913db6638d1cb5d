/*
 * Lists a trader's server settings and lets the user add, edit or copy them from another trader
 * before saving. Stored settings arrive as single values under keys joined by underscores, and
 * ShowServerSettings folds those of one server into one row. For the main list dictServerRows maps
 * each server key to its row, so it has to change together with the list. Editing works on the row
 * picked beforehand in selectedServerItem. Adding, editing and copying all end in MarkServerRow,
 * and a save sends just the rows tagged as changed. Executor rows need a right of their own, which
 * is checked before each of these edits.
 */
#include "qb/fraServers.h"

#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/Marks.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/diaServers.h"
#include "qb/frmUserMgmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace qb {

namespace {

// Holds the server's key as stored, since the name column shows a translated name. Rows of the two
// lists are matched by this key.
constexpr int kServerKeyRole = Qt::UserRole + 1;
// The order has to agree with the header labels and widths set in serverList.
enum ServerColumn { kName = 0, kIp = 1, kPort = 2, kSsl = 3 };

// Both lists go through here, so their columns stay alike and values can be copied column by
// column.
QTreeWidget* serverList(QTreeWidget* list) {
    list->setRootIsDecorated(false);
    list->setHeaderLabels({QStringLiteral("Server Name"), QStringLiteral("IP Address"),
                           QStringLiteral("Port"), QStringLiteral("SSL?")});
    // Divided by 15 below in whole numbers: 2000, 1600, 700 and 600 give 133, 106, 46 and 40
    // pixels.
    const int widths[] = {2000, 1600, 700, 600};
    for (int column = 0; column < 4; ++column)
        list->header()->resizeSection(column, widths[column] / 15);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAllColumnsShowFocus(true);
    return list;
}

// Uses the same Yes and No as the loaded rows. A partly checked box gives an empty text, as for a
// server with no SSL value.
QString SslText(Qt::CheckState state) {
    switch (state) {
    case Qt::Unchecked:
        return QStringLiteral("No");
    case Qt::Checked:
        return QStringLiteral("Yes");
    default:
        return QString();
    }
}

ServerRow RowValues(const QTreeWidgetItem* row) {
    return {fraServers::RowKey(row), row->text(kName), row->text(kIp), row->text(kPort),
            row->text(kSsl)};
}

} // namespace

fraServers::fraServers(frmUserMgmt& editor) : EditorSection(editor, 4) {
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    setFont(tahoma);
    Label28 = named<QLabel>("Label28");
    Label28->setText(QStringLiteral("Quellborne Servers"));
    Label28->setAlignment(Qt::AlignCenter);
    lvServerSettings = serverList(named<QTreeWidget>("lvServerSettings"));
    cmdAddServer = named<QPushButton>("cmdAddServer");
    cmdAddServer->setText(QStringLiteral("Add Server"));
    // In a dialog an auto-default button would answer Enter, the key that loads the other trader's
    // servers from the id box.
    cmdAddServer->setAutoDefault(false);
    lblSaveChanges = named<QLabel>("lblSaveChanges");
    lblSaveChanges->setText(QStringLiteral("Press \"Update\" to save all the changes"));
    QFont bold = lblSaveChanges->font();
    bold.setBold(true);
    lblSaveChanges->setFont(bold);
    // Stays hidden until MarkServerRow has a change to announce.
    lblSaveChanges->hide();
    Label71 = named<QLabel>("Label71");
    Label71->setText(QStringLiteral("Trader Id"));
    txtTargetQBId = named<QLineEdit>("txtTargetQBId");
    QFont sans(QStringLiteral("MS Sans Serif"));
    sans.setPointSizeF(8.25);
    sans.setBold(true);
    txtTargetQBId->setFont(sans);
    TypeInCapitals(txtTargetQBId);
    cmdCopyServer = named<QPushButton>("cmdCopyServer");
    cmdCopyServer->setText(QStringLiteral("Copy Selected Server(s)"));
    cmdCopyServer->setAutoDefault(false);
    cmdCopyServer->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    lvFriendServers = serverList(named<QTreeWidget>("lvFriendServers"));
    // Several servers can be copied in one go; the main list keeps Qt's single selection.
    lvFriendServers->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Executor = named<QLabel>("Executor");
    Executor->setText(QStringLiteral("Executor"));
    Executor->hide();

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(Label28);
    rows->addWidget(lvServerSettings, 1);
    auto* add = new QHBoxLayout;
    add->addWidget(cmdAddServer);
    add->addWidget(lblSaveChanges, 1);
    rows->addLayout(add);
    auto* other = new QHBoxLayout;
    other->addWidget(Label71);
    other->addWidget(txtTargetQBId);
    other->addWidget(cmdCopyServer);
    other->addStretch();
    rows->addLayout(other);
    rows->addWidget(lvFriendServers, 1);

    connect(cmdAddServer, &QPushButton::clicked, this, [this] { AddServerClick(); });
    connect(cmdCopyServer, &QPushButton::clicked, this, [this] { CopyServerClick(); });
    connect(lvFriendServers, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* row) { FriendServerClick(row); });
    // Qt delivers the mouse events to the viewport and the keys to the list itself, so both need
    // the filter.
    lvServerSettings->viewport()->installEventFilter(this);
    lvServerSettings->installEventFilter(this);
    txtTargetQBId->installEventFilter(this);

    editor.RegisterSaver(QStringLiteral("fraServers"), [this](const Sequence::Next& next) {
        SaveQuellborneConfigurations(next);
    });
}

void fraServers::RunLoaders() {
    LoadQuellborneConfig();
}

QString fraServers::RowKey(const QTreeWidgetItem* row) {
    return row->data(kName, kServerKeyRole).toString();
}

// Takes the shown name, not the key. Executor and Order|SSL share one right; other servers are not
// restricted here.
bool fraServers::IsGuarded(const QString& serverName) const {
    const bool guarded =
        serverName == QLatin1String("Executor") || serverName == QLatin1String("Order|SSL");
    return guarded && !isAllowed(QStringLiteral("Executor"));
}

// ---------------------------------------------------------------- loading

void fraServers::LoadQuellborneConfig() {
    lblSaveChanges->hide();
    // The pick points into the rows that this load is about to replace, so it is dropped first.
    selectedServerItem = nullptr;
    if (lvFriendServers->topLevelItemCount() == 0)
        cmdCopyServer->setEnabled(false);
    if (!isAllowed(QStringLiteral("lvServerSettings"))) {
        lvServerSettings->clear();
        // The dictionary holds pointers to the rows just deleted and must not outlive them.
        dictServerRows.RemoveAll();
        // No read is started on this path, so the end of the load has to be reported here.
        return editor().SectionLoadEnded(this); // nothing to read
    }
    startLoad([access = access(),
               trader = editor().msUser] { return connectivity::ReadServerConfig(access, trader); },
              [this](const Outcome<QList<connectivity::ServerConfigValue>>& read) {
                  if (ShowIfNotDone(read))
                      return;
                  // ShowServerSettings raises an error on a malformed key, and this call keeps it
                  // from leaving the callback.
                  CallShowingError(
                      [&] { ShowServerSettings(read.value(), lvServerSettings, dictServerRows); });
              });
}

// Looks at the second and third parts of a key. A_SSL_IP_Order gives SSL, while A_IP_Order has
// Order in third place and gives an empty text.
QString fraServers::GetSslKeyPart(const QStringList& parts) {
    if (parts.size() < 3)
        return QString();
    if (parts[1].compare(QLatin1String("SSL"), Qt::CaseInsensitive) == 0 &&
        parts[2].compare(QLatin1String("IP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("SSL");
    return QString();
}

bool fraServers::ListContainsKey(const QTreeWidget* list, const QString& key) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (RowKey(list->topLevelItem(i)) == key)
            return true;
    return false;
}

// The new row is unmarked; a caller that adds it as an edit has to call MarkServerRow afterwards.
QTreeWidgetItem* fraServers::AddRow(QTreeWidget* list, const QString& key, const QString& name) {
    auto* row = new QTreeWidgetItem(list, {name, QString(), QString(), QString()});
    row->setData(kName, kServerKeyRole, key);
    marks::SetRowTag(row, 0);
    return row;
}

// Leaves the name and the key alone, so the row keeps its identity whatever values are passed in.
void fraServers::SetRowValues(QTreeWidgetItem* row, const ServerRow& values) {
    row->setText(kIp, values.ip);
    row->setText(kPort, values.port);
    row->setText(kSsl, values.ssl);
}

// The last part of a key names the server and the part before it the field. A_IP_Quote and
// A_PORT_Quote therefore fill two cells of the single row for Quote. The caller supplies the index
// that belongs to the list.
void fraServers::ShowServerSettings(const QList<connectivity::ServerConfigValue>& settings,
                                    QTreeWidget* list, Dictionary<QTreeWidgetItem*>& index) {
    list->clear();
    // Clearing the list deleted the picked row. Filling the other trader's list leaves the pick
    // alone, since it points into the main list.
    if (list == lvServerSettings)
        selectedServerItem = nullptr;
    list->setEnabled(true);
    Label71->setEnabled(isAllowed(QStringLiteral("Label71")));
    txtTargetQBId->setEnabled(isAllowed(QStringLiteral("txtTargetQBId")));
    cmdAddServer->setEnabled(isAllowed(QStringLiteral("cmdAddServer")));

    // Has to be emptied before the loop, or Exists would find servers whose rows are already
    // deleted.
    index.RemoveAll();
    for (const connectivity::ServerConfigValue& stored : settings) {
        const QStringList parts = Split(stored.key, QStringLiteral("_"));
        // The loop stops here, and the rows added for earlier settings stay in the list.
        if (parts.size() < 2)
            Raise(vbErrSubscript); // a key without "_"
        const QString server = parts.last();
        const QString field = Trim(parts[parts.size() - 2]).toUpper();
        // These settings get no row, so they cannot be edited, copied or saved from this section.
        if (server == QLatin1String("VPNQuote"))
            continue;
        // The first setting of a server creates its row and later ones find it, so their order
        // does not matter.
        QTreeWidgetItem* row = index.Exists(server) ? index.Item(server) : nullptr;
        if (!row) {
            row = AddRow(list, server, TranslateServerType(server));
            index.Add(server, row);
        }
        const QString& value = stored.value;
        if (field == QLatin1String("IP")) {
            // A_SSL_IP_Order also has IP as its field. Without this test its value could overwrite
            // the plain address of Order, which has the same row.
            if (GetSslKeyPart(parts).isEmpty())
                row->setText(kIp, value);
        } else if (field == QLatin1String("PORT")) {
            row->setText(kPort, value);
        } else if (field == QLatin1String("SSL")) {
            // Any other stored value leaves the cell empty.
            if (value == QLatin1String("0"))
                row->setText(kSsl, QStringLiteral("No"));
            else if (value == QLatin1String("1"))
                row->setText(kSsl, QStringLiteral("Yes"));
        }
    }
}

// ---------------------------------------------------------------- edits

void fraServers::MarkServerRow(QTreeWidgetItem* row) {
    editor().MarkRow(row);
    // One right governs both the button and the hint, so nobody is told to press a button he may
    // not use.
    const bool update = isAllowed(QStringLiteral("cmdUpdate"));
    editor().cmdUpdate->setEnabled(update);
    lblSaveChanges->setEnabled(update);
    lblSaveChanges->setVisible(update);
}

void fraServers::AddServerClick() {
    diaServers dialog(session());
    dialog.availableServers = dictServerRows.Keys();
    dialog.renderForm();
    forms::ShowModal(dialog, &editor());
    // Nothing left in availableServers after the dialog means that no server was chosen.
    if (!dialog.availableServers)
        return;
    const QString chosen = dialog.cboServerName->currentText();
    // Tested before the row is created, so a refusal leaves the list and the dictionary unchanged.
    if (IsGuarded(chosen)) {
        MsgBox(QStringLiteral("You do not have permission to modify Executor settings for this "
                              "user"),
               vbOKOnly);
        return;
    }
    // The translation is used in both directions: here from the shown name to the key, when
    // loading from the key to the name.
    const QString key = TranslateServerType(chosen);
    QTreeWidgetItem* row = AddRow(lvServerSettings, key, chosen);
    SetRowValues(row, {key, chosen, dialog.txtIPAddr->text(), dialog.txtPort->text(),
                       SslText(dialog.chkSSL->checkState())});
    // Keeps the new server among the keys that the next dialog receives.
    dictServerRows.Add(key, row);
    MarkServerRow(row);
}

// Without the copy right an earlier pick is dropped, whereas another button or a held modifier key
// just leaves it as it is.
void fraServers::PickServer(const QMouseEvent* release) {
    if (!isAllowed(QStringLiteral("cmdCopyServer"))) {
        selectedServerItem = nullptr;
        return;
    }
    if (release->button() != Qt::LeftButton ||
        (release->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return;
    // Outside the rows itemAt returns null, which clears the pick.
    PickServerRow(lvServerSettings->itemAt(release->position().toPoint()));
}

// Mouse and keyboard both pick through here, so the right and the Executor guard apply to each. A
// row that may not be picked clears the pick, and EditServer then does nothing.
void fraServers::PickServerRow(QTreeWidgetItem* row) {
    const bool pickable =
        row && isAllowed(QStringLiteral("cmdCopyServer")) && !IsGuarded(row->text(kName));
    selectedServerItem = pickable ? row : nullptr;
}

void fraServers::EditServer() {
    if (!selectedServerItem)
        return;
    QTreeWidgetItem* row = selectedServerItem;
    diaServers dialog(session());
    dialog.serverItem = RowValues(row);
    dialog.renderForm();
    forms::ShowModal(dialog, &editor());
    // The dialog started with a copy of the row's values; an empty one afterwards means that the
    // edit was given up, and the row stays unmarked.
    if (!dialog.serverItem)
        return;
    // The name and key come from the row itself, because the dialog supplies just the address,
    // port and SSL setting.
    SetRowValues(row, {RowKey(row), row->text(kName), dialog.txtIPAddr->text(),
                       dialog.txtPort->text(), SslText(dialog.chkSSL->checkState())});
    MarkServerRow(row);
}

bool fraServers::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lvServerSettings->viewport()) {
        // Qt sends the release of the first click before the double click, so PickServer has
        // already chosen the row that EditServer opens.
        if (e->type() == QEvent::MouseButtonRelease)
            PickServer(static_cast<QMouseEvent*>(e));
        else if (e->type() == QEvent::MouseButtonDblClick)
            EditServer();
    } else if (watched == lvServerSettings && e->type() == QEvent::KeyPress) {
        // Enter on a row opens what a double click on it opens.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && lvServerSettings->currentItem()) {
            // The keyboard can move to a row without any click, so the current row has to be
            // picked first.
            PickServerRow(lvServerSettings->currentItem());
            EditServer();
            // Ends the event here, so the list does not handle Enter a second time.
            return true;
        }
    } else if (watched == txtTargetQBId && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // The filter runs before the box handles the key, so the id is read without the space just
        // typed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->text() == QLatin1String(" "))
            LoadFriendServers(); // the key still reaches the box
    }
    return EditorSection::eventFilter(watched, e);
}

// ---------------------------------------------------------------- another trader

void fraServers::LoadFriendServers() {
    // Taken now and captured by value, because the callback may run later, when the box could hold
    // something else.
    const QString id = Trim(txtTargetQBId->text());
    work().afterTraderList(session(), {txtTargetQBId}, [this, id] {
        // An unknown id also removes the servers of the trader looked up before, so they cannot be
        // copied by mistake.
        if (!IsAllowedTrader(session(), id)) {
            MsgBox(QStringLiteral("Unabled to find specified trader id"), vbOKOnly);
            lvFriendServers->clear();
            cmdCopyServer->setEnabled(false);
            return;
        }
        if (!isAllowed(QStringLiteral("lvFriendServers")))
            return;
        work().startNamed(
            QStringLiteral("other trader's servers"), {lvFriendServers, cmdCopyServer},
            [access = access(), id] { return connectivity::ReadServerConfig(access, id); },
            [this](const Outcome<QList<connectivity::ServerConfigValue>>& read) {
                // The other trader's list is only a source: a failure shows nothing.
                if (!read.isDone())
                    return;
                // ShowServerSettings needs an index to join the values of a server, but nothing
                // looks up these rows afterwards. Passing dictServerRows would replace the main
                // list's entries.
                Dictionary<QTreeWidgetItem*> throwaway;
                try {
                    ShowServerSettings(read.value(), lvFriendServers, throwaway);
                } catch (const std::exception&) {
                    // The rows read so far stay.
                }
            });
    });
}

// The button follows the row clicked last. A selection of several rows can still contain a guarded
// one, which CopyServerClick skips.
void fraServers::FriendServerClick(QTreeWidgetItem* row) {
    if (row && IsGuarded(row->text(kName)))
        cmdCopyServer->setEnabled(false);
    else
        cmdCopyServer->setEnabled(isAllowed(QStringLiteral("cmdCopyServer")));
}

void fraServers::CopyServerClick() {
    if (lvFriendServers->selectedItems().isEmpty())
        return;
    if (MsgBox(QStringLiteral("Are you sure you want to copy selected server values?"), vbYesNo) !=
        vbYes)
        return;
    for (int i = 0; i < lvFriendServers->topLevelItemCount(); ++i) {
        QTreeWidgetItem* source = lvFriendServers->topLevelItem(i);
        if (!source->isSelected() || IsGuarded(source->text(kName)))
            continue;
        // Each copied row is deselected, so what remains selected afterwards are the guarded rows
        // that were left out.
        source->setSelected(false);
        const QString key = RowKey(source);
        QTreeWidgetItem* target = nullptr;
        // A server that the trader already has is overwritten in place. A missing one gets a new
        // row, which must also enter the dictionary.
        if (ListContainsKey(lvServerSettings, key)) {
            for (int j = 0; j < lvServerSettings->topLevelItemCount() && !target; ++j)
                if (RowKey(lvServerSettings->topLevelItem(j)) == key)
                    target = lvServerSettings->topLevelItem(j);
        } else {
            target = AddRow(lvServerSettings, key, source->text(kName));
            dictServerRows.Add(key, target);
        }
        // Only the address, port and SSL text are copied, since SetRowValues ignores the name and
        // key.
        SetRowValues(target, RowValues(source));
        MarkServerRow(target);
    }
}

// ---------------------------------------------------------------- saving

void fraServers::SaveQuellborneConfigurations(const Sequence::Next& next) {
    const QString user = editor().msUser;
    QList<connectivity::ServerSetting> settings;
    // Filled in step with settings, so position i means the same server in both. A persistent
    // index becomes invalid when its row is removed during the save, and itemFromIndex then
    // returns null.
    QList<QPersistentModelIndex> rows;
    for (int i = 0; i < lvServerSettings->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = lvServerSettings->topLevelItem(i);
        // Untouched rows are not sent; with no tagged row the save runs with an empty list.
        if (marks::RowTag(row) != 1)
            continue;
        settings.append(
            {RowKey(row), row->text(kName), row->text(kIp), row->text(kPort), row->text(kSsl)});
        rows.append(QPersistentModelIndex(lvServerSettings->indexFromItem(row)));
    }
    start(
        {this},
        [access = access(), user, settings] {
            return connectivity::SaveServerSettings(access, user, settings);
        },
        [this, next, rows](const Outcome<connectivity::ServerSave>& saved) {
            // The settings written before a failure lose their marks.
            const int written = saved.isDone() ? saved.value().saved : 0;
            // Relies on the settings being written in the order sent. If two of three were
            // written, the first two rows go back to tag 0 and the third keeps its mark for the
            // next save.
            for (int i = 0; i < written; ++i)
                if (QTreeWidgetItem* row = lvServerSettings->itemFromIndex(rows[i]))
                    marks::SetRowTag(row, 0);
            const auto showFailure = [](const DbFailure& failure) {
                MsgBox(failure.description, vbOKOnly,
                       QStringLiteral("SaveQuellborneConfigurations"));
            };
            // Nothing is known to be written, so all marks and the hint stay; the sequence still
            // moves on.
            if (ShowIfNotDone(saved, showFailure))
                return next();
            // The save can be done and yet hold failed parts. Then the first failure is shown, and
            // the section keeps its mark because some rows are still unsaved.
            if (!saved.failedParts().empty()) {
                showFailure(saved.failedParts().first());
                return next();
            }
            // Reached only when the save reports no failure, so the hint and the remaining marks
            // can go.
            lblSaveChanges->hide();
            editor().ClearSavedMarks(this);
            next();
        });
}

} // namespace qb
