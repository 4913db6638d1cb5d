#include "qb/frmContacts.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/FirmConfigCalls.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/frmPrompt.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qb {

namespace {

// The contact record's boxes top to bottom, in the order of its texts.
struct ContactBox {
    const char* label;
    const char* box;
    int maxLength; // 0: no limit
};

const ContactBox kBoxes[kContactTexts] = {
    {"Contact ID:", "txtContactID", 15},
    {"Representative:", "txtContactName", 20},
    {"Contact Number:", "txtContactNumber", 0},
    {"Tradedesk Number:", "txtContactTDesk", 0},
    {"Listed Dept:", "txtListedDept", 0},
    {"Line IDs:", "txtLineID", 0},
    {"Erroneous Fax:", "txtErrFax", 0},
    {"Website:", "txtWebsite", 25},
    {"User ID:", "txtUserID", 0},
    {"Password:", "txtPassword", 0},
};

QFont tahoma() {
    return QFont(QStringLiteral("Tahoma"), 9);
}

// A key that puts a character into a box (or takes one out), as opposed to
// the keys that only move or delete.
bool typesACharacter(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace)
        return true;
    if ((key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_V || key->key() == Qt::Key_X))
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text[0] >= QLatin1Char(' ') && text[0] != QChar(0x7F) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ---------------------------------------------------------------- frmContacts

frmContacts::frmContacts(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session) {
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Contacts"));

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    menuBar->setNativeMenuBar(false);
    mnuContact = menuBar->addAction(QStringLiteral("&New Contact"));
    mnuContact->setObjectName(QStringLiteral("mnuContact"));
    mnuFindContact = menuBar->addAction(QStringLiteral("&Find Contact"));
    mnuFindContact->setObjectName(QStringLiteral("mnuFindContact"));
    mnuDelete = menuBar->addAction(QStringLiteral("&Delete Contact"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));

    lvContacts =
        NewReportList(this, QStringLiteral("lvContacts"), {QStringLiteral("Contact Name")});
    lvContacts->setHeaderHidden(true);
    // Wide enough for the three menu commands side by side.
    lvContacts->setMinimumSize(std::max(260, menuBar->sizeHint().width()), 320);
    lvContacts->viewport()->installEventFilter(this);

    auto* rows = new QVBoxLayout(this);
    rows->setMenuBar(menuBar);
    rows->addWidget(lvContacts, 1);

    connect(mnuContact, &QAction::triggered, this, &frmContacts::mnuContact_Click);
    connect(mnuFindContact, &QAction::triggered, this, &frmContacts::mnuFindContact_Click);
    connect(mnuDelete, &QAction::triggered, this, &frmContacts::mnuDelete_Click);
}

void frmContacts::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        loadContacts();
    }
    QWidget::showEvent(event);
}

bool frmContacts::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvContacts->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The click before it has selected the row under the pointer.
        QTimer::singleShot(0, this, &frmContacts::lvContacts_DblClick);
    }
    return QWidget::eventFilter(watched, event);
}

void frmContacts::loadContacts() {
    lvContacts->clear();
    const RowsSoFar<QString> ids = ContactIds(session_.cnBackup);
    for (const QString& id : ids.rows)
        InsertSorted(lvContacts, new QTreeWidgetItem(QStringList{id}));
    if (ids.error)
        ShowDBError(*ids.error, session_.cnBackup);
}

void frmContacts::lvContacts_DblClick() {
    const QList<QTreeWidgetItem*> selected = lvContacts->selectedItems();
    if (selected.isEmpty())
        return;
    openDetails(selected.first()->text(0), 0);
}

void frmContacts::openDetails(const QString& contactName, int formMode) {
    auto* details = new frmContactDetails(session_);
    forms::Adopt(details, false);
    details->contactName = contactName;
    details->formMode = formMode;
    details->show();
    details->raise();
}

void frmContacts::mnuContact_Click() {
    openDetails(QString(), 1);
}

void frmContacts::mnuFindContact_Click() {
    QString answer;
    try {
        PromptForValue(QStringLiteral("Contact you want to find"), QStringLiteral("Find Contact"),
                       answer);
        if (answer.isEmpty())
            return;
        for (int i = 0; i < lvContacts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvContacts->topLevelItem(i);
            if (row->text(0).startsWith(answer, Qt::CaseInsensitive)) {
                SelectRow(lvContacts, row);
                return;
            }
        }
    } catch (const std::exception&) {
    }
    MsgBox(QStringLiteral("Specified contact cannot be found"));
}

void frmContacts::mnuDelete_Click() {
    const QList<QTreeWidgetItem*> selected = lvContacts->selectedItems();
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("You have to select a contact to delete"), vbExclamation);
        return;
    }
    const QString contact = selected.first()->text(0);
    if (MsgBox(QStringLiteral("Are you sure you want to delete this contact?"), vbYesNo,
               QStringLiteral("Confirm Delete")) == vbYes) {
        try {
            DeleteContact(session_.cnBackup, contact);
        } catch (const std::exception& error) {
            ShowDBError(error, session_.cnBackup);
            return;
        }
    }
    loadContacts();
}

// ---------------------------------------------------------------- frmContactDetails

frmContactDetails::frmContactDetails(Session& session, QWidget* parent)
    : QWidget(parent, kFixedWindow), session_(session) {
    setObjectName(QStringLiteral("frmContactDetails"));
    setWindowTitle(QStringLiteral("Contact Information"));
    setFont(tahoma());

    auto* form = new QFormLayout;
    for (const ContactBox& field : kBoxes) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(field.box));
        if (field.maxLength > 0)
            HoldAtMost(box, field.maxLength);
        box->setMinimumWidth(200);
        box->installEventFilter(this);
        auto* label = new QLabel(QString::fromLatin1(field.label), this);
        label->setBuddy(box);
        form->addRow(label, box);
        boxes_.append(box);
    }
    txtContactID = boxes_[0];
    txtContactName = boxes_[1];
    txtContactNumber = boxes_[2];
    txtContactTDesk = boxes_[3];
    txtListedDept = boxes_[4];
    txtLineID = boxes_[5];
    txtErrFax = boxes_[6];
    txtWebsite = boxes_[7];
    txtUserID = boxes_[8];
    txtPassword = boxes_[9];
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdAdd = new QPushButton(QStringLiteral("Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(form);
    rows->addLayout(buttons);
    rows->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAdd, &QPushButton::clicked, this, &frmContactDetails::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmContactDetails::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        if (!Form_Load())
            QTimer::singleShot(0, this, &QWidget::close);
    }
    QWidget::showEvent(event);
}

bool frmContactDetails::Form_Load() {
    if (existing()) {
        // The shown id is never typed over.
        txtContactID->setReadOnly(true);
        try {
            if (const std::optional<ContactRecord> contact =
                    ReadContact(session_.cnBackup, contactName))
                for (int i = 0; i < boxes_.size(); ++i)
                    boxes_[i]->setText((*contact)[size_t(i)]);
        } catch (const std::exception& error) {
            ShowDBError(error, session_.cnBackup);
            return false;
        }
    }
    cmdAdd->setText(existing() ? QStringLiteral("Update") : QStringLiteral("Add"));
    cmdAdd->setEnabled(false);
    return true;
}

bool frmContactDetails::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && boxes_.contains(qobject_cast<QLineEdit*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (typesACharacter(key)) {
            if (watched == txtContactID && existing())
                return true;
            cmdAdd->setEnabled(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmContactDetails::cmdAdd_Click() {
    const bool update = cmdAdd->text() == QLatin1String("Update");
    ContactRecord contact;
    for (int i = 0; i < boxes_.size(); ++i)
        contact[size_t(i)] = boxes_[i]->text();
    try {
        if (update)
            UpdateContact(session_.cnBackup, contact);
        else
            InsertContact(session_.cnBackup, contact);
    } catch (const std::exception& error) {
        ShowDBError(error, session_.cnBackup);
        return;
    }
    MsgBox(update ? QStringLiteral("Contact Information has been updated")
                  : QStringLiteral("New contact has been successfully added"));
    cmdAdd->setEnabled(false);
}

} // namespace qb
