#pragma once
// What the two reset dialogs share: the layout, the closing, the call of the
// reset procedure and the check of the administrator's right.
#include "qb/LoginCalls.h"
#include "qb/LoginRules.h" // TraderPasswordRulesText
#include "qb/PasswordResetRun.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

// The text of the box `boxName` of the loaded window `formName` (nullopt when
// the window or the box is not there).
std::optional<QString> OpenerBoxText(const QString& formName, const QString& boxName);
// A property the loaded window `formName` declares (nullopt when the window
// is not there).
std::optional<QVariant> OpenerProperty(const QString& formName, const char* property);

class Session;
class WindowWork;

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
    WindowWork* work_;

    virtual void cmdOK_Click() = 0;
    // Empties both boxes, puts the focus into the password box, hides.
    void CloseDialog();
    // A box with the dialog's caption as title, then the focus into the
    // password box with its text selected.
    void Refuse(const QString& text);
    void SelectPassword();
    // Runs the reset off the GUI thread (the password is the box's): a
    // refused password shows its box and is typed again; nobody selected or
    // a missing right shows its box, a success its box after its audit
    // record, and closes the dialog. A failure of the reset is shown and
    // ends the program.
    void StartReset(PasswordResetRequest request);

private:
    void TakeResetRun(const PasswordResetRun& run, const PartFailures<ResetPart>& failed);
};

} // namespace qb
