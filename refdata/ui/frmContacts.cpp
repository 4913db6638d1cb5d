/*
 * Shows the list of contacts and, in a second window, the record of one contact to add or update.
 * A double click or the New Contact command goes through openDetails, which hands over the name
 * and mode before the details window is shown, because its first showing acts on them. Reads and
 * writes run as jobs of work_, each with its own Access, and their callbacks update the widgets.
 * In the details window the order of kBoxes ties boxes and record texts together.
 */
#include "qb/frmContacts.h"

#include "qb/ConfigOperations.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/KeyTyping.h"
#include "qb/RefdataWidgets.h"
#include "qb/Session.h"
#include "qb/WindowWork.h"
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

// The order carries meaning: entry i becomes boxes_[i], which shows and saves text i of the
// ContactRecord, and the constructor names the boxes by the same positions. Moving an entry means
// changing those places too.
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
    // Backspace is tested by its key, since its text is a control character that the range test
    // below would turn down.
    if (key->key() == Qt::Key_Backspace)
        return true;
    // Paste and cut change the box although Ctrl is held, which the last test excludes.
    if ((key->modifiers() & Qt::ControlModifier) &&
        (key->key() == Qt::Key_V || key->key() == Qt::Key_X))
        return true;
    // Printable text starts at the space, 0x20: "a" (0x61) passes, while Tab (0x09) and Escape
    // (0x1B) do not, and 0x7F is the delete character. Ctrl and Alt combinations are left out, so
    // Alt+A for the Add button does not count as typing.
    const QString text = key->text();
    return !text.isEmpty() && text[0] >= QLatin1Char(' ') && text[0] != QChar(0x7F) &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ---------------------------------------------------------------- frmContacts

frmContacts::frmContacts(Session& session, QWidget* parent)
    : QWidget(parent, kListWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Contacts"));

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    // Keeps the menu inside the window even where the desktop has a global menu bar; the list's
    // minimum width below is taken from it.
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
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the double click.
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
        // Only the first showing reads the list; later reads come from mnuDelete_Click.
        loaded_ = true;
        loadContacts();
    }
    QWidget::showEvent(event);
}

bool frmContacts::eventFilter(QObject* watched, QEvent* event) {
    // The details open from the event loop, after the list has finished with this event. The
    // filter does not consume it, so the list still handles the click itself.
    if (watched == lvContacts->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The click before it has selected the row under the pointer.
        QTimer::singleShot(0, this, &frmContacts::lvContacts_DblClick);
    }
    return QWidget::eventFilter(watched, event);
}

void frmContacts::loadContacts() {
    // The old rows go at once, so the list is empty during the read and stays so if the read
    // delivers nothing.
    lvContacts->clear();
    // Find and Delete work on the list: not before it is here.
    work_->startNamed(
        QStringLiteral("list"), {lvContacts, menuBar},
        [access = Access::Of(session_)] { return ReadContactList(access); },
        [this](const Outcome<ContactList>& list) {
            Show(list, {[this](const ContactList& read) {
                            // The ids may arrive in any order, as InsertSorted finds the place of
                            // each one in the list emptied above.
                            for (const QString& id : read.ids)
                                InsertSorted(lvContacts, new QTreeWidgetItem(QStringList{id}));
                            // The list was held while it loaded: it takes the focus the
                            // window opened without.
                            if (!focusWidget())
                                lvContacts->setFocus();
                        },
                        ConfigPart::Contacts});
        });
}

void frmContacts::lvContacts_DblClick() {
    const QList<QTreeWidgetItem*> selected = lvContacts->selectedItems();
    // The call comes late, through the timer, so the selection is read now and may be empty; then
    // nothing opens.
    if (selected.isEmpty())
        return;
    openDetails(selected.first()->text(0), 0);
}

// formMode is 0 for a listed contact and 1 for a new one, which has no name yet. Both fields must
// be set before show(), because showEvent runs Form_Load, which reads the contact by contactName.
void frmContacts::openDetails(const QString& contactName, int formMode) {
    auto* details = new frmContactDetails(session_);
    forms::Adopt(session_, details, false);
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
        PromptForValue(session_, QStringLiteral("Contact you want to find"),
                       QStringLiteral("Find Contact"), answer);
        // An empty answer ends the search without a message.
        if (answer.isEmpty())
            return;
        for (int i = 0; i < lvContacts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvContacts->topLevelItem(i);
            // A match on the beginning is enough, in any letter case. The list is in order, so
            // with "Adams" and "Adler" the answer "ad" selects "Adams".
            if (row->text(0).startsWith(answer, Qt::CaseInsensitive)) {
                SelectRow(lvContacts, row);
                return;
            }
        }
    } catch (const std::exception&) {
    }
    // Reached when no row matches, and also after an exception from the prompt or the search,
    // which gets this same message.
    MsgBox(QStringLiteral("Specified contact cannot be found"));
}

void frmContacts::mnuDelete_Click() {
    const QList<QTreeWidgetItem*> selected = lvContacts->selectedItems();
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("You have to select a contact to delete"), vbExclamation);
        return;
    }
    // The name is copied out because the row may be gone by the time the job uses it.
    const QString contact = selected.first()->text(0);
    if (MsgBox(QStringLiteral("Are you sure you want to delete this contact?"), vbYesNo,
               QStringLiteral("Confirm Delete")) != vbYes) {
        // Answering No reads the list again too, which rebuilds the rows and drops the selection.
        loadContacts();
        return;
    }
    work_->start(
        {lvContacts, menuBar},
        [access = Access::Of(session_), contact] { return RemoveContact(access, contact); },
        [this](const Outcome<Nothing>& removed) {
            // A failed delete does not read the list again.
            if (ShowIfNotDone(removed))
                return;
            // The list is read afresh instead of removing one row, so it also picks up changes
            // made elsewhere.
            loadContacts();
        });
}

// ---------------------------------------------------------------- frmContactDetails

frmContactDetails::frmContactDetails(Session& session, QWidget* parent)
    : QWidget(parent, kFixedWindow), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmContactDetails"));
    setWindowTitle(QStringLiteral("Contact Information"));
    setFont(tahoma());

    auto* form = new QFormLayout;
    // One pass builds label, box, length limit and key filter for each entry, and boxes_ grows in
    // the order of kBoxes.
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
    // The names are bound by position and must follow the order of kBoxes.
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
    // Only the display is masked: text() still returns what was typed, which is what cmdAdd_Click
    // saves.
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdAdd = new QPushButton(QStringLiteral("&Add"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdCancel);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(form);
    rows->addLayout(buttons);
    // The window keeps the size its layout asks for and cannot be resized by the user.
    rows->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAdd, &QPushButton::clicked, this, &frmContactDetails::cmdAdd_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

void frmContactDetails::showEvent(QShowEvent* event) {
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void frmContactDetails::Form_Load() {
    // The caption also carries the mode: cmdAdd_Click compares it with "&Update" to choose between
    // updating and adding, so a new wording has to change in both places.
    cmdAdd->setText(existing() ? QStringLiteral("&Update") : QStringLiteral("&Add"));
    // Stays disabled until eventFilter sees a character typed into one of the boxes.
    cmdAdd->setEnabled(false);
    if (!existing())
        return;
    // The shown id is never typed over.
    txtContactID->setReadOnly(true);
    // What is typed before the contact is in would be written over: the
    // boxes wait for it.
    work_->start(
        QList<QWidget*>(boxes_.begin(), boxes_.end()),
        [access = Access::Of(session_), id = contactName] { return ReadContactRecord(access, id); },
        [this](const Outcome<std::optional<ContactRecord>>& contact) {
            if (ShowIfNotDone(contact)) {
                // Without its record the window is of no use; it closes from the event loop, once
                // this callback has returned.
                QTimer::singleShot(0, this, &QWidget::close);
                return;
            }
            // A read that succeeds but finds no record leaves the boxes empty. Filling them by
            // setText sends no key event, so Update stays disabled until the user types.
            if (contact.value())
                for (int i = 0; i < boxes_.size(); ++i)
                    boxes_[i]->setText((*contact.value())[size_t(i)]);
        });
}

bool frmContactDetails::eventFilter(QObject* watched, QEvent* event) {
    // The cast gives null for an object that is no line edit, and boxes_ holds no null, so other
    // widgets' keys pass by.
    if (event->type() == QEvent::KeyPress && boxes_.contains(qobject_cast<QLineEdit*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (typesACharacter(key)) {
            // The key is consumed here; otherwise typing into the read-only id would enable Update
            // with nothing changed.
            if (watched == txtContactID && existing())
                return true;
            cmdAdd->setEnabled(true);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmContactDetails::cmdAdd_Click() {
    const bool update = cmdAdd->text() == QLatin1String("&Update");
    // The texts are gathered before the job starts, so the job works on a copy and does not touch
    // the boxes.
    ContactRecord contact;
    for (int i = 0; i < boxes_.size(); ++i)
        contact[size_t(i)] = boxes_[i]->text();
    // Boxes and buttons are all held during the save, so the texts cannot change and the button
    // cannot be pressed twice.
    QList<QWidget*> held(boxes_.begin(), boxes_.end());
    held << cmdAdd << cmdCancel;
    work_->start(
        held,
        [access = Access::Of(session_), contact, update] {
            return SaveContactRecord(access, contact, update);
        },
        [this, update](const Outcome<Nothing>& saved) {
            // A failed save keeps the button for another try.
            if (ShowIfNotDone(saved))
                return;
            MsgBox(update ? QStringLiteral("Contact Information has been updated")
                          : QStringLiteral("New contact has been successfully added"));
            // What is shown is now stored; the next character typed enables the button again.
            cmdAdd->setEnabled(false);
        });
}

} // namespace qb
