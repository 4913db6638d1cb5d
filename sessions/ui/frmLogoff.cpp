#include "qb/frmLogoff.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/LogoffMessages.h"
#include "qb/MessageKinds.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SessionOperations.h"
#include "qb/SessionsUi.h"
#include "qb/TextHelpers.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qb {

namespace {
constexpr int kFrontEndCodes = 7; // "All together" runs the procedures for 1 to 7
const QString kTitleLogoff = QStringLiteral("User Logoff");
const QString kNotAll = QStringLiteral("Not all users could be logged off.");

void SendLogoffTexts(ServerMessaging& messaging, const logoff::LogoffTexts& texts) {
    messaging.SendUpdate(texts.update);
    messaging.SendAdminMessage(texts.admin);
    messaging.SendToConfig(texts.config);
}

QListWidget* listBox(QWidget* parent, const char* name, bool multi) {
    return NamedList(parent, name,
                     multi ? QAbstractItemView::MultiSelection
                           : QAbstractItemView::SingleSelection);
}
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
QLabel* label(QWidget* parent, const QString& caption, QWidget* buddy = nullptr) {
    auto* l = new QLabel(caption, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}
} // namespace

frmLogoff::frmLogoff(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmLogoff"));
    setWindowTitle(QStringLiteral("Logoff Users"));

    lstUsers = listBox(this, "lstUsers", true);
    txtFindName = new QLineEdit(this);
    txtFindName->setObjectName(QStringLiteral("txtFindName"));
    lstOffices = listBox(this, "lstOffices", false);
    cmdOffice = button(this, "cmdOffice", QStringLiteral("Logoff All Users At An Office"));
    lstQuoteServers = listBox(this, "lstQuoteServers", false);
    cmdQuote = button(this, "cmdQuote", QStringLiteral("Logoff All Users on QuoteServer"));
    lstExecutor = listBox(this, "lstExecutor", false);
    cmdExecutor = button(this, "cmdExecutor", QStringLiteral("Logoff All Users on Executor"));
    cmdUser = button(this, "cmdUser", QStringLiteral("Logoff User"));
    Label6 = label(this, QStringLiteral("Choose Front End to Logoff"));
    Label6->setObjectName(QStringLiteral("Label6"));
    Option1 = NamedOption(this, "Option1", "QB");
    Option4 = NamedOption(this, "Option4", "W");
    Option5 = NamedOption(this, "Option5", "M");
    Option7 = NamedOption(this, "Option7", "BO");
    frontEnds_ = new QButtonGroup(this);
    for (QRadioButton* option : {Option1, Option4, Option5, Option7})
        frontEnds_->addButton(option);
    Check1 = new QCheckBox(QStringLiteral("All together"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    cmdClose = button(this, "cmdClose", QStringLiteral("&Close"));
    // Nothing enables the host log-offs.
    cmdQuote->setEnabled(false);
    cmdExecutor->setEnabled(false);

    auto* users = new QVBoxLayout;
    users->addWidget(label(this, QStringLiteral("Users"), lstUsers));
    users->addWidget(lstUsers, 1);
    users->addWidget(label(this, QStringLiteral("Serach by ID"), txtFindName));
    users->addWidget(txtFindName);
    users->addWidget(cmdUser);
    auto column = [this](const QString& caption, QListWidget* list, QPushButton* action) {
        auto* box = new QVBoxLayout;
        box->addWidget(label(this, caption, list));
        box->addWidget(list, 1);
        box->addWidget(action);
        return box;
    };
    auto* frontEndRow = new QHBoxLayout;
    frontEndRow->addWidget(Label6);
    for (QRadioButton* option : {Option1, Option4, Option5, Option7})
        frontEndRow->addWidget(option);
    frontEndRow->addWidget(Check1);
    frontEndRow->addStretch();
    frontEndRow->addWidget(cmdClose);
    auto* lists = new QHBoxLayout;
    lists->addLayout(users);
    lists->addLayout(column(QStringLiteral("Offices"), lstOffices, cmdOffice));
    lists->addLayout(column(QStringLiteral("Quote Server"), lstQuoteServers, cmdQuote));
    lists->addLayout(column(QStringLiteral("Execution Server"), lstExecutor, cmdExecutor));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(frontEndRow);
    resize(860, 420);

    MakeTraderFindBox(txtFindName, lstUsers);
    connect(Check1, &QCheckBox::clicked, this, &frmLogoff::Check1_Click);
    connect(cmdOffice, &QPushButton::clicked, this, &frmLogoff::cmdOffice_Click);
    connect(cmdUser, &QPushButton::clicked, this, &frmLogoff::cmdUser_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        TerminateWinsock();
        hide();
    });
    Form_Load();
}

void frmLogoff::Form_Load() {
    // The trader list may still be on its way from the main window's load.
    work_->afterTraderList(session_, {lstUsers, txtFindName, cmdUser}, [this] { LoadTraders(); });
    LoadOffices();
    work_->start(
        {cmdOffice, cmdUser}, [access = Access::Of(session_)] { return ReadLogoffHosts(access); },
        [this](const Outcome<LogoffHosts>& hosts) {
            Show(hosts, {[this](const LogoffHosts& read) {
                             lstQuoteServers->addItems(read.quoteServers);
                             lstExecutor->addItems(read.executors);
                         },
                         EveryFailedPart()});
        });
}

void frmLogoff::LoadTraders() {
    lstUsers->addItems(session_.traders.ids());
}

void frmLogoff::LoadOffices() {
    auto* all = new QListWidgetItem(QStringLiteral("All Offices"), lstOffices);
    all->setData(Qt::UserRole, QString());
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i) {
        auto* item = new QListWidgetItem(session_.aOffices[i].Name, lstOffices);
        item->setData(Qt::UserRole, session_.aOffices[i].AccountCode);
    }
}

void frmLogoff::Check1_Click() {
    const bool all = Check1->isChecked();
    if (all) {
        frontEnds_->setExclusive(false);
        for (QAbstractButton* option : frontEnds_->buttons())
            option->setChecked(false);
        frontEnds_->setExclusive(true);
    }
    for (QAbstractButton* option : frontEnds_->buttons())
        option->setEnabled(!all);
}

int frmLogoff::GetFrontEndCode() const {
    if (Option1->isChecked())
        return 1;
    if (Option4->isChecked())
        return 4;
    if (Option5->isChecked())
        return 5;
    if (Option7->isChecked())
        return 7;
    return 0;
}

bool frmLogoff::FrontEndMissing() const {
    if (Check1->isChecked() || GetFrontEndCode() != 0)
        return false;
    MsgBox(QStringLiteral("Please choose a Front End"));
    return true;
}

QList<QWidget*> frmLogoff::logoffControls() const {
    return {cmdOffice, cmdUser, lstOffices, lstUsers, Option1, Option4, Option5, Option7, Check1};
}

QList<int> frmLogoff::ProcedureCodes(int frontEnd) const {
    if (!Check1->isChecked())
        return {frontEnd};
    QList<int> codes;
    for (int code = 1; code <= kFrontEndCodes; ++code)
        codes.append(code);
    return codes;
}

void frmLogoff::StartWrites(Session& session, const SendOrigin& origin, const LogoffWrites& writes,
                            std::function<void(bool failed)> then) {
    origin.run([access = Access::Of(session), writes] { return RunLogoffWrites(access, writes); },
               [then = std::move(then)](const Outcome<>& written) {
                   if (Show(written)) {
                       if (!written.isCancelled()) // else stopped at Exit
                           then(true);
                       return;
                   }
                   then(written.failedParts().has(LogoffPart::Procedure));
               });
}

void frmLogoff::LogoffOffices(Session& session, const SendOrigin& origin,
                              QList<OfficeToLogOff> offices, OfficeRun run) {
    if (offices.isEmpty()) {
        MsgBox(run.failed ? kNotAll
                          : QStringLiteral("All users at ") + run.chosen +
                                QStringLiteral(" have been logged off."),
               vbOKOnly, kTitleLogoff);
        return;
    }
    const OfficeToLogOff office = offices.takeFirst();
    origin.run(
        [access = Access::Of(session), code = office.accountCode] {
            return MarkOfficeLoggedOff(access, code);
        },
        [&session, origin, office, offices, run](const Outcome<QStringList>& logins) mutable {
            if (Show(logins)) // refused, or cancelled: stopped at Exit
                return;
            if (!logins.failedParts().empty()) // the mark; the log-off goes on
                run.failed = true;
            QStringList ids = logins.value();
            // Of all offices, one without users is passed over.
            if (ids.isEmpty()) {
                if (!run.allOffices)
                    MsgBox(QStringLiteral("There are no users in this office"), vbOKOnly,
                           QStringLiteral("No users selected"));
                else
                    LogoffOffices(session, origin, offices, run);
                return;
            }
            ids.removeAll(QString());
            if (ids.isEmpty()) {
                if (run.allOffices)
                    LogoffOffices(session, origin, offices, run);
                return;
            }
            LogoffWrites writes;
            writes.traderList = ids.join(u',');
            writes.frontEnds = run.procedureCodes;
            writes.auditsAfter = {QStringLiteral("Logged off all users in office ") + office.name};
            const Outcome<logoff::LogoffTexts> texts = logoff::GroupLogoffTexts(ids, run.frontEnd);
            // The offices logged off before this one are on record already.
            if (ShowIfNotDone(texts))
                return;
            CallShowingError([&] {
                // The texts go out before the writes start.
                SendThen(
                    origin, [&] { SendLogoffTexts(*session.messaging, texts.value()); },
                    [&session, origin, writes, offices, run]() mutable {
                        StartWrites(session, origin, writes,
                                    [&session, origin, offices, run](bool failed) mutable {
                                        run.failed = run.failed || failed;
                                        LogoffOffices(session, origin, offices, run);
                                    });
                    });
            });
        });
}

void frmLogoff::cmdOffice_Click() {
    QListWidgetItem* office = lstOffices->currentItem();
    if (!office || !office->isSelected()) {
        MsgBox(QStringLiteral("Please select an office"), vbOKOnly,
               QStringLiteral("No Office Selected"));
        return;
    }
    if (FrontEndMissing())
        return;
    OfficeRun run;
    run.frontEnd = GetFrontEndCode();
    run.procedureCodes = ProcedureCodes(run.frontEnd);
    run.chosen = office->text();
    run.allOffices = lstOffices->row(office) == 0;
    QList<OfficeToLogOff> offices;
    if (run.allOffices) {
        for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
            offices.append({session_.aOffices[i].AccountCode, session_.aOffices[i].Name});
    } else {
        offices.append({office->data(Qt::UserRole).toString(), office->text()});
    }
    const QString described = run.allOffices ? QStringLiteral("A log-off of all offices")
                                             : QStringLiteral("A log-off of office ") + run.chosen;
    LogoffOffices(session_, SendOrigin(*work_, logoffControls(), described), offices, run);
}

void frmLogoff::cmdUser_Click() {
    if (lstUsers->selectedItems().isEmpty()) {
        MsgBox(QStringLiteral("Please select a user"), vbOKOnly, QStringLiteral("Duh!"));
        return;
    }
    if (FrontEndMissing())
        return;
    UserRun run;
    run.frontEnd = GetFrontEndCode();
    run.procedureCodes = ProcedureCodes(run.frontEnd);
    for (int row = 0; row < lstUsers->count(); ++row) {
        const QListWidgetItem* item = lstUsers->item(row);
        if (item->isSelected() && !item->text().isEmpty())
            run.rows.append({row, item->text()});
    }
    if (run.rows.isEmpty())
        return;
    QStringList ids;
    for (const auto& row : run.rows)
        ids << row.second;
    // Nobody is logged off while one of the ids cannot be sent.
    if (const std::optional<Refusal> refusal = CheckRecipients(ids)) {
        ShowRefusal(*refusal);
        return;
    }
    const QString described =
        QStringLiteral("A log-off of ") + NamesInWords(ids, QStringLiteral("users"));
    LogoffUsers(session_, this, SendOrigin(*work_, logoffControls(), described), std::move(run));
}

void frmLogoff::LogoffUsers(Session& session, const Window& window, const SendOrigin& origin,
                            UserRun run) {
    if (run.rows.isEmpty()) {
        run.writes.traderList = run.traders.join(u',');
        run.writes.frontEnds = run.procedureCodes;
        StartWrites(session, origin, run.writes, [traderList = run.writes.traderList](bool failed) {
            MsgBox(failed ? kNotAll
                          : QStringLiteral("User(s): ") + traderList +
                                QStringLiteral(" has/have been logged off."),
                   vbOKOnly, QStringLiteral("User(s) Logoff"));
        });
        return;
    }
    const std::pair<int, QString> next = run.rows.takeFirst();
    const int row = next.first;
    const QString id = next.second;
    const Outcome<logoff::LogoffTexts> texts = logoff::TraderLogoffTexts(id, run.frontEnd);
    if (!texts.isDone()) {
        // What went out is on record before the refusal is told.
        StartWrites(session, origin, run.writes, [texts](bool) { ShowIfNotDone(texts); });
        return;
    }
    try {
        SendThen(
            origin, [&] { SendLogoffTexts(*session.messaging, texts.value()); },
            [&session, window, origin, row, id, run]() mutable {
                run.traders.append(id);
                run.writes.auditsBefore.append(QStringLiteral("Logged off user ") + id);
                if (QListWidgetItem* item = window ? window->lstUsers->item(row) : nullptr)
                    item->setSelected(false);
                LogoffUsers(session, window, origin, std::move(run));
            });
    } catch (const std::exception& error) {
        // What went out is on record before the failure is told.
        const DbFailure failure = DbFailure::Of(error);
        StartWrites(session, origin, run.writes, [failure](bool) { ShowDBError(failure); });
    }
}

} // namespace qb
