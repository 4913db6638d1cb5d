#include "qb/PasswordReset.h"

#include "qb/Dialogs.h"
#include "qb/Global.h"
#include "qb/LoginRules.h"
#include "qb/UAPerms.h"
#include "qb/VbRuntime.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

QString TraderPasswordRulesText()
{
    return QString(kPasswordRulesText).replace(QStringLiteral("(such as !,$,#,%)"), QStringLiteral("(such as !,$,#)"));
}

std::optional<QString> OpenerBoxText(const QString& formName, const QString& boxName)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != formName)
            continue;
        if (auto* box = window->findChild<QLineEdit*>(boxName))
            return box->text();
    }
    return std::nullopt;
}

namespace {
QLineEdit* passwordBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(32);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    return box;
}
} // namespace

PasswordResetDialog::PasswordResetDialog(const QString& formName, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);

    lblChangePassword = new QLabel(QStringLiteral("Please enter a new password:"), this);
    lblChangePassword->setObjectName(QStringLiteral("lblChangePassword"));
    auto* lblPassword = new QLabel(QStringLiteral("Password:"), this);
    txtPassword = passwordBox(this, QStringLiteral("txtPassword"));
    lblPassword->setBuddy(txtPassword);
    auto* lblConfirm = new QLabel(QStringLiteral("Confirm:"), this);
    txtConfirm = passwordBox(this, QStringLiteral("txtConfirm"));
    lblConfirm->setBuddy(txtConfirm);
    txtPassword->installEventFilter(this);
    txtConfirm->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(lblPassword, 0, 0);
    fields->addWidget(txtPassword, 0, 1);
    fields->addWidget(lblConfirm, 1, 0);
    fields->addWidget(txtConfirm, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdExit);
    buttons->addStretch();
    auto* rows = new QVBoxLayout(this);
    rows->addWidget(lblChangePassword);
    rows->addLayout(fields);
    rows->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &PasswordResetDialog::CloseDialog);
}

void PasswordResetDialog::ShowModal(QWidget* owner)
{
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    txtPassword->setFocus();
    exec();
}

bool PasswordResetDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a box selects its text, so typing replaces it.
    if (event->type() == QEvent::FocusIn && (watched == txtPassword || watched == txtConfirm))
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}

void PasswordResetDialog::reject()
{
    CloseDialog();
}

void PasswordResetDialog::CloseDialog()
{
    txtPassword->clear();
    txtConfirm->clear();
    txtPassword->setFocus();
    done(QDialog::Rejected);
}

void PasswordResetDialog::Refuse(const QString& text)
{
    MsgBox(text, vbOKOnly, windowTitle());
    txtPassword->setFocus();
    txtPassword->selectAll();
}

bool PasswordResetDialog::HoldsRight(const QString& openerForm, const QString& rightName)
{
    UAPerms perms;
    perms.RetrieveFormObjects(openerForm);
    if (perms.isAllowed(rightName))
        return true;
    MsgBox(QStringLiteral("Admin user, ") + sAdminUser + QStringLiteral(", has no permission"), vbOKOnly,
           windowTitle());
    return false;
}

std::optional<int32_t> PasswordResetDialog::RunReset(const QString& procedure, const QString& userId)
{
    try {
        ado::Command cmd(cnCurrent);
        cmd.setCommandText(procedure);
        cmd.setCommandType(ado::adCmdStoredProc);
        cmd.addParameter(QStringLiteral("@RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue);
        cmd.addParameter(QStringLiteral("@UserID"), ado::adVarChar, ado::adParamInput, 15, userId);
        cmd.addParameter(QStringLiteral("@newPassword"), ado::adVarChar, ado::adParamInput, 32, txtPassword->text());
        cmd.addParameter(QStringLiteral("@isAdminReset"), ado::adTinyInt, ado::adParamInput, 0, 1);
        cmd.execute(nullptr, ado::adExecuteNoRecords);
        const QVariant value = cmd.parameter(QStringLiteral("@RETURN_VALUE")).value();
        if (!value.isValid() || value.isNull())
            Raise(vbErrInvalidNull);
        bool number = false;
        const int32_t result = value.toInt(&number);
        if (!number)
            Raise(vbErrTypeMismatch);
        return result;
    } catch (const std::exception& error) {
        ShowDBError(error, cnCurrent);
        txtPassword->clear();
        txtConfirm->clear();
        End();
        return std::nullopt;
    }
}

} // namespace qb
