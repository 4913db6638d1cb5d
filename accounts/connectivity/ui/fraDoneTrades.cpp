/*
 * Lists a trader's Done Trade records and lets the user add, edit, delete or copy them. The
 * buttons for adding and editing open dlgPrimeBrokerEntries and go on when its Result is 1. All
 * three changes pass through MaintainDoneTradeRecord, which writes at once and runs the caller's
 * follow-up after a success: add and edit reload the list, while delete removes its row. Each row
 * carries the full record it shows, so edit and delete need no further read. The column order is
 * shared by the headers, the record's field list, the acronym lookup and the copied text.
 */
#include "qb/fraDoneTrades.h"

#include "qb/ConnectivityOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/Session.h"
#include "qb/ShowOutcome.h"
#include "qb/VbRuntime.h"
#include "qb/dlgPrimeBrokerEntries.h"
#include "qb/frmBrokerMapping.h"
#include "qb/frmUserMgmt.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {

const QString kTab = QStringLiteral("\t");

// A row of the list with the record it shows.
class DoneTradeItem : public QTreeWidgetItem {
public:
    explicit DoneTradeItem(QTreeWidget* list, const DoneTradeRecord& shown)
        : QTreeWidgetItem(list), record(shown) {}
    DoneTradeRecord record;
};

// The record's fields shown as the list's columns, in column order.
QList<DoneTradeRecord::TextField> ColumnFields() {
    return DoneTradeRecord::TextFields().mid(1); // all but TraderId
}

// Returns the button it was given, so that it can be wrapped around named(). Switching off
// autoDefault keeps a focused button from becoming the one that Enter presses in the surrounding
// dialog.
QPushButton* colouredButton(QPushButton* button, const char* text, int red, int green, int blue) {
    button->setText(QString::fromLatin1(text));
    button->setAutoDefault(false);
    button->setStyleSheet(
        QStringLiteral("background-color: rgb(%1, %2, %3);").arg(red).arg(green).arg(blue));
    return button;
}

void ListIsEmpty() {
    MsgBox(QStringLiteral("List is empty!"), vbOKOnly + vbCritical,
           QStringLiteral("Validation Error"));
}

} // namespace

fraDoneTrades::fraDoneTrades(frmUserMgmt& editor) : EditorSection(editor, 12) {
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(9);
    setFont(tahoma);
    lvDoneTrades = named<QTreeWidget>("lvDoneTrades");
    lvDoneTrades->setRootIsDecorated(false);
    lvDoneTrades->setHeaderLabels(
        {QStringLiteral("Exec. Broker"), QStringLiteral("Clr Firm"), QStringLiteral("Acronym"),
         QStringLiteral("DTC #"), QStringLiteral("Clr Acronym"), QStringLiteral("Broker Acct"),
         QStringLiteral("Tax Id"), QStringLiteral("Broker Contract"),
         QStringLiteral("Broker Phone"), QStringLiteral("Broker Fax"),
         QStringLiteral("Broker Email"), QStringLiteral("BOClearing Contact"),
         QStringLiteral("Contact Phone"), QStringLiteral("Contact Fax"),
         QStringLiteral("Contact Email"), QStringLiteral("Form 150"),
         QStringLiteral("Form 1 to Sch. A"), QStringLiteral("Active")});
    lvDoneTrades->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With one row at most selected, SelectedRowOrRefuse can simply take the first of the
    // selection.
    lvDoneTrades->setSelectionMode(QAbstractItemView::SingleSelection);
    lvDoneTrades->setAllColumnsShowFocus(true);
    // Rows stay in the order in which the read returned them, and CopyAllClick copies them in that
    // order.
    lvDoneTrades->setSortingEnabled(false);

    cmdDoneTradeCopy =
        colouredButton(named<QPushButton>("cmdDoneTradeCopy"), "Copy All", 192, 255, 255);
    cmdMappingTable =
        colouredButton(named<QPushButton>("cmdMappingTable"), "Mapping Table", 192, 192, 255);
    QFont small = tahoma;
    small.setPointSizeF(7.5);
    cmdMappingTable->setFont(small);
    // Its window keeps no mapping: no administrator is led to it.
    cmdMappingTable->hide();
    cmdDoneTradeAdd = colouredButton(named<QPushButton>("cmdDoneTradeAdd"), "Add", 192, 255, 192);
    cmdDoneTradeEdit =
        colouredButton(named<QPushButton>("cmdDoneTradeEdit"), "Edit", 255, 255, 192);
    cmdDoneTradeDelete =
        colouredButton(named<QPushButton>("cmdDoneTradeDelete"), "Delete", 255, 224, 192);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {cmdDoneTradeCopy, cmdMappingTable, cmdDoneTradeAdd, cmdDoneTradeEdit, cmdDoneTradeDelete})
        buttons->addWidget(b);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lvDoneTrades, 1);
    rows->addLayout(buttons);

    connect(cmdDoneTradeAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(cmdDoneTradeEdit, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(cmdDoneTradeDelete, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(cmdDoneTradeCopy, &QPushButton::clicked, this, [this] { CopyAllClick(); });
    connect(cmdMappingTable, &QPushButton::clicked, this, [this] { MappingTableClick(); });

    // The editor's save sequence passes straight through this section. Add, edit and delete have
    // already written their changes, so next() can be called without waiting for anything.
    editor.RegisterSaver(QStringLiteral("fraDoneTrades"), [this](const Sequence::Next& next) {
        SaveDoneTrades();
        next();
    });
}

// The rights are applied at each visit and not just once when the section is built.
void fraDoneTrades::OnVisit() {
    ApplyDoneTradePermissions();
}

void fraDoneTrades::RunLoaders() {
    LoadDoneTradeRecord(editor().msUser);
}

// The cast is not checked at run time. It holds because AddRow is what puts rows into this list
// and it creates DoneTradeItem objects; a plain QTreeWidgetItem added here would break it.
DoneTradeRecord& fraDoneTrades::RecordOf(QTreeWidgetItem* row) {
    return static_cast<DoneTradeItem*>(row)->record;
}

// Viewing and copying stay open to users who may not change anything; the three changing buttons
// each depend on their own right.
void fraDoneTrades::ApplyDoneTradePermissions() {
    lvDoneTrades->setEnabled(true);
    cmdDoneTradeCopy->setEnabled(true);
    // The rights' own spelling, with a capital C, not the buttons' names.
    cmdDoneTradeEdit->setEnabled(isAllowed(QStringLiteral("CmdDoneTradeEdit")));
    cmdDoneTradeAdd->setEnabled(isAllowed(QStringLiteral("CmdDoneTradeAdd")));
    cmdDoneTradeDelete->setEnabled(isAllowed(QStringLiteral("CmdDoneTradeDelete")));
}

void fraDoneTrades::SaveDoneTrades() {}

// ---------------------------------------------------------------- loading and writing

void fraDoneTrades::AddRow(const DoneTradeRecord& record) {
    auto* row = new DoneTradeItem(lvDoneTrades, record);
    const QList<DoneTradeRecord::TextField> fields = ColumnFields();
    for (int column = 0; column < fields.size(); ++column)
        row->setText(column, record.*fields[column].member);
}

// The list is emptied before the read starts, so rows of a previous trader do not stay visible
// meanwhile, and a failed read leaves it empty. Clearing also deletes the records held by the
// rows, so no reference from RecordOf may be used afterwards.
void fraDoneTrades::LoadDoneTradeRecord(const QString& traderId) {
    lvDoneTrades->clear();
    startLoad(
        [access = access(), trader = Trim(traderId)] {
            return connectivity::ReadDoneTradeRecords(access, trader);
        },
        [this](const Outcome<QList<DoneTradeRecord>>& records) {
            if (ShowIfNotDone(records))
                return;
            for (const DoneTradeRecord& record : records.value())
                AddRow(record);
        });
}

// The action is "A" to add, "U" to update or "D" to delete. The record is captured by value
// because DeleteClick passes a reference into a row, which may be gone before the work ends. After
// a failure the follow-up is not run, so the list and its records stay as they were.
void fraDoneTrades::MaintainDoneTradeRecord(const DoneTradeRecord& record, const QString& action,
                                            std::function<void()> written) {
    start(
        {lvDoneTrades, cmdDoneTradeAdd, cmdDoneTradeEdit, cmdDoneTradeDelete},
        [access = access(), record, action] {
            return connectivity::WriteDoneTradeRecord(access, record, action);
        },
        [written = std::move(written)](const Outcome<Nothing>& done) {
            if (ShowIfNotDone(done))
                return;
            written();
        });
}

// ---------------------------------------------------------------- buttons

QString fraDoneTrades::AcronymList(const QTreeWidgetItem* except) const {
    QString list;
    for (int i = 0; i < lvDoneTrades->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvDoneTrades->topLevelItem(i);
        if (row != except)
            list += row->text(2) + kCrLf; // the column "Acronym"
    }
    return list;
}

// Shows the reason itself and returns null, so callers just return. An empty list and a missing
// selection get different messages.
QTreeWidgetItem* fraDoneTrades::SelectedRowOrRefuse() {
    if (lvDoneTrades->topLevelItemCount() == 0) {
        ListIsEmpty();
        return nullptr;
    }
    const QList<QTreeWidgetItem*> chosen = lvDoneTrades->selectedItems();
    if (chosen.isEmpty()) {
        MsgBox(QStringLiteral("Invalid Selection!"), vbOKOnly);
        return nullptr;
    }
    return chosen.first();
}

void fraDoneTrades::AddClick() {
    const QString acronyms = AcronymList(nullptr);
    DoneTradeRecord record;
    // The trader id has no box in the dialog, so it must be set here for the new record to belong
    // to the loaded trader.
    record.TraderId = Trim(editor().msUser);
    {
        dlgPrimeBrokerEntries dialog;
        dialog.Initialize(QStringLiteral("A"), record, acronyms);
        forms::ShowModal(dialog, &editor());
        // The dialog is also accepted when the user answers No to its question, so Result has to
        // be tested.
        if (dialog.Result == 1) {
            record.CopyFrom(dialog.aRecord);
            record.ValidateFields();
            // The follow-up holds its own copy of the record and does not refer to the dialog,
            // which ends with this block.
            MaintainDoneTradeRecord(record, QStringLiteral("A"), [this, record] {
                LoadDoneTradeRecord(record.TraderId);
                MsgBox(QStringLiteral("Done Trade Record is added successfully!"),
                       vbOKOnly + vbInformation);
            });
        }
    }
    lvDoneTrades->clearSelection();
    lvDoneTrades->setFocus();
}

void fraDoneTrades::EditClick() {
    QTreeWidgetItem* row = SelectedRowOrRefuse();
    if (!row)
        return;
    // Collected before the dialog opens, since the dialog tests for duplicates by itself and has
    // no access to the list.
    const QString acronyms = AcronymList(row);
    {
        dlgPrimeBrokerEntries dialog;
        dialog.Initialize(QStringLiteral("U"), RecordOf(row), acronyms);
        forms::ShowModal(dialog, &editor());
        if (dialog.Result == 1) {
            // The row's record takes the changes only once they are written.
            DoneTradeRecord changed = RecordOf(row);
            changed.CopyFrom(dialog.aRecord);
            changed.ValidateFields();
            MaintainDoneTradeRecord(changed, QStringLiteral("U"), [this, changed] {
                LoadDoneTradeRecord(changed.TraderId);
                MsgBox(QStringLiteral("Done Trade Record is updated successfully!"),
                       vbOKOnly + vbInformation);
            });
        }
    }
    lvDoneTrades->setFocus();
}

// The record is a reference into the row, which is enough for the question and for starting the
// write.
void fraDoneTrades::DeleteClick() {
    QTreeWidgetItem* row = SelectedRowOrRefuse();
    if (!row)
        return;
    const DoneTradeRecord& record = RecordOf(row);
    const QString text = QStringLiteral("Are you sure you want to remove this entry:") + kCrLf +
                         QStringLiteral("Broker Account = ") + record.BrokerAccount + kCrLf +
                         QStringLiteral("from 'Done Trade' database?");
    if (MsgBox(text, vbYesNo + vbQuestion, QStringLiteral("Remove Record: ") + record.TraderId) ==
        vbYes)
        MaintainDoneTradeRecord(
            record, QStringLiteral("D"),
            [this, removed = QPersistentModelIndex(lvDoneTrades->indexFromItem(row))] {
                if (removed.isValid())
                    delete lvDoneTrades->itemFromIndex(removed);
                MsgBox(QStringLiteral("Done Trade Record is removed successfully!"),
                       vbOKOnly + vbInformation);
                lvDoneTrades->setFocus();
            });
    lvDoneTrades->setFocus();
}

void fraDoneTrades::CopyAllClick() {
    if (lvDoneTrades->topLevelItemCount() == 0) {
        ListIsEmpty();
        return;
    }
    // These captions are worded differently from the list's headers, but they must follow the same
    // column order. The fifth, for example, is "Offset Acct" here and "Clr Acronym" on the screen.
    static const char* const captions[] = {
        "Exec.Broker",        "Clearing Firm", "Acronym",       "DTC#",
        "Offset Acct",        "Broker Acct",   "Tax ID",        "Broker Contact",
        "Broker Phone",       "Broker Fax",    "Broker Email",  "Backoffice Clearing",
        "Contact Phone",      "Contact Fax",   "Contact Email", "Form 150",
        "Form 1 to Sched. A", "Active"};
    QStringList header;
    for (const char* caption : captions)
        header << QString::fromLatin1(caption);
    // The caption line is followed by an empty line. Tabs between the fields let the text be
    // pasted into a spreadsheet as columns.
    QString text = header.join(kTab) + kCrLf + kCrLf;
    const int columns = lvDoneTrades->columnCount();
    for (int i = 0; i < lvDoneTrades->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = lvDoneTrades->topLevelItem(i);
        // Each field is followed by a tab, the last one included, so a data line ends with a tab
        // while the caption line does not.
        for (int column = 0; column < columns; ++column)
            text += row->text(column) + kTab;
        text += kCrLf;
    }
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void fraDoneTrades::MappingTableClick() {
    frmBrokerMapping mapping;
    forms::ShowModal(mapping, &editor());
}

} // namespace qb
