/*
 * Drives server host management: the user picks a server type, sees its hosts, and can then list a
 * host's users, move them to another host or send them a message. Choosing a type sets
 * iServerIndex, and LoadHosts turns that into a code, two flags and the filled host lists that
 * later actions use. Reads and moves go through work_, whose callbacks take the result back into
 * the window. A move runs in two rounds, first a count, then, after a yes, the move itself. The
 * user list window reads sCode and sHost back from here by name.
 */
#include "qb/frmServers.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/Forms.h"
#include "qb/MessageKinds.h"
#include "qb/MessageTexts.h"
#include "qb/NamedControls.h"
#include "qb/ServerHosts.h"
#include "qb/ServerMessaging.h"
#include "qb/ServerTypes.h"
#include "qb/Session.h"
#include "qb/SessionOperations.h"
#include "qb/SessionsUi.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowFocus.h"
#include "qb/WindowWork.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

namespace {
const QString kFirmTitle = QString::fromLatin1(kHostMoveTitle);

// The move and the load tell their failures in a box of their own.
void ShowErrorNumber(int32_t number, const QString& description) {
    MsgBox(QStringLiteral("Error: ") + QString::number(number) + QStringLiteral(", ") + description,
           vbOKOnly);
}
// Only a RuntimeError carries a number and a description of its own; every other exception is
// shown with number 0 and its what() text.
void ShowErrorNumber(const std::exception& error) {
    int32_t number = 0;
    QString description = QString::fromUtf8(error.what());
    if (const auto* runtime = dynamic_cast<const RuntimeError*>(&error)) {
        number = runtime->number();
        description = runtime->description();
    }
    ShowErrorNumber(number, description);
}
void ShowFailureNumber(const DbFailure& failure) {
    ShowErrorNumber(failure.number, failure.description);
}

// An empty string stands for "nothing selected", which callers test instead of looking at the
// selection themselves.
QString SelectedText(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// A typed host when the list has no selection, else the list's selection.
QString ChosenHost(const QLineEdit* typed, const QListWidget* list) {
    // The selection wins over the typed text: with "H1" typed and "H2" selected the result is
    // "H2". Typed text that is only blanks trims to an empty string, so callers treat it as no
    // host.
    if (!typed->text().isEmpty() && list->selectedItems().isEmpty())
        return Trim(typed->text());
    return SelectedText(list);
}
} // namespace

// Builds the controls first, then the layouts, then the connections, and calls Form_Load last
// because that fills the lists and sets the option buttons created here.
frmServers::frmServers(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmServers"));
    setWindowTitle(QStringLiteral("Server Management"));

    lstServers = NamedList(this, "lstServers", QAbstractItemView::SingleSelection);
    Frame1 = Named(new QGroupBox(QStringLiteral("User Status"), this), "Frame1");
    optAllUsers = NamedOption(Frame1, "optAllUsers", "All Users");
    optLoggedOnUsers = NamedOption(Frame1, "optLoggedOnUsers", "Logged on users");
    auto* status = new QVBoxLayout(Frame1);
    status->addWidget(optAllUsers);
    status->addWidget(optLoggedOnUsers);
    lblServer = Named(new QLabel(QStringLiteral("Server"), this), "lblServer");
    lstFromHosts = NamedList(this, "lstFromHosts", QAbstractItemView::SingleSelection);
    lstToHosts = NamedList(this, "lstToHosts", QAbstractItemView::SingleSelection);
    txtHostFrom = Named(new QLineEdit(this), "txtHostFrom");
    txtHost = Named(new QLineEdit(this), "txtHost");
    cmdSwitchQB = CommandButton(this, "cmdSwitchQB", QStringLiteral("Switch QB"));
    lblMsg = Named(new QLabel(this), "lblMsg");
    txtMsg = Named(new QLineEdit(this), "txtMsg");
    cmdShow = CommandButton(this, "cmdShow", QStringLiteral("&Show Users"));
    cmdReport = CommandButton(this, "cmdReport", QStringLiteral("Server Report"));
    cmdExit = CommandButton(this, "cmdExit", QStringLiteral("&Close"));

    auto* left = new QVBoxLayout;
    left->addWidget(lstServers, 1);
    left->addWidget(Frame1);
    auto* hosts = new QGridLayout;
    hosts->addWidget(lblServer, 0, 0, 1, 2);
    hosts->addWidget(new QLabel(QStringLiteral("From"), this), 1, 0);
    hosts->addWidget(new QLabel(QStringLiteral("To"), this), 1, 1);
    hosts->addWidget(lstFromHosts, 2, 0);
    hosts->addWidget(lstToHosts, 2, 1);
    hosts->addWidget(txtHostFrom, 3, 0);
    hosts->addWidget(txtHost, 3, 1);
    hosts->addWidget(cmdSwitchQB, 4, 1);
    hosts->addWidget(lblMsg, 5, 0, 1, 2);
    hosts->addWidget(txtMsg, 6, 0, 1, 2);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(hosts, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {cmdShow, cmdReport})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(600, 420);

    // An entry is chosen by selecting it; the focus alone chooses none.
    NoRowUntilChosen(lstServers);
    // Selection changes are followed rather than clicks, so choosing a server with the keyboard
    // loads its hosts too.
    connect(lstServers, &QListWidget::itemSelectionChanged, this, &frmServers::lstServers_Click);
    connect(lstFromHosts, &QListWidget::itemClicked, this, &frmServers::lstFromHosts_Click);
    // Show Users lists the users of the chosen server's chosen host: it waits for both.
    connect(lstFromHosts, &QListWidget::itemSelectionChanged, this, [this] {
        cmdShow->setEnabled(iServerIndex != -1 && !SelectedText(lstFromHosts).isEmpty());
    });
    connect(cmdSwitchQB, &QPushButton::clicked, this, &frmServers::cmdSwitchQB_Click);
    connect(cmdShow, &QPushButton::clicked, this, &frmServers::cmdShow_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmServers::cmdReport_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmServers::cmdExit_Click);
    DropMessageFraming(txtMsg);
    FilterKeys(txtMsg, [this](QKeyEvent* key) {
        if (!IsEnter(key))
            return false;
        SendHostMessage();
        return true;
    });
    Form_Load();
}

void frmServers::Form_Load() {
    try {
        optAllUsers->setChecked(true);
    } catch (const std::exception& error) {
        ShowErrorNumber(error);
    }
    ResetLists();
}

// Empties the lists and drops the chosen server. LoadServerTypes only appends to lstServers, so
// the list has to be cleared before it runs, or each entry would appear twice after a second
// reset.
void frmServers::ResetLists() {
    CallShowingError([&] {
        lstServers->clear();
        LoadServerTypes();
        txtHost->clear();
        lstFromHosts->clear();
        lstToHosts->clear();
        iServerIndex = -1;
    });
    // Stands outside the guarded block so that the button is disabled even when filling the lists
    // has failed.
    cmdShow->setEnabled(false);
}

void frmServers::LoadServerTypes() {
    // Skips the leading keys that have no space after their first character and lists everything
    // from the first one that has. With keys "AB", "CD", "Quote Server", "Other", first stops at 2
    // and the last two are listed, "Other" included although it has no space.
    const QStringList keys = ServerTypeNames().Keys();
    qsizetype first = 0;
    while (first < keys.size() && keys[first].indexOf(u' ', 1) < 0)
        ++first;
    aServerEntries.clear();
    for (qsizetype i = first; i < keys.size(); ++i) {
        lstServers->addItem(keys[i]);
        // Appended in step with the list, so row i of lstServers and aServerEntries[i] are the
        // same server. The list must stay in this order, since iServerIndex is a row number used
        // as an index here.
        aServerEntries.append(ServerEntryCode(keys[i]));
    }
    iServerCount = static_cast<int>(aServerEntries.size());
}

void frmServers::lstServers_Click() {
    lblMsg->clear();
    const QList<QListWidgetItem*> chosen = lstServers->selectedItems();
    // No selection gives -1, and the range check then returns without touching iServerIndex or the
    // host lists. That also covers selection changes that leave nothing selected.
    const int position = chosen.isEmpty() ? -1 : lstServers->row(chosen.first());
    if (position < 0 || position >= iServerCount)
        return;
    iServerIndex = position;
    LoadHosts();
}

void frmServers::LoadHosts() {
    lstFromHosts->clear();
    lstToHosts->clear();
    cmdShow->setEnabled(false); // no host of these is chosen yet
    // value() gives an empty code for an index out of range, such as -1 when no server is chosen,
    // where operator[] would be undefined.
    const QString code = aServerEntries.value(iServerIndex);
    bQuoteServer = IsQuoteServerCode(code);
    bExecutor = IsExecutorCode(code);
    // A later choice of entry replaces a read still running.
    work_->startNamed(
        QStringLiteral("hosts"), {lstFromHosts, lstToHosts, cmdSwitchQB, cmdShow, txtMsg},
        [access = Access::Of(session_), code] { return ReadServerHosts(access, code); },
        [this](const Outcome<QStringList>& hosts) {
            // value() may be read only once this test has let the outcome through; otherwise both
            // host lists stay empty, as they were cleared above.
            if (ShowIfNotDone(hosts))
                return;
            lstFromHosts->addItems(hosts.value());
            lstToHosts->addItems(hosts.value());
        });
}

// Offers messaging for executors and quote servers only. For another type it returns early and
// leaves sMessageHost as it was, which does no harm to sending because SendHostMessage tests the
// same two flags.
void frmServers::lstFromHosts_Click() {
    if (bExecutor)
        lblMsg->setText(QStringLiteral("write and send message to users connected to this "
                                       "executor"));
    else if (bQuoteServer)
        lblMsg->setText(QStringLiteral("write and send message to users connected to this "
                                       "Quote server"));
    else
        return;
    sMessageHost = SelectedText(lstFromHosts);
}

// Checks the source, the target, that they differ, and the server type, in that order, and then
// starts the count. The move itself is started by ConfirmSwitch, after the count has come back and
// the user has agreed.
void frmServers::cmdSwitchQB_Click() {
    try {
        const QString source = ChosenHost(txtHostFrom, lstFromHosts);
        if (source.isEmpty()) {
            MsgBox(QStringLiteral("Please select a host to switch users from"), vbOKOnly,
                   kFirmTitle);
            return;
        }
        const QString target = ChosenHost(txtHost, lstToHosts);
        if (target.isEmpty()) {
            MsgBox(QStringLiteral("Please select a host to switch to"), vbOKOnly, kFirmTitle);
            return;
        }
        if (source == target) {
            MsgBox(QStringLiteral("Why switch users to the same quote server?"), vbOKOnly,
                   QStringLiteral("Duh!"));
            return;
        }
        // Both hosts can be typed without choosing a server, and then iServerIndex is still -1.
        // The check raises the subscript error for the catch block below instead of indexing out
        // of range.
        if (iServerIndex < 0 || iServerIndex >= aServerEntries.size())
            Raise(vbErrSubscript);
        sCode = aServerEntries[iServerIndex];
        const QString key = ServerCodeKey(sCode);
        // An entry whose code has no key cannot be moved. The typed hosts are cleared through
        // AfterSwitch as after a finished move.
        if (key.isEmpty()) {
            MsgBox(QStringLiteral("Please choose server type"), vbOKOnly);
            AfterSwitch();
            return;
        }
        // The hosts and the key are captured by value, so the question and the move use exactly
        // what was counted, whatever the boxes hold by then.
        work_->start(
            moveControls(),
            [access = Access::Of(session_), key, source] {
                return CountUsersOnHost(access, key, source);
            },
            [this, key, source, target](const Outcome<long>& users) {
                // The surrounding try has been left by the time this callback runs, so a failed
                // count is reported through ShowFailureNumber, in the same form as the catch block
                // uses.
                if (Show(users, &ShowFailureNumber))
                    return;
                ConfirmSwitch(key, source, target, users.value());
            });
    } catch (const std::exception& error) {
        ShowErrorNumber(error);
    }
}

// Shared by the count and the move, so both rounds are started with the same set of controls.
QList<QWidget*> frmServers::moveControls() const {
    return {cmdSwitchQB, lstServers, lstFromHosts, lstToHosts, txtHostFrom, txtHost};
}

void frmServers::ConfirmSwitch(const QString& key, const QString& source, const QString& target,
                               long users) {
    // With 12 users and hosts H1 and H2 the box reads "This will move 12 users from", then "H1 to
    // H2", then the question. The number comes from the earlier count, and the move does not
    // depend on it. Any answer but yes ends here with nothing changed.
    if (MsgBox(QStringLiteral("This will move ") + QString::number(users) +
                   QStringLiteral(" users from") + kCrLf + source + QStringLiteral(" to ") +
                   target + kCrLf + QStringLiteral("Proceed ? "),
               vbYesNo, kFirmTitle) != vbYes)
        return;
    work_->start(
        moveControls(),
        [access = Access::Of(session_), key, source, target] {
            return MoveHostUsers(access, key, source, target);
        },
        [this](const Outcome<long>& moved) {
            if (Show(moved, &ShowFailureNumber)) // this window's own error box
                return;
            AfterSwitch();
        });
}

// Reloads the hosts only when one was typed, since a typed host need not be in the lists. When
// both were picked from the lists, the lists and their selections stay as they are.
void frmServers::AfterSwitch() {
    if (!txtHost->text().isEmpty() || !txtHostFrom->text().isEmpty()) {
        LoadHosts();
        txtHost->clear();
        txtHostFrom->clear();
    }
}

// Started by Enter in txtMsg. The text is checked before any read, then the recipients are read,
// and SendToHostUsers asks and sends.
void frmServers::SendHostMessage() {
    if (!bQuoteServer && !bExecutor)
        return;
    if (ShowIfNotDone(messages::CheckHostMessageText(txtMsg->text())))
        return;
    // Copied because the member changes when another server is chosen, while the read and its
    // callback must agree on the type they started with.
    const bool quoteServer = bQuoteServer;
    // Recipients are read for the host last clicked, with today at 06:00 local time as the
    // starting point.
    work_->start(
        {txtMsg, lstServers, lstFromHosts},
        [access = Access::Of(session_), quoteServer, host = sMessageHost,
         since = QDateTime(QDate::currentDate(), QTime(6, 0))] {
            return ReadHostRecipients(access, quoteServer, host, since);
        },
        [this, quoteServer](const Outcome<QStringList>& recipients) {
            if (ShowIfNotDone(recipients))
                return;
            SendToHostUsers(quoteServer, recipients.value());
        });
}

void frmServers::SendToHostUsers(bool quoteServer, const QStringList& recipients) {
    CallShowingError([&] {
        // The message is built before the question, so a failure to build it ends the send without
        // asking. The text is taken from the box now, after the recipients have been read.
        const Outcome<QString> built = RecipientTextMessage(recipients, Trim(txtMsg->text()));
        if (ShowIfNotDone(built))
            return;
        const QString& text = built.value();
        const QString question =
            quoteServer ? QStringLiteral("This will send message to current Quote server users")
                        : QStringLiteral("This will send message to current Executor users");
        if (MsgBox(question, vbInformation + vbOKCancel) != vbOK)
            return;
        ServerMessaging& messaging = *session_.messaging;
        SendThen(
            messaging,
            SendOrigin(*work_, {txtMsg, lstServers, lstFromHosts},
                       QStringLiteral("A message to ") +
                           NamesInWords(recipients, QStringLiteral("users"))),
            [&] { messaging.SendAdminMessage(text); }, text, [](const ConfigDelivery&) {});
    });
}

void frmServers::cmdShow_Click() {
    if (iServerIndex == -1 || lstServers->count() == 0)
        return;
    // sHost and sCode have to be set before the user list is created, because that window reads
    // both from this one while it is being constructed.
    sHost = SelectedText(lstFromHosts);
    if (sHost.isEmpty())
        return;
    CallShowingError([&] {
        sCode = aServerEntries.value(iServerIndex);
        // Selects the host view. It must precede Create, since the new window's constructor looks
        // at the mode once and builds its view from it.
        session_.iUserListMode = 2;
        // A window of its own: an open who-is-on window keeps its view.
        std::unique_ptr<QWidget> users = forms::Create(session_, QStringLiteral("frmUserList"));
        forms::ShowModal(*users, this);
    });
}

void frmServers::cmdReport_Click() {
    CallShowingError([&] {
        QWidget* report = forms::Find(session_, QStringLiteral("frmServerReport"));
        // A report window already on screen is brought forward instead of being opened again. A
        // minimized one is restored first, as raising alone would leave it minimized.
        if (report && report->isVisible()) {
            if (report->isMinimized())
                report->showNormal();
            report->raise();
            report->activateWindow();
            return;
        }
        forms::Open(session_, QStringLiteral("frmServerReport"), forms::Mode::SingleModal, this);
    });
}

// Hides the window without destroying it, so its lists, typed hosts and chosen index remain in the
// object.
void frmServers::cmdExit_Click() {
    TerminateWinsock();
    hide();
}

} // namespace qb
