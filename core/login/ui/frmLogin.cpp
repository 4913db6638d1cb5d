#include "qb/frmLogin.h"
#include "qb/KeyTyping.h"
#include "qb/ServiceBoxes.h"

#include "qb/Async.h"
#include "qb/Audit.h"
#include "qb/DbCalls.h"
#include "qb/Dialogs.h"
#include "qb/Forms.h"
#include "qb/LoginCheck.h"
#include "qb/LoginParts.h"
#include "qb/LoginRules.h"
#include "qb/ProgramEnd.h"
#include "qb/Session.h"
#include "qb/SharedLists.h"
#include "qb/VbRuntime.h"
#include "qb/WindowWork.h"
#include "qb/cRegistry.h"
#include "qb/frmChangePassword.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qb {

namespace {
const QString kLogin = QStringLiteral("Login");
const QString kLastAdministrator = QStringLiteral("LastAdministrator");
} // namespace

frmLogin::frmLogin(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      session_(session), work_(new WindowWork(this)) {
    setObjectName(QStringLiteral("frmLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quellborne Admin"));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblTitle = new QLabel(QStringLiteral("Quellborne Admin Login"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    lblTitle->setFont(titleFont);
    lblTitle->setAlignment(Qt::AlignCenter);

    txtUser = login::NewTextBox(this, QStringLiteral("txtUser"), 6, false);
    TypeInCapitals(txtUser);
    txtPassword = login::NewTextBox(this, QStringLiteral("txtPassword"), 32, true);
    cmdOK = login::NewButton(this, QStringLiteral("cmdOK"), QStringLiteral("OK"), true);
    cmdExit = login::NewButton(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"), false);
    login::LayOut(this, {lblVersion, lblTitle},
                  {{QStringLiteral("User:"), txtUser}, {QStringLiteral("Password:"), txtPassword}},
                  cmdOK, cmdExit);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmLogin::cmdExit_Click);

    // Load
    lblVersion->setText(session_.sAppVersion);
    // The last administrator admitted here is proposed; only his password is asked.
    txtUser->setText(ReadUserSetting(kLastAdministrator, QString()));
    if (!txtUser->text().isEmpty())
        txtPassword->setFocus();
    // Created without ownership and never waited on; the handle stays open
    // until the program ends.
    session_.hAppMutex = std::make_unique<NamedMutex>(QStringLiteral("QuellborneAdmin"));
    // Read while the administrator types; read again at OK once it is old.
    async::RunBeside(
        this, [access = Access::Of(session_)] { return login::ReadLockedVersion(access); },
        [this](const Outcome<QString>& read) {
            if (!read.isDone())
                return; // read again at OK, which reports what fails
            lockedVersion_ = read.value();
            lockedVersionAge_.start();
        });
}

std::optional<QString> frmLogin::lockedVersionStillFresh() const {
    constexpr qint64 kFreshMs = 60000;
    if (lockedVersion_ && lockedVersionAge_.elapsed() < kFreshMs)
        return lockedVersion_;
    return std::nullopt;
}

frmLogin::~frmLogin() = default;

void frmLogin::reject() {}

void frmLogin::closeEvent(QCloseEvent* event) {
    // The mutex is never owned, so releasing it at unload has nothing to do.
    // (QDialog's own handling would turn the close into a reject.)
    event->accept();
    if (!bHandedOver)
        End(); // no other window is open yet
}

void frmLogin::Unload() {
    bHandedOver = true;
    close();
}

void frmLogin::cmdExit_Click() {
    close();
}

void frmLogin::cmdOK_Click() {
    if (txtUser->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your username"), vbOKOnly, kLogin);
        return;
    }
    if (txtPassword->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter your password"), vbOKOnly, kLogin);
        return;
    }

    // The boxes stay as typed while the check runs; OK waits for its answer.
    work_->start(
        {cmdOK, txtUser, txtPassword},
        [access = Access::Of(session_), version = session_.sAppVersion, user = txtUser->text(),
         password = txtPassword->text(), locked = lockedVersionStillFresh()] {
            return login::CheckLogin(access, version, user, password, locked);
        },
        [this](const Outcome<login::LoginCheck>& check) {
            if (ShowIfNotDone(check)) { // a failure, or a version no longer let in
                if (!check.isCancelled())
                    End();
                return;
            }
            TakeLoginCheck(check.value());
        });
}

void frmLogin::TakeLoginCheck(const login::LoginCheck& check) {
    const int32_t result = check.result;
    switch (result) {
    case 0:
        if (!CheckPrivileges(check))
            return;
        // The trader list is the longest read of the main window's load: it
        // starts first, before the window is made and the name is saved.
        Admit(true, check.actingToken, [this] {
            StartLoadingTraderList(session_, &ShowListReports, Administrators::Skip);
            login::ShowMainWindow(session_);
        });
        Unload();
        break;
    case 1:
    case 2:
    case 3:
    case 5: {
        if (!CheckPrivileges(check))
            return;
        const int answer =
            MsgBox(QStringLiteral("Your password will expire in ") + QString::number(result) +
                       QStringLiteral(" days.  Would you like to change your password now?"),
                   vbYesNo, kLogin);
        Admit(true, check.actingToken);
        if (answer == vbYes)
            forms::Load<frmChangePassword>(session_).show();
        else
            login::ShowMainWindow(session_);
        Unload();
        break;
    }
    case -5:
        MsgBox(QStringLiteral("Your account has been locked out.  Please contact your supervisor."),
               vbOKOnly, kLogin);
        break;
    case -6:
    case -7:
        if (!CheckPrivileges(check))
            return;
        MsgBox((result == -7 ? QStringLiteral("Your password has been set by an administrator.  ")
                             : QString()) +
                   kForcedChangeText,
               vbOKOnly, kLogin);
        Admit(false, check.actingToken);
        forms::Load<frmChangePassword>(session_).show();
        Unload();
        break;
    default:
        MsgBox(QStringLiteral("Invalid username or password.  Please try again."), vbOKOnly,
               kLogin);
        break;
    }
}

void frmLogin::Admit(bool accepted, const QString& actingToken,
                     const std::function<void()>& beforeSaving) {
    session_.sAdminUser = Trim(txtUser->text());
    session_.SetActingToken(actingToken);
    if (accepted)
        session_.bLoginAccepted = true;
    if (beforeSaving)
        beforeSaving();
    WriteUserSetting(kLastAdministrator, session_.sAdminUser);
}

bool frmLogin::CheckPrivileges(const login::LoginCheck& check) {
    // One privilege is enough.
    const QStringList& values = check.privileges;
    const bool holdsOne = values.size() > 1 || (values.size() == 1 && !values.first().isEmpty());
    if (!holdsOne)
        MsgBox(QStringLiteral("You do not have sufficient privileges to use this program."),
               vbOKOnly);
    return holdsOne;
}

} // namespace qb
