/*
 * Sends a text, or a change of server address, to a chosen set of traders. Recipients come from
 * one source at a time: the user, office or firm list, a front end version, or a send-to category;
 * KeepOneSource clears the others when one changes. Form_Load fills the lists from the session and
 * starts a read whose parts TakeLoad puts in place. A common message is checked first, then its
 * source is turned into trader ids, by a read or from the lists, and SendToRecipients finishes the
 * job. Code that fills the boxes sets rulePending_ so that its changes do not count as picks.
 */
#include "qb/frmMessage.h"

#include "qb/Audit.h"
#include "qb/ConfigServerLink.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/MessageKinds.h"
#include "qb/MessageTexts.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SessionActions.h"
#include "qb/SessionOperations.h"
#include "qb/SessionsUi.h"
#include "qb/TextHelpers.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace qb {

namespace {
const QString kMessagesTitle = QStringLiteral("Messages");
const QString kNoRecipients =
    QStringLiteral("You must select one or more recipients for this message");
const QString kNoUsers = QStringLiteral("No users returned.");

QListWidget* multiList(QWidget* parent, const char* name) {
    return NamedList(parent, name, QAbstractItemView::MultiSelection);
}
// The returned layout has no parent yet; the caller must add it to another layout, which then owns
// it.
QVBoxLayout* labelled(QWidget* parent, const QString& caption, QWidget* widget) {
    auto* box = new QVBoxLayout;
    auto* label = new QLabel(caption, parent);
    label->setBuddy(widget);
    box->addWidget(label);
    box->addWidget(widget, 1);
    return box;
}
int SelectedCount(const QListWidget* list) {
    return static_cast<int>(list->selectedItems().size());
}
// Typed characters only; keys that type nothing (arrows, Delete) go through.
bool TypesCharacter(const QKeyEvent* key) {
    // Enter and Backspace do carry text, but it is a control character, so the isPrint test is
    // what lets them through.
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}
} // namespace

frmMessage::frmMessage(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(kMessagesTitle);

    lstUsers = multiList(this, "lstUsers");
    txtFindName = new QLineEdit(this);
    txtFindName->setObjectName(QStringLiteral("txtFindName"));
    cmbAppFilter = new QComboBox(this);
    cmbAppFilter->setObjectName(QStringLiteral("cmbAppFilter"));
    lstMpids = multiList(this, "lstMpids");
    lstOffices = multiList(this, "lstOffices");
    Frame2 = new QGroupBox(QStringLiteral("Common Messages."), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    cmbMsg = new QComboBox(Frame2);
    cmbMsg->setObjectName(QStringLiteral("cmbMsg"));
    cmbMsg->setEditable(true);
    // Pressing Enter adds nothing to the list; SendToRecipients adds a text once it has been sent.
    cmbMsg->setInsertPolicy(QComboBox::NoInsert);
    cmbMsg->setCompleter(nullptr); // a typed text stays as typed
    cmbSendTo = new QComboBox(Frame2);
    cmbSendTo->setObjectName(QStringLiteral("cmbSendTo"));
    cmdSend = new QPushButton(QStringLiteral("&Send Common Message"), Frame2);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    auto* common = new QGridLayout(Frame2);
    common->addWidget(cmbMsg, 0, 0, 1, 3);
    common->addWidget(new QLabel(QStringLiteral("Send to:"), Frame2), 1, 0);
    common->addWidget(cmbSendTo, 1, 1);
    common->addWidget(cmdSend, 1, 2);
    BuildChangesFrame();

    auto* users = labelled(this, QStringLiteral("User List"), lstUsers);
    users->addWidget(new QLabel(QStringLiteral("Find TraderID"), this));
    users->addWidget(txtFindName);
    users->addWidget(new QLabel(QStringLiteral("Front End"), this));
    users->addWidget(cmbAppFilter);
    auto* lists = new QHBoxLayout;
    lists->addLayout(users);
    lists->addLayout(labelled(this, QStringLiteral("Firms"), lstMpids));
    lists->addLayout(labelled(this, QStringLiteral("Offices"), lstOffices));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(Frame2);
    layout->addWidget(FrameChangesMsg);
    resize(720, 560);

    MakeTraderFindBox(txtFindName, lstUsers);
    // Drops reserved characters as they are typed. Text can also arrive by pasting, which is why
    // cmdSend_Click tests the whole message again.
    FilterKeys(cmbMsg->lineEdit(), [](QKeyEvent* key) {
        return TypesCharacter(key) && messages::HoldsReservedCharacter(key->text());
    });
    for (QListWidget* list : {lstUsers, lstOffices, lstMpids})
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this, list] { KeepOneSource(list); });
    // currentIndexChanged also fires when code changes the index, unlike a signal for user picks
    // only, so each fill of these boxes has to run under rulePending_.
    for (QComboBox* box : {cmbAppFilter, cmbSendTo})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { KeepOneSource(box); });
    connect(cmdSend, &QPushButton::clicked, this, &frmMessage::cmdSend_Click);
    connect(cmdOnTheFly, &QPushButton::clicked, this, &frmMessage::cmdOnTheFly_Click);
    Form_Load();
}

// Defined here, where UAPerms is a complete type, as deleting it through perms_ requires.
frmMessage::~frmMessage() = default;

void frmMessage::BuildChangesFrame() {
    FrameChangesMsg = new QGroupBox(QStringLiteral("Quote Server and Executor"), this);
    FrameChangesMsg->setObjectName(QStringLiteral("FrameChangesMsg"));
    // The options share one parent, which makes radio buttons exclude each other. None is checked
    // here, so cmdOnTheFly_Click has to handle the case of no choice.
    optQS = NamedOption(FrameChangesMsg, "optQS", "Quote Server");
    optEX = NamedOption(FrameChangesMsg, "optEX", "Executor");
    optCH = NamedOption(FrameChangesMsg, "optCH", "Chart Server");
    txtIP = new QLineEdit(FrameChangesMsg);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    HoldAtMost(txtIP, 15);
    cmdOnTheFly = new QPushButton(QStringLiteral("Change  on the Fly"), FrameChangesMsg);
    cmdOnTheFly->setObjectName(QStringLiteral("cmdOnTheFly"));
    auto* row = new QHBoxLayout(FrameChangesMsg);
    for (QWidget* w : std::initializer_list<QWidget*>{optQS, optEX, optCH, txtIP, cmdOnTheFly})
        row->addWidget(w);
    // Enter acts as a click on the button and is used up by returning true. Keys that type nothing
    // pass, and of the rest only digits and the dot do.
    FilterKeys(txtIP, [this](QKeyEvent* key) {
        if (IsEnter(key)) {
            cmdOnTheFly_Click();
            return true;
        }
        if (!TypesCharacter(key))
            return false;
        const QChar c = key->text().at(0);
        return !(c.isDigit() || c == u'.');
    });
}

void frmMessage::Form_Load() {
    rulePending_ = true; // filling the boxes is no pick
    // The server change waits for the rights that may show it.
    FrameChangesMsg->setVisible(false);
    perms_ = std::make_unique<UAPerms>();
    // The trader list may still be on its way from the main window's load;
    // the recipients of an office or a firm come from it too.
    QList<QWidget*> waiting = sendControls();
    // The find box searches lstUsers, which has no entries until the trader list is there, so it
    // waits too. It is not part of sendControls.
    waiting.append(txtFindName);
    work_->afterTraderList(session_, waiting,
                           [this] { lstUsers->addItems(session_.traders.ids()); });
    // Rows are added in the order of aOffices because ListRecipients uses the row number as an
    // index into that array. Sorting or filtering this list would send to the wrong office; the
    // same holds for lstMpids and aMPIDs.
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
        lstOffices->addItem(session_.aOffices[i].Name);
    for (qsizetype i = 0; i < session_.aMPIDs.size(); ++i)
        lstMpids->addItem(session_.aMPIDs[i]);
    // The blank entry with id 0 stands for no category: cmdSend_Click reads a category only for
    // ids above 0, and KeepOneSource returns to this entry.
    cmbSendTo->addItem(QString(), 0);
    cmbSendTo->setCurrentIndex(0);
    rulePending_ = false;
    work_->start(
        sendControls(), [access = Access::Of(session_)] { return ReadMessageWindow(access); },
        [this](const Outcome<MessageWindowLoad>& load) { TakeLoad(load); });
}

// These are the controls that pick recipients or send. The message box is left out, so a text can
// be typed while a read is under way, and TakeLoad takes care to keep it.
QList<QWidget*> frmMessage::sendControls() const {
    return {cmdSend, cmdOnTheFly, cmbSendTo, cmbAppFilter, lstUsers, lstOffices, lstMpids};
}

void frmMessage::TakeLoad(const Outcome<MessageWindowLoad>& load) {
    using Load = MessageWindowLoad;
    // The order of the parts matters: the rights must be in perms_ before the frame's visibility
    // is asked for, and the blank entry added by Form_Load already stands before the categories.
    Show(load,
         {FailedOr(MessageLoadPart::Rights,
                   [this](const Load& read) {
                       CallShowingError([&] { perms_->TakeFormObjects(read.rights); });
                   }),
          [this] {
              FrameChangesMsg->setVisible(perms_->isAllowed(QStringLiteral("FrameChangesMsg")));
          },
          StopAt(MessageLoadPart::Categories),
          [this](const Load& read) {
              // Each category is added with its id as item data, which cmdSend_Click later reads
              // back through currentData.
              rulePending_ = true;
              for (const MessageCategory& category : read.categories)
                  cmbSendTo->addItem(category.name, category.id);
              rulePending_ = false;
              // Kept for loadUsersForAppVersion, which passes a copy to each read of a version's
              // users.
              groups_ = read.groups;
          },
          MessageLoadPart::Groups,
          FailedOr(MessageLoadPart::Versions,
                   [this](const Load& read) { ShowFrontEnds(read.versions); }),
          [this] {
              // A text typed while the window loaded stays.
              const QString typed = cmbMsg->currentText();
              // Adding items to an empty combo box makes the first one current, which would
              // replace the typed text; hence the copy taken before.
              cmbMsg->addItems({QString(), QString::fromLatin1(messages::kBulkFileUploadCommand)});
              // Setting the index to -1 empties the edit line, so the typed text has to be put
              // back after this, not before.
              cmbMsg->setCurrentIndex(-1);
              cmbMsg->setEditText(typed);
          }});
}

// The entry of a single space gives the user a way to pick no version: checkMessageRecipients
// trims it to an empty text. Sorting puts it ahead of names that begin with a letter or digit.
void frmMessage::ShowFrontEnds(QStringList versions) {
    versions.append(QStringLiteral(" "));
    versions.sort();
    // Saved and restored rather than simply cleared, so that a caller which already holds the flag
    // keeps it. Without the flag, clearing and refilling the box would run KeepOneSource and wipe
    // the picks in the other lists.
    const bool pending = rulePending_;
    rulePending_ = true;
    cmbAppFilter->clear();
    cmbAppFilter->addItems(versions);
    cmbAppFilter->setCurrentIndex(-1);
    rulePending_ = pending;
}

// Reads the users of one front end version and hands them to then as one text with the ids parted
// by '|'. The work gets copies of the version and groups_, so it does not depend on the window's
// members while it runs.
void frmMessage::loadUsersForAppVersion(const QString& version,
                                        std::function<void(const QString&)> then) {
    work_->start(
        sendControls(),
        [access = Access::Of(session_), groups = groups_, version] {
            return ReadUsersOfVersion(access, groups, version);
        },
        [then = std::move(then)](const Outcome<QString>& users) {
            // After a failure, then is called with an empty text, which cmdSend_Click splits into
            // no ids, so the user also sees the box for no users. After a cancel it is not called
            // at all.
            if (ShowIfNotDone(users)) {
                if (!users.isCancelled())
                    then(QString());
                return;
            }
            then(users.value());
        });
}

// Clears each source but the one that changed. The clearing itself fires the same signals, and the
// flag makes those nested calls return at once. With two users selected, for example, picking a
// firm clears the users, and the signal from lstUsers does nothing.
void frmMessage::KeepOneSource(QObject* source) {
    if (rulePending_)
        return;
    rulePending_ = true;
    for (QListWidget* list : {lstUsers, lstOffices, lstMpids})
        if (list != source)
            list->clearSelection();
    if (source != cmbAppFilter)
        cmbAppFilter->setCurrentIndex(-1);
    // This box goes back to its blank entry while cmbAppFilter goes to no entry;
    // checkMessageRecipients reads both as empty text.
    if (source != cmbSendTo)
        cmbSendTo->setCurrentIndex(0);
    rulePending_ = false;
}

// Takes a snapshot of the message and of how much is picked in each source. Texts are trimmed, so
// a message of spaces counts as empty and the single-space version as none.
SendMessage frmMessage::checkMessageRecipients() const {
    SendMessage record;
    record.message = Trim(cmbMsg->currentText());
    record.s_user = SelectedCount(lstUsers);
    record.s_office = SelectedCount(lstOffices);
    record.s_firm = SelectedCount(lstMpids);
    record.s_app = Trim(cmbAppFilter->currentText());
    record.s_send_to = cmbSendTo->currentIndex() < 0 ? QString() : Trim(cmbSendTo->currentText());
    return record;
}

// Turns the list selections into trader ids, with offices first, then firms, then users.
// KeepOneSource normally leaves just one list with a selection, so the order decides only if that
// rule has not run. Front end versions and categories are not covered here.
QStringList frmMessage::ListRecipients() const {
    QStringList ids;
    const TraderList& traders = session_.traders;
    if (SelectedCount(lstOffices) > 0) {
        for (int row = 0; row < lstOffices->count(); ++row)
            if (lstOffices->item(row)->isSelected())
                ids << traders.idsOfAccount(session_.aOffices.value(row).AccountCode);
    } else if (SelectedCount(lstMpids) > 0) {
        for (int row = 0; row < lstMpids->count(); ++row)
            if (lstMpids->item(row)->isSelected())
                ids << traders.idsOfFirm(session_.aMPIDs.value(row));
    } else {
        for (int row = 0; row < lstUsers->count(); ++row)
            if (lstUsers->item(row)->isSelected())
                ids.append(lstUsers->item(row)->text());
    }
    return ids;
}

// Works from one snapshot of the window: the tests come first, each ending the send with a box,
// and only then are the recipients looked up. A category is tried first, then a version, then the
// lists; each way ends in the same send function.
void frmMessage::cmdSend_Click() {
    const SendMessage record = checkMessageRecipients();
    if (record.s_send_to.isEmpty() && record.s_app.isEmpty() && record.s_office == 0 &&
        record.s_user == 0 && record.s_firm == 0) {
        MsgBox(kNoRecipients, vbOKOnly, kMessagesTitle);
        return;
    }
    if (messages::HoldsReservedCharacter(record.message)) {
        MsgBox(QString::fromLatin1(messages::kReservedCharacterRefusal), vbOKOnly, kMessagesTitle);
        return;
    }
    if (const auto refusal = CheckMessageText(record.message)) {
        MsgBox(refusal->text, vbOKOnly, kMessagesTitle);
        return;
    }
    // Asked last among the questions about the text itself; any answer but Yes ends the send.
    if (record.message.isEmpty() &&
        MsgBox(QStringLiteral("Are you sure you want to send an empty message ?"), vbYesNo,
               QStringLiteral("Question")) != vbYes)
        return;
    // Only a single entry in the user list passes. One office is refused even if it has one
    // trader, because the ids behind an office, version or category are not known at this point.
    if (record.message == QLatin1String(messages::kBulkFileUploadCommand) &&
        (!record.s_send_to.isEmpty() || !record.s_app.isEmpty() || record.s_office > 0 ||
         record.s_firm > 0 || record.s_user > 1)) {
        MsgBox(QStringLiteral("For this message ([cmd]: bulkfileupload) only ONE recipient is "
                              "allowed."),
               vbOKOnly, kMessagesTitle);
        return;
    }

    // Untrimmed, unlike record.message, because this is what later goes into the list of the
    // message box.
    const QString typed = cmbMsg->currentText();
    // Captures copies of the record and the text, since after a database read it runs when this
    // method has already returned.
    auto send = [this, record, typed](const QStringList& ids) {
        SendToRecipients(record, typed, ids);
    };
    // The blank entry gives 0, and so does having no current entry, because an empty QVariant
    // converts to 0.
    const int category = cmbSendTo->currentData().toInt();
    if (category > 0) {
        work_->start(
            sendControls(),
            [access = Access::Of(session_), category] {
                return ReadCategoryRecipients(access, category);
            },
            [send](const Outcome<QStringList>& ids) {
                if (ShowIfNotDone(ids))
                    return;
                send(ids.value());
            });
    } else if (record.s_office == 0 && record.s_firm == 0 && !record.s_app.isEmpty()) {
        // Skipping empty parts keeps a stray separator from becoming a recipient: "a||b" gives two
        // ids, and an empty text gives none.
        loadUsersForAppVersion(record.s_app, [send](const QString& users) {
            send(users.split(u'|', Qt::SkipEmptyParts));
        });
    } else {
        send(ListRecipients());
    }
}

// The common end of all the ways to find recipients. An empty list stops here, whether nothing
// matched or a read of users failed.
void frmMessage::SendToRecipients(const SendMessage& record, const QString& typed,
                                  const QStringList& ids) {
    if (ids.isEmpty()) {
        MsgBox(kNoUsers);
        return;
    }
    // Ids the database gave go out only when every one can be sent.
    if (const auto refusal = CheckRecipients(ids)) {
        MsgBox(refusal->text, vbOKOnly, kMessagesTitle);
        return;
    }
    // The first callback captures nothing, so its boxes do not depend on the window. The second
    // holds the window through a QPointer, which turns null if the window is destroyed before the
    // send ends.
    StartMessageSend(
        *session_.messaging, Access::Of(session_), ids, record.message,
        [](const QStringList& notReached) {
            // A configuration server that missed the text is named in the box and the record.
            if (notReached.isEmpty())
                MsgBox(QStringLiteral("Admin Message has been sent"));
            else
                MsgBox(messages::NotReachedText(notReached), vbExclamation);
        },
        [window = QPointer<frmMessage>(this), typed,
         held = work_->wait(sendControls())](const Outcome<MessageSent>& ended) {
            if (Show(ended) || ShowIfNotDone(ended.value().stopped))
                return; // a cancel (Exit's Stop) shows nothing
            // Reached only when the send ended normally. The comparison is exact, so "Hello" and
            // "hello" become two entries, while sending the same text again adds none.
            if (window &&
                window->cmbMsg->findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
                window->cmbMsg->addItem(typed);
        });
}

// Writes the record of a server change and then calls then. It takes the session and origin as
// arguments because its caller is a callback that holds no pointer to the window.
void frmMessage::WriteSendAudit(Session& session, const SendOrigin& origin, const QString& details,
                                std::function<void()> then) {
    origin.run([access = Access::Of(session),
                details] { return WriteAuditRecord(access, AuditMessaging, details); },
               [then = std::move(then)](const Outcome<Nothing>& written) {
                   if (written.isCancelled())
                       return; // stopped at Exit
                   // A failed write shows its box but does not stop then, so the news about
                   // configuration servers that missed the change still reaches the user.
                   ShowIfNotDone(written);
                   then();
               });
}

// Changes a server address for the picked traders. Only the three lists count as sources here; a
// version or category alone is refused as having no recipients. Nothing is sent until the
// confirmation near the end.
void frmMessage::cmdOnTheFly_Click() {
    if (SelectedCount(lstUsers) == 0 && SelectedCount(lstOffices) == 0 &&
        SelectedCount(lstMpids) == 0) {
        MsgBox(kNoRecipients, vbOKOnly, kMessagesTitle);
        return;
    }
    if (txtIP->text().isEmpty()) {
        MsgBox(QStringLiteral("No message to send"), vbOKOnly, QStringLiteral("?????"));
        return;
    }
    // The trimmed text is written back so that the box shows exactly the address being tested and
    // sent.
    const QString address = Trim(txtIP->text());
    txtIP->setText(address);
    // The key filter looks at single characters only, so digits and dots in a wrong arrangement,
    // such as 1..2, can get this far.
    if (!IsValidIP(address)) {
        MsgBox(QStringLiteral("IP address was entered incorectly.Look carefully"), vbInformation);
        return;
    }
    const QStringList ids = ListRecipients();
    if (ids.isEmpty()) {
        MsgBox(kNoUsers);
        return;
    }
    // No checked option gives None, which is refused below instead of falling back to one of the
    // servers.
    const messages::ServerKind kind = optQS->isChecked()   ? messages::ServerKind::QuoteServer
                                      : optEX->isChecked() ? messages::ServerKind::Executor
                                      : optCH->isChecked() ? messages::ServerKind::ChartServer
                                                           : messages::ServerKind::None;
    if (kind == messages::ServerKind::None) {
        MsgBox(QStringLiteral("please choose server type"), vbInformation);
        return;
    }
    const Outcome<ServerChangeTexts> change = ServerChangeMessage(ids, kind, address);
    if (ShowIfNotDone(change))
        return;
    CallShowingError([&] {
        const QString& fullMsg = change.value().config;
        const QString& adminText = change.value().admin;
        // The user confirms the same adminText that is sent and recorded afterwards.
        if (MsgBox(QStringLiteral("You are about to change the following server setting on the "
                                  "fly.\r\n") +
                       adminText,
                   vbOKCancel + vbInformation) != vbOK)
            return;
        ServerMessaging& messaging = *session_.messaging;
        const SendOrigin origin(*work_, sendControls(),
                                QStringLiteral("A server change for ") +
                                    NamesInWords(ids, QStringLiteral("users")));
        // The last callback holds the session by reference and the record's text by value, and no
        // pointer to the window. The box for missed servers is passed on as the follow-up of the
        // audit, so it comes after the record was written or its failure shown.
        SendThen(
            messaging, origin, [&] { messaging.SendAdminMessage(adminText); }, fullMsg,
            [&session = session_, origin,
             changes = session_.sAdminUser + QStringLiteral(" Server changes ") +
                       adminText](const ConfigDelivery& delivery) {
                // The record and a box name the configuration servers that missed it.
                WriteSendAudit(session, origin,
                               messages::SendAuditDetails(changes, delivery.failed), [delivery] {
                                   if (!delivery.delivered())
                                       MsgBox(messages::ServerChangeNotReachedText(delivery.failed),
                                              vbExclamation);
                               });
            });
    });
}

} // namespace qb
