/*
 * Builds the controls and layout for the login's dialogs and opens the main window. The password
 * dialog's function makes its boxes and buttons with the small factory functions, passes them to
 * the general layout function and returns the pointers for the dialog to use. Every widget gets a
 * parent, which deletes it in Qt's usual way.
 */
#include "qb/LoginParts.h"

#include "qb/Forms.h"
#include "qb/KeyTyping.h"

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb::login {

QLineEdit* NewTextBox(QWidget* parent, const QString& name, int maxLength, bool password) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    HoldAtMost(box, maxLength);
    if (password) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    }
    return box;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption,
                       bool isDefault) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setDefault(isDefault);
    // Qt makes buttons in a dialog auto-default, so a focused Cancel would take over the Enter
    // key. Switching this off leaves Enter with the default button.
    button->setAutoDefault(isDefault);
    return button;
}

void LayOut(QDialog* dialog, const QList<QLabel*>& labels, const QList<FieldRow>& rows,
            QPushButton* ok, QPushButton* other) {
    auto* fields = new QGridLayout;
    for (int i = 0; i < rows.size(); ++i) {
        auto* caption = new QLabel(rows[i].caption, dialog);
        caption->setBuddy(rows[i].box);
        fields->addWidget(caption, i, 0);
        fields->addWidget(rows[i].box, i, 1);
    }
    auto* buttons = new QHBoxLayout;
    // Equal stretches on both sides keep the two buttons centred.
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(other);
    buttons->addStretch();
    // Passing the dialog installs this as its layout; the grid and the button row have no parent
    // until they are added to it below.
    auto* column = new QVBoxLayout(dialog);
    for (QLabel* label : labels)
        column->addWidget(label);
    column->addLayout(fields);
    column->addLayout(buttons);
    // Must come last, because the size hint counts only what is already laid out. The width is at
    // least 300 and the height follows the hint: 240 by 160 becomes 300 by 160.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(QSize(300, 0)));
}

PasswordControls LayOutPasswordDialog(QDialog* dialog, const QList<QLabel*>& labels) {
    PasswordControls c;
    // The limit of 32 equals the size of the password parameters in the login's procedure calls.
    // Creation order also sets the default tab order: password, confirmation, OK, Cancel.
    c.txtPassword = NewTextBox(dialog, QStringLiteral("txtPassword"), 32, true);
    c.txtConfirm = NewTextBox(dialog, QStringLiteral("txtConfirm"), 32, true);
    SelectTextOnEntry(c.txtPassword);
    SelectTextOnEntry(c.txtConfirm);
    c.cmdOK = NewButton(dialog, QStringLiteral("cmdOK"), QStringLiteral("OK"), true);
    c.cmdExit = NewButton(dialog, QStringLiteral("cmdExit"), QStringLiteral("Cancel"), false);
    LayOut(
        dialog, labels,
        {{QStringLiteral("Password:"), c.txtPassword}, {QStringLiteral("Confirm:"), c.txtConfirm}},
        c.cmdOK, c.cmdExit);
    return c;
}

void ShowMainWindow(Session& session) {
    // A window whose load failed refuses to be shown.
    forms::Load(session, QStringLiteral("frmMain")).show();
}

} // namespace qb::login
