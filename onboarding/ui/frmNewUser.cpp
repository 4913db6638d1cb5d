/*
 * Runs a window that takes a new trader's account details and the traders to copy settings from,
 * checks them and has the trader created. The constructor builds the controls, then fills the
 * source lists from the session and starts reading the known user ids into users. A submit waits
 * for the trader list, gathers the fields into one WizardForm, checks it and hands the same form
 * to the creation work. On success the new id joins users and the session's trader list is loaded
 * again. The Exit button hides the window and puts the fields back for its next showing.
 */
#include "qb/frmNewUser.h"
#include "qb/ServiceBoxes.h"

#include "qb/CreationOperations.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/KeyTyping.h"
#include "qb/NamedControls.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

// HoldAtMost limits the length; with capitals set, TypeInCapitals is applied as well, which the
// two trader id boxes ask for.
QLineEdit* NewBox(QWidget* parent, const char* name, int maxLength, bool capitals) {
    auto* box = Named(new QLineEdit(parent), name);
    HoldAtMost(box, maxLength);
    if (capitals)
        TypeInCapitals(box);
    return box;
}

QComboBox* NewUserCombo(QWidget* parent, const char* name) {
    auto* combo = Named(new QComboBox(parent), name);
    // Must come before lineEdit() is used below: a combo that is not editable has no line edit and
    // returns null.
    combo->setEditable(true);
    // Typed text stays in the edit line and does not become a list entry when Enter is pressed, so
    // the lists keep to what LoadUsers put in them.
    combo->setInsertPolicy(QComboBox::NoInsert);
    TypeInCapitals(combo->lineEdit());
    return combo;
}

} // namespace

frmNewUser::frmNewUser(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmNewUser"));
    setWindowTitle(QStringLiteral("New User WIzard"));
    setAttribute(Qt::WA_DeleteOnClose); // the close box unloads; Exit only hides
    BuildControls();
    // The check box starts unticked and no toggled signal has come yet, so the matching state of
    // this box is set by hand.
    txtAllFromOne->setEnabled(false);
    LoadUsers();
}

void frmNewUser::BuildControls() {
    auto* rows = new QVBoxLayout(this);
    // The layout holds the window at its size hint, so the user cannot resize it.
    rows->setSizeConstraint(QLayout::SetFixedSize);

    auto* account = new QGroupBox(QStringLiteral(" New Trader Account Info"), this);
    auto* accountRows = new QFormLayout(account);
    txtID = NewBox(account, "txtID", 8, true);
    txtFullName = NewBox(account, "txtFullName", 50, false);
    txtPwd = NewBox(account, "txtPwd", 10, false);
    txtPwd->setEchoMode(QLineEdit::Password);
    cboOffice = Named(new QComboBox(account), "cboOffice");
    // Making the box editable also creates its default completer, so the completer() call below
    // depends on this coming first.
    cboOffice->setEditable(true);
    cboOffice->setInsertPolicy(QComboBox::NoInsert);
    // An office typed in another letter case names none: leaving the box
    // must not turn it into the listed one.
    cboOffice->completer()->setCaseSensitivity(Qt::CaseSensitive);
    txtAccNum = NewBox(account, "txtAccNum", 8, false);
    // Sends the box's key presses through eventFilter, which lets RefusedKey turn characters down
    // before the box sees them.
    txtAccNum->installEventFilter(this);
    cboAcc = NewUserCombo(account, "cboAcc");
    accountRows->addRow(QStringLiteral("New TraderID"), txtID);
    accountRows->addRow(QStringLiteral("First and Last Name"), txtFullName);
    accountRows->addRow(QStringLiteral("Password"), txtPwd);
    accountRows->addRow(QStringLiteral("Office name"), cboOffice);
    accountRows->addRow(QStringLiteral("Account Number"), txtAccNum);
    accountRows->addRow(QStringLiteral("Copy Account fields from"), cboAcc);
    rows->addWidget(account);

    auto* settings = new QGroupBox(QStringLiteral("Choose settings from Categories and IDs"), this);
    auto* settingsRows = new QFormLayout(settings);
    cboSrv = NewUserCombo(settings, "cboSrv");
    cboConfig = NewUserCombo(settings, "cboConfig");
    cboTrd = NewUserCombo(settings, "cboTrd");
    cboLyt = NewUserCombo(settings, "cboLyt");
    cboKmp = NewUserCombo(settings, "cboKmp");
    cboKmpCnf = NewUserCombo(settings, "cboKmpCnf");
    settingsRows->addRow(QStringLiteral("Servers"), cboSrv);
    settingsRows->addRow(QStringLiteral("Config"), cboConfig);
    settingsRows->addRow(QStringLiteral("Trading"), cboTrd);
    settingsRows->addRow(QStringLiteral("Layout"), cboLyt);
    settingsRows->addRow(QStringLiteral("Keyboard mapping"), cboKmp);
    settingsRows->addRow(QStringLiteral("Keyboard mapping and Config"), cboKmpCnf);
    chkAll = Named(
        new QCheckBox(QStringLiteral("I preffer to copy all categories from user:"), settings),
        "chkAll");
    txtAllFromOne = NewBox(settings, "txtAllFromOne", 8, true);
    settingsRows->addRow(chkAll, txtAllFromOne);
    rows->addWidget(settings);

    auto* buttons = new QHBoxLayout;
    cmdSubmit = CommandButton(this, "cmdSubmit", QStringLiteral("S U B M I T"));
    cmdCncl = CommandButton(this, "cmdCncl", QStringLiteral("Exit"));
    buttons->addWidget(cmdSubmit);
    buttons->addStretch();
    buttons->addWidget(cmdCncl);
    rows->addLayout(buttons);

    connect(chkAll, &QCheckBox::toggled, this, [this] { SetCategorySourcesEnabled(); });
    connect(cmdSubmit, &QPushButton::clicked, this, [this] { CreateNewTrader(); });
    connect(cmdCncl, &QPushButton::clicked, this, [this] { ResetWizard(); });
}

QList<QComboBox*> frmNewUser::CategoryCombos() const {
    return {cboSrv, cboConfig, cboTrd, cboLyt, cboKmp, cboKmpCnf};
}

// Changes the edit text alone, not the current index. That is enough because Form reads
// currentText(), which for an editable combo is the edit text. An empty list gives an empty text.
void frmNewUser::ShowFirstUsers() {
    for (QComboBox* combo : CategoryCombos())
        combo->setEditText(combo->count() > 0 ? combo->itemText(0) : QString());
}

void frmNewUser::LoadUsers() {
    // Starts an empty collection before the read begins, since TakeUsers dereferences users
    // without testing it.
    users.emplace();
    for (QComboBox* combo : CategoryCombos())
        combo->clear();
    cboAcc->clear();
    // Sources are only the administrator's traders.
    QStringList sources = session_.traders.ids();
    // The order decides the preset too: with ids B and A, the category combos start at A.
    sources.sort();
    for (QComboBox* combo : CategoryCombos())
        combo->addItems(sources);
    cboAcc->addItems(sources);
    // Adding entries to an empty combo makes the first one current and shows its text. Clearing it
    // here leaves no account source preset, unlike the category combos.
    cboAcc->setEditText(QString());
    ShowFirstUsers();
    cboOffice->clear();
    for (qsizetype i = 0; i < session_.aOffices.size(); ++i)
        cboOffice->addItem(session_.aOffices[i].Name);
    // Undoes the automatic choice of the first office, so an office has to be picked or typed.
    cboOffice->setCurrentIndex(-1);
    cboOffice->setEditText(QString());
    // The work gets an Access made from the session beforehand, not the session itself; the
    // widgets and users are touched in the result handler.
    work_->start(
        {cmdSubmit}, [access = Access::Of(session_)] { return ReadKnownUsers(access); },
        [this](const Outcome<QStringList>& known) {
            // The known users stay as far as they were read.
            Show(known,
                 {[this](const QStringList& users) { TakeUsers(users); }, EveryFailedPart()});
        });
}

// Ids already held are skipped: if the read gives A, B, A, the second A changes nothing.
void frmNewUser::TakeUsers(const QStringList& known) {
    for (const QString& id : known)
        if (!users->Contains(id))
            users->Add(id, id);
}

// The category combos and txtAllFromOne exclude each other: ticked, the one box supplies the
// source; unticked, the combos do.
void frmNewUser::SetCategorySourcesEnabled() {
    const bool all = chkAll->isChecked();
    for (QComboBox* combo : CategoryCombos())
        combo->setEnabled(!all);
    txtAllFromOne->setEnabled(all);
}

void frmNewUser::ResetWizard() {
    hide();
    chkAll->setChecked(false);
    // setChecked emits toggled only when the state changes, so this call sets the enabled states
    // even if the box was already unticked.
    SetCategorySourcesEnabled();
    for (QLineEdit* box : {txtID, txtFullName, txtPwd, txtAccNum, txtAllFromOne})
        box->clear();
    // The search goes down through the group boxes, so it also empties cboOffice and cboAcc.
    // ShowFirstUsers must follow it, or the category combos would stay blank.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEditText(QString());
    ShowFirstUsers();
}

void frmNewUser::CreateNewTrader() {
    // The fields are read inside the callback, after the wait, so the check works with the trader
    // list and the field texts as they are then.
    work_->afterTraderList(session_, {cmdSubmit}, [this] { CheckAndCreate(); });
}

QList<QComboBox*> frmNewUser::KindCombos() const {
    // In the order of kNewTraderKinds.
    return {cboSrv, cboConfig, cboTrd, cboLyt, cboKmp, cboKmpCnf};
}

WizardForm frmNewUser::Form() const {
    WizardForm form;
    form.id = txtID->text();
    form.fullName = txtFullName->text();
    form.password = txtPwd->text();
    form.officeName = cboOffice->currentText();
    form.accountNumber = txtAccNum->text();
    form.accountSource = cboAcc->currentText();
    form.allFlag = chkAll->isChecked();
    form.allFromOne = txtAllFromOne->text();
    const QList<QComboBox*> kinds = KindCombos();
    // Position links a source to its combo. form.sources must not have more entries than
    // KindCombos, because value() returns null past the end and the result is dereferenced here.
    for (size_t kind = 0; kind < form.sources.size(); ++kind)
        form.sources[kind] = kinds.value(static_cast<qsizetype>(kind))->currentText();
    if (users)
        form.knownUsers = TraderList::OfIds(users->items());
    form.traders = session_.traders;
    form.offices = session_.aOffices;
    return form;
}

void frmNewUser::FocusField(WizardField field) {
    const std::pair<WizardField, QWidget*> fields[] = {{WizardField::Id, txtID},
                                                       {WizardField::FullName, txtFullName},
                                                       {WizardField::Password, txtPwd},
                                                       {WizardField::Office, cboOffice},
                                                       {WizardField::AccountNumber, txtAccNum},
                                                       {WizardField::AccountSource, cboAcc},
                                                       {WizardField::AllFromOne, txtAllFromOne}};
    QWidget* focus = nullptr;
    for (const auto& [named, box] : fields)
        if (named == field)
            focus = box;
    const QList<QComboBox*> kinds = KindCombos();
    for (size_t kind = 0; kind < kKindSourceFields.size(); ++kind)
        if (kKindSourceFields[kind] == field)
            focus = kinds.value(static_cast<qsizetype>(kind));
    // A disabled widget is passed over. With chkAll ticked, a refusal that names a category source
    // therefore leaves the focus where it was, as does a field found in neither table.
    if (focus && focus->isEnabled())
        focus->setFocus();
}

void frmNewUser::CheckAndCreate() {
    WizardForm form = Form();
    const Outcome<NewTrader> checked = CheckWizardTrader(form);
    // A refused form ends here with the focus on the field the refusal names; Create is reached
    // only with a checked one.
    if (ShowIfNotDone(checked))
        return FocusField(checked.refusal().field);
    Create(std::move(form), checked.value().id);
}

void frmNewUser::Create(WizardForm form, const QString& id) {
    // The form is moved into the work, so later edits in the window do not change what is created.
    // The result handler keeps its own copy of id, as the parameter is a reference to a value
    // owned by the caller.
    work_->start(
        {cmdSubmit, cmdCncl},
        [access = Access::Of(session_), form = std::move(form)] {
            return CreateWizardTrader(access, form);
        },
        [this, id](const Outcome<WizardCreated>& created) {
            // A failure is told as a creation that did not go through too.
            if (Show(created, [&id](const DbFailure& failure) {
                    ShowDBError(failure);
                    ShowRefusal(WizardNotCreated(id));
                }))
                return;
            // Recorded at once, so the next Form() counts this id among the known users without
            // another ReadKnownUsers.
            users->Add(id, id);
            StartLoadingTraderList(session_, &ShowListReports);
            // The success message waits for the reload started just above, so it is not shown as
            // soon as the creation returns.
            work_->afterTraderList(session_, {cmdSubmit}, [id] {
                MsgBox(QStringLiteral("New TraderID ") + id +
                           QStringLiteral(" and the Quellborne settings have been created"),
                       vbExclamation);
            });
        });
}

bool frmNewUser::eventFilter(QObject* watched, QEvent* event) {
    // The event type is tested before the cast, which is valid for key events only. Returning true
    // swallows a refused key; other events go on to QWidget.
    if (watched == txtAccNum && event->type() == QEvent::KeyPress &&
        RefusedKey(watched, static_cast<QKeyEvent*>(event), QStringLiteral("0123456789.")))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace qb
