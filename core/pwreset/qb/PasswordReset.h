#pragma once
// What the two reset dialogs share: the layout, the closing, the call of the
// reset procedure and the check of the administrator's right.
#include "qb/LoginCalls.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

// The trader form of the password rules text: without "%", which a trader's
// password may not hold.
QString TraderPasswordRulesText();

// The text of the box `boxName` of the loaded window `formName` (nullopt when
// the window or the box is not there).
std::optional<QString> OpenerBoxText(const QString& formName, const QString& boxName);
// A property the loaded window `formName` declares (nullopt when the window
// is not there).
std::optional<QVariant> OpenerProperty(const QString& formName, const char* property);

class Session;

class PasswordResetDialog : public QDialog {
    Q_OBJECT
public:
    QLabel* lblChangePassword;
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QPushButton* cmdOK;
    QPushButton* cmdExit;

    // Shows the dialog modally and returns when it is hidden again.
    void ShowModal(QWidget* owner = nullptr);

    void reject() override; // Escape and the close box are Cancel

protected:
    PasswordResetDialog(Session& session, const QString& formName, const QString& caption,
                        QWidget* parent);

    Session& session_;

    virtual void cmdOK_Click() = 0;
    // Empties both boxes, puts the focus into the password box, hides.
    void CloseDialog();
    // A box with the dialog's caption as title, then the focus into the
    // password box with its text selected.
    void Refuse(const QString& text);
    // The administrator holds the right `rightName` on the opener's form
    // `openerForm`; a box tells him when he does not.
    bool HoldsRight(const QString& openerForm, const QString& rightName);
    // Resets the owner's password on the current database for the user; a refusal shows
    // the password rules text, a success its audit record (auditCode,
    // "Modified " and the id), its box, and closes the dialog. A failure is
    // shown and ends the program.
    void ResetPassword(login::PasswordOwner owner, const QString& userId, int32_t auditCode);
};

} // namespace qb
