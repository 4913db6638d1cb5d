/*
 * Shows the stored key and value pairs in a two-column list and lets a permitted user add, edit or
 * remove them. The first showing runs Form_Load, which reads pairs and rights together and leaves
 * the change buttons disabled until the rights are in. Every change is confirmed first and then
 * goes through Write, and the list follows only after the write has succeeded. perms_ lives from
 * Form_Load to the Close button, and the load's callback takes its absence to mean that the window
 * was closed.
 */
#include "qb/frmCommonData.h"

#include "qb/ConfigOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/TextFit.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFinish.h"
#include "qb/WindowWork.h"
#include "qb/frmKeyValueEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {
// Both the list's minimum width and the starting widths of its two columns come from this.
constexpr int kListWidth = 561;

// Both lines end with a line break, so the words a question adds after the pair start on a line of
// their own.
QString pairText(const QString& key, const QString& value) {
    return QStringLiteral("Key   = ") + key + kCrLf + QStringLiteral("Value = ") + value + kCrLf;
}

QString doneText(const QString& key, const QString& value, const QString& what) {
    return QStringLiteral("Key: ") + key + kCrLf + QStringLiteral("Value: ") + value + kCrLf + what;
}
} // namespace

frmCommonData::frmCommonData(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmCommonData"));
    setWindowTitle(QStringLiteral("Common Data"));

    ListView_CommonData = NewReportList(this, QStringLiteral("ListView_CommonData"),
                                        {QStringLiteral("Key"), QStringLiteral("Value")});
    ListView_CommonData->setMinimumSize(kListWidth, 300);
    cmdAdd_CommonData = NewColouredButton(this, QStringLiteral("cmdAdd_CommonData"),
                                          QStringLiteral("&Add"), QColor(192, 255, 192));
    cmdRemove_CommonData = NewColouredButton(this, QStringLiteral("cmdRemove_CommonData"),
                                             QStringLiteral("&Remove"), QColor(255, 192, 192));
    cmdEdit_CommonData = NewColouredButton(this, QStringLiteral("cmdEdit_CommonData"),
                                           QStringLiteral("&Edit"), QColor(255, 255, 192));
    cmdClose_CommonData = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_CommonData->setObjectName(QStringLiteral("cmdClose_CommonData"));
    // The coloured buttons are not auto-default, so Enter goes to Close and not to a button that
    // changes data.
    cmdClose_CommonData->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAdd_CommonData);
    buttons->addWidget(cmdRemove_CommonData);
    buttons->addWidget(cmdEdit_CommonData);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose_CommonData);
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(ListView_CommonData, 1);
    rows->addLayout(buttons);

    connect(cmdAdd_CommonData, &QPushButton::clicked, this,
            &frmCommonData::cmdAdd_CommonData_Click);
    connect(cmdEdit_CommonData, &QPushButton::clicked, this,
            &frmCommonData::cmdEdit_CommonData_Click);
    connect(cmdRemove_CommonData, &QPushButton::clicked, this,
            &frmCommonData::cmdRemove_CommonData_Click);
    connect(cmdClose_CommonData, &QPushButton::clicked, this,
            &frmCommonData::cmdClose_CommonData_Click);
}

// Defaulted here, where UAPerms.h makes UAPerms a complete type, as deleting the object held by
// perms_ requires.
frmCommonData::~frmCommonData() = default;

void frmCommonData::showEvent(QShowEvent* event) {
    // Form_Load sets loaded_, so hiding the window and showing it again does not read a second
    // time.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmCommonData::Form_Load() {
    loaded_ = true;
    ListView_CommonData->clear();
    ListView_CommonData->setVisible(true);
    ListView_CommonData->setEnabled(true);
    // Integer division: (561 - 30) / 2 = 265 for each column, 530 together. These widths hold
    // until FitToPairs sets them by the contents.
    const int column = (kListWidth - 30) / 2;
    ListView_CommonData->setColumnWidth(0, column);
    ListView_CommonData->setColumnWidth(1, column);
    // Nothing changes a pair before the rights are known.
    for (QPushButton* button : changeButtons())
        button->setEnabled(false);
    // Must exist before the load starts, because the callback below reads a null perms_ as a
    // closed window.
    perms_ = std::make_unique<UAPerms>();
    // Access::Of runs here, before the job, which then works on its own copy and does not reach
    // into the window. Close is not among the held widgets, so the user can leave during the load.
    work_->start(
        {ListView_CommonData}, [access = Access::Of(session_)] { return ReadCommonData(access); },
        [this](const Outcome<CommonDataLoad>& load) {
            if (!perms_)
                return; // closed while it loaded
            // The order of the steps matters: the columns are fitted to pairs already in the list,
            // and ShowRights asks perms_ after it has taken over the rights that were read.
            Show(load,
                 {[this](const CommonDataLoad& read) { LoadData(read.pairs); }, ConfigPart::Pairs,
                  [this] { FitToPairs(); },
                  FailedOr(ConfigPart::Rights,
                           [this](const CommonDataLoad& read) {
                               CallShowingError([&] { perms_->TakeFormObjects(read.rights); });
                           }),
                  [this] { ShowRights(); }});
        });
}

void frmCommonData::LoadData(const QList<CommonDataPair>& pairs) {
    // An item constructed with the list as its parent appends itself and is owned by it. The pairs
    // keep the order they were read in, since NewReportList turns sorting off.
    for (const CommonDataPair& pair : pairs)
        new QTreeWidgetItem(ListView_CommonData, {pair.key, pair.value});
}

void frmCommonData::FitToPairs() {
    // Keys and values show whole: the window widens as far as the screen allows.
    FitColumnsToContents(ListView_CommonData);
    WidenToShowColumns(ListView_CommonData);
}

void frmCommonData::ShowRights() {
    // One right decides for all three buttons. perms_ must be set here; the load's callback has
    // checked that before it gets this far.
    const bool allowed = perms_->isAllowed(QStringLiteral("cmdModify_CommonData"));
    for (QPushButton* button : changeButtons())
        button->setEnabled(allowed);
}

// The buttons that lead to a write. Close is left out, so it stays usable while the rights are
// unknown or refused.
QList<QPushButton*> frmCommonData::changeButtons() const {
    return {cmdAdd_CommonData, cmdEdit_CommonData, cmdRemove_CommonData};
}

// Runs a save or a removal and calls `written` once it is done. Adding and editing share the same
// save, so they differ only in their questions and in what `written` does to the list. Key and
// value are copied into the job, which may outlast the caller's strings.
void frmCommonData::Write(bool remove, const QString& key, const QString& value,
                          const std::function<void()>& written) {
    work_->start(
        {ListView_CommonData, cmdAdd_CommonData, cmdEdit_CommonData, cmdRemove_CommonData,
         cmdClose_CommonData},
        [access = Access::Of(session_), remove, key, value] {
            return remove ? RemoveCommonDataPair(access, key, value)
                          : SaveCommonDataPair(access, key, value);
        },
        [written](const Outcome<Nothing>& done) {
            // After a failure `written` is not called, so the list keeps showing the pairs as they
            // were.
            if (ShowIfNotDone(done))
                return;
            written();
        });
}

// Letter case is ignored, so "abc" finds a row "ABC". The result is null when no row matches, and
// callers have to allow for that.
QTreeWidgetItem* frmCommonData::rowOfKey(const QString& key) const {
    for (int i = 0; i < ListView_CommonData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ListView_CommonData->topLevelItem(i);
        if (row->text(0).compare(key, Qt::CaseInsensitive) == 0)
            return row;
    }
    return nullptr;
}

QTreeWidgetItem* frmCommonData::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = ListView_CommonData->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void frmCommonData::cmdAdd_CommonData_Click() {
    frmKeyValueEditor editor(this);
    forms::Finish(session_, editor);
    // The editor is told its task through iFlag: 1 here for a new pair, 2 in the edit handler.
    editor.iFlag = 1;
    editor.exec();
    // Any result other than 1 ends the handler before anything is asked or written.
    if (editor.iResult != 1)
        return;
    // The editor is gone when this handler returns, while the callback given to Write still needs
    // both texts, hence the copies.
    const QString key = editor.sKey;
    const QString value = editor.sValue;
    // Asked before the confirmation, so nobody confirms a key that is then refused.
    if (const auto refusal = CommonDataKeyRefusal(key))
        return ShowRefusal(*refusal);
    if (MsgBox(QStringLiteral("Are you sure you want to add new") + kCrLf + pairText(key, value) +
                   QStringLiteral("to 'CommonData' database?"),
               vbQuestion | vbYesNo, QStringLiteral("Add Common Data")) != vbYes)
        return;
    Write(false, key, value, [this, key, value] {
        // The list holds one row per key: a key already listed takes the new value.
        QTreeWidgetItem* row = rowOfKey(key);
        // The row found keeps its key as listed: adding "ABC" over "abc" changes the value and
        // leaves "abc" in the first column.
        if (row)
            row->setText(1, value);
        else
            row = new QTreeWidgetItem(ListView_CommonData, {key, value});
        ListView_CommonData->setCurrentItem(row);
        ListView_CommonData->scrollToItem(row);
        MsgBox(doneText(key, value, QStringLiteral("added successfully!")), vbInformation);
    });
}

void frmCommonData::cmdEdit_CommonData_Click() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        MsgBox(QStringLiteral("Invalid Selection!"));
        return;
    }
    frmKeyValueEditor editor(this);
    forms::Finish(session_, editor);
    editor.iFlag = 2;
    // The editor opens with the selected pair filled in.
    editor.sKey = row->text(0);
    editor.sValue = row->text(1);
    editor.exec();
    if (editor.iResult != 1)
        return;
    const QString key = editor.sKey;
    const QString value = editor.sValue;
    if (MsgBox(QStringLiteral("Are you sure you want to modify value") + kCrLf +
                   pairText(key, value) + QStringLiteral("to 'CommonData' database?"),
               vbQuestion | vbYesNo, QStringLiteral("Modify Common Data")) != vbYes)
        return;
    Write(false, key, value, [this, key, value] {
        // The row is looked up again by key, so no row pointer has to stay valid while the write
        // runs. Without a matching row the list stays as it is.
        if (QTreeWidgetItem* row = rowOfKey(key))
            row->setText(1, value);
        MsgBox(doneText(key, value, QStringLiteral("changed successfully!")), vbInformation);
    });
}

void frmCommonData::cmdRemove_CommonData_Click() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        MsgBox(QStringLiteral("Invalid Selection!"));
        return;
    }
    const QString key = row->text(0);
    const QString value = row->text(1);
    if (MsgBox(QStringLiteral("Are you sure you want to remove") + kCrLf + pairText(key, value) +
                   QStringLiteral("from 'CommonData' database?"),
               vbQuestion | vbYesNo, QStringLiteral("Remove Common Data")) != vbYes)
        return;
    Write(true, key, value, [this, key, value] {
        // Deleting an item also takes it out of its list, and deleting the null of a key no longer
        // listed does nothing.
        delete rowOfKey(key);
        MsgBox(doneText(key, value, QStringLiteral("removed successfully!")), vbInformation);
    });
}

void frmCommonData::cmdClose_CommonData_Click() {
    // Tells a load still running that the window is closed: its callback finds perms_ null and
    // leaves the widgets alone.
    perms_.reset();
    close();
}

} // namespace qb
