/*
 * Lets the user pick traders or an office and a front end, and starts their log-off. Traders and
 * offices come from the session, the server lists from a database read begun in Form_Load. Both
 * log-off buttons follow one path: check the selection, check the front end, copy the choice into
 * plain values, then hand these over with the callbacks of Shown() and a closing callback. That
 * closing callback also carries the wait on the window's controls, and it shows either what went
 * wrong or the final message.
 */
#include "qb/frmLogoff.h"

#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"
#include "qb/LogoffMessages.h"
#include "qb/MessageKinds.h"
#include "qb/ServerMessaging.h"
#include "qb/Session.h"
#include "qb/SessionActions.h"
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

QListWidget* listBox(QWidget* parent, const char* name, bool multi) {
    // MultiSelection toggles a row at each click without Ctrl, so several users can be picked one
    // after another.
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
    // The group is exclusive, so one front end at most is checked. Check1 stays outside it and is
    // kept apart from the options by Check1_Click.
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

    // Each trader found is added to the selection, because lstUsers allows several: typing one ID
    // and Enter, then another and Enter, leaves both selected.
    MakeTraderFindBox(txtFindName, lstUsers);
    connect(Check1, &QCheckBox::clicked, this, &frmLogoff::Check1_Click);
    connect(cmdOffice, &QPushButton::clicked, this, &frmLogoff::cmdOffice_Click);
    connect(cmdUser, &QPushButton::clicked, this, &frmLogoff::cmdUser_Click);
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        TerminateWinsock();
        // Hiding does not delete the window, so its lists and choices are kept.
        hide();
    });
    // Comes last, since loading fills the lists and passes on the buttons made above.
    Form_Load();
}

void frmLogoff::Form_Load() {
    // The trader list may still be on its way from the main window's load.
    work_->afterTraderList(session_, {lstUsers, txtFindName, cmdUser}, [this] { LoadTraders(); });
    LoadOffices();
    // The access is taken from the session here, when the read is set up, so the read itself does
    // not touch the session.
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
    // This entry must stay at row 0: cmdOffice_Click knows it by its position, not by its text or
    // its blank code.
    auto* all = new QListWidgetItem(QStringLiteral("All Offices"), lstOffices);
    all->setData(Qt::UserRole, QString());
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i) {
        auto* item = new QListWidgetItem(session_.aOffices[i].Name, lstOffices);
        // The row shows the name, but the log-off needs the account code, so the code travels with
        // the item.
        item->setData(Qt::UserRole, session_.aOffices[i].AccountCode);
    }
}

void frmLogoff::Check1_Click() {
    const bool all = Check1->isChecked();
    if (all) {
        // An exclusive group does not let its checked option be cleared, so the rule is lifted
        // while all are unchecked and then restored.
        frontEnds_->setExclusive(false);
        for (QAbstractButton* option : frontEnds_->buttons())
            option->setChecked(false);
        frontEnds_->setExclusive(true);
    }
    // After "All together" is unticked the options can be used again, but none is checked, so a
    // front end has to be chosen anew.
    for (QAbstractButton* option : frontEnds_->buttons())
        option->setEnabled(!all);
}

// Answers 0 when no option is checked, which is also the case while "All together" is ticked.
// FrontEndMissing therefore looks at Check1 first.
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

// True means that the user has already been told and the caller has only to stop.
bool frmLogoff::FrontEndMissing() const {
    if (Check1->isChecked() || GetFrontEndCode() != 0)
        return false;
    MsgBox(QStringLiteral("Please choose a Front End"));
    return true;
}

QList<QWidget*> frmLogoff::logoffControls() const {
    // The two log-off buttons and everything that makes up the choice. cmdClose is not among them.
    return {cmdOffice, cmdUser, lstOffices, lstUsers, Option1, Option4, Option5, Option7, Check1};
}

QList<int> frmLogoff::ProcedureCodes(int frontEnd) const {
    // With M chosen the answer is {5}. With "All together" it is 1 to 7, which includes 2, 3 and
    // 6, codes that no option stands for, and `frontEnd` is not used. Call it after
    // FrontEndMissing has answered false, or a missing choice would come back as {0}.
    if (!Check1->isChecked())
        return {frontEnd};
    QList<int> codes;
    for (int code = 1; code <= kFrontEndCodes; ++code)
        codes.append(code);
    return codes;
}

// These callbacks may run after the window is gone. Two of them capture nothing of it, and the
// third holds a QPointer, which turns null when the window is deleted.
LogoffShow frmLogoff::Shown() {
    LogoffShow show;
    show.marked = [](const Outcome<MarkedUsers>& logins) { Show(logins); };
    show.told = [window = QPointer<frmLogoff>(this)](int row) {
        // A row reported here loses its selection, so the rows not reported stay selected. item()
        // answers null for a row outside the list, which is then ignored.
        if (QListWidgetItem* item = window ? window->lstUsers->item(row) : nullptr)
            item->setSelected(false);
    };
    show.written = [](const Outcome<LogoffWritesEnd>& written) { Show(written); };
    return show;
}

void frmLogoff::cmdOffice_Click() {
    QListWidgetItem* office = lstOffices->currentItem();
    // A list's current item can be unselected, so being current is not enough to count as a
    // choice.
    if (!office || !office->isSelected()) {
        MsgBox(QStringLiteral("Please select an office"), vbOKOnly,
               QStringLiteral("No Office Selected"));
        return;
    }
    if (FrontEndMissing())
        return;
    const int frontEnd = GetFrontEndCode();
    const bool allOffices = lstOffices->row(office) == 0;
    QList<OfficeToLogOff> offices;
    if (allOffices) {
        // "All Offices" is spread into the session's offices, each with its own code and name; the
        // entry's own blank code is not passed on.
        for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
            offices.append({session_.aOffices[i].AccountCode, session_.aOffices[i].Name});
    } else {
        offices.append({office->data(Qt::UserRole).toString(), office->text()});
    }
    // With "All together" the front end passed is 0 and the codes are 1 to 7; otherwise the codes
    // hold just that front end.
    StartOfficeLogoff(*session_.messaging, Access::Of(session_), offices, allOffices, frontEnd,
                      ProcedureCodes(frontEnd), Shown(),
                      [chosen = office->text(),
                       held = work_->wait(logoffControls())](const Outcome<LogoffEnd>& ended) {
                          // Show is asked first, so the value is not read once a failure has been
                          // shown. An end with `told` false closes without a message.
                          if (Show(ended) || !ended.value().told)
                              return;
                          // The name was copied at the start, so a later change of selection
                          // cannot alter the text. For the first entry it reads "All users at All
                          // Offices have been logged off."
                          MsgBox(ended.value().failed
                                     ? kNotAll
                                     : QStringLiteral("All users at ") + chosen +
                                           QStringLiteral(" have been logged off."),
                                 vbOKOnly, kTitleLogoff);
                      });
}

void frmLogoff::cmdUser_Click() {
    if (lstUsers->selectedItems().isEmpty()) {
        MsgBox(QStringLiteral("Please select a user"), vbOKOnly, QStringLiteral("Duh!"));
        return;
    }
    if (FrontEndMissing())
        return;
    // The row number is kept with each ID so that the `told` callback can find the list entry
    // again. Rows are gathered from the top down, not in the order they were clicked.
    QList<std::pair<int, QString>> rows;
    for (int row = 0; row < lstUsers->count(); ++row) {
        const QListWidgetItem* item = lstUsers->item(row);
        if (item->isSelected() && !item->text().isEmpty())
            rows.append({row, item->text()});
    }
    // Reached with no rows when the selected entries all have blank texts; the method then ends
    // silently.
    if (rows.isEmpty())
        return;
    QStringList ids;
    for (const auto& row : rows)
        ids << row.second;
    // Nobody is logged off while one of the ids cannot be sent.
    if (const auto refusal = CheckRecipients(ids)) {
        // The check covers the whole selection before anything starts, so one refused ID holds
        // back the others as well.
        ShowRefusal(*refusal);
        return;
    }
    const int frontEnd = GetFrontEndCode();
    StartUserLogoff(
        *session_.messaging, Access::Of(session_), rows, frontEnd, ProcedureCodes(frontEnd),
        Shown(), [held = work_->wait(logoffControls())](const Outcome<LogoffEnd>& ended) {
            // Two different ends are shown here: a failure of the operation itself, and a log-off
            // that ran but reports in `stopped` that it was not done. The closing message follows
            // only when neither applies.
            if (Show(ended) || ShowIfNotDone(ended.value().stopped))
                return;
            MsgBox(ended.value().failed ? kNotAll
                                        : QStringLiteral("User(s): ") + ended.value().traderList +
                                              QStringLiteral(" has/have been logged off."),
                   vbOKOnly, QStringLiteral("User(s) Logoff"));
        });
}

} // namespace qb
