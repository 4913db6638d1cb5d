#include "qb/frmCommonData.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmConfigCalls.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/TextFit.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/frmKeyValueEditor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qb {

namespace {
constexpr int kListWidth = 561;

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
      session_(session) {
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

frmCommonData::~frmCommonData() = default;

void frmCommonData::showEvent(QShowEvent* event) {
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmCommonData::Form_Load() {
    loaded_ = true;
    ListView_CommonData->clear();
    ListView_CommonData->setVisible(true);
    ListView_CommonData->setEnabled(true);
    const int column = (kListWidth - 30) / 2;
    ListView_CommonData->setColumnWidth(0, column);
    ListView_CommonData->setColumnWidth(1, column);
    LoadData();
    // Keys and values show whole: the window widens as far as the screen allows.
    FitColumnsToContents(ListView_CommonData);
    WidenToShowColumns(ListView_CommonData);

    perms_ = std::make_unique<UAPerms>(session_);
    perms_->RetrieveFormObjects(QStringLiteral("frmCommonData"));
    const bool allowed = perms_->isAllowed(QStringLiteral("cmdModify_CommonData"));
    for (QPushButton* button : {cmdAdd_CommonData, cmdEdit_CommonData, cmdRemove_CommonData})
        button->setEnabled(allowed);
}

int frmCommonData::LoadData() {
    const RowsSoFar<CommonDataPair> pairs = CommonDataPairs(session_.cnCurrent);
    for (const CommonDataPair& pair : pairs.rows)
        new QTreeWidgetItem(ListView_CommonData, {pair.key, pair.value});
    if (pairs.error)
        ShowDBError(*pairs.error, session_.cnCurrent);
    return 0;
}

int frmCommonData::UpdateData(const QString& key, const QString& value) {
    return CallShowingError([&] { WriteCommonDataPair(session_.cnCurrent, key, value); }) ? -1 : 0;
}

int frmCommonData::RemoveData(const QString& key, const QString& value) {
    return CallShowingError([&] { DeleteCommonDataPair(session_.cnCurrent, key, value); }) ? -1 : 0;
}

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
    editor.iFlag = 1;
    editor.exec();
    if (editor.iResult != 1)
        return;
    const QString key = editor.sKey;
    const QString value = editor.sValue;
    if (key.isEmpty()) {
        MsgBox(QStringLiteral("Please enter a key."), vbExclamation);
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want to add new") + kCrLf + pairText(key, value) +
                   QStringLiteral("to 'CommonData' database?"),
               vbQuestion | vbYesNo, QStringLiteral("Add Common Data")) != vbYes)
        return;
    if (UpdateData(key, value) != -1)
        return;
    // The list holds one row per key: a key already listed takes the new value.
    QTreeWidgetItem* row = rowOfKey(key);
    if (row)
        row->setText(1, value);
    else
        row = new QTreeWidgetItem(ListView_CommonData, {key, value});
    ListView_CommonData->setCurrentItem(row);
    ListView_CommonData->scrollToItem(row);
    MsgBox(doneText(key, value, QStringLiteral("added successfully!")), vbInformation);
}

void frmCommonData::cmdEdit_CommonData_Click() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        MsgBox(QStringLiteral("Invalid Selection!"));
        return;
    }
    frmKeyValueEditor editor(this);
    editor.iFlag = 2;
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
    if (UpdateData(key, value) != -1)
        return;
    row->setText(1, value);
    MsgBox(doneText(key, value, QStringLiteral("changed successfully!")), vbInformation);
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
    if (RemoveData(key, value) != -1)
        return;
    delete row;
    MsgBox(doneText(key, value, QStringLiteral("removed successfully!")), vbInformation);
}

void frmCommonData::cmdClose_CommonData_Click() {
    perms_.reset();
    close();
}

} // namespace qb
