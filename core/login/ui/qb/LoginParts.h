#pragma once
// Pieces the login window and the password dialog share.
#include <QList>
#include <QString>

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qb {
class Session;
}

namespace qb::login {

// A text box of at most `maxLength` characters; a password box shows "*".
QLineEdit* NewTextBox(QWidget* parent, const QString& name, int maxLength, bool password);
// OK (the default button) and its partner.
QPushButton* NewButton(QWidget* parent, const QString& name, const QString& caption,
                       bool isDefault);

struct FieldRow {
    QString caption; // "User:"
    QLineEdit* box;
};
// From top to bottom: the labels, the captioned boxes, the two buttons side
// by side; then the dialog takes its fixed size.
void LayOut(QDialog* dialog, const QList<QLabel*>& labels, const QList<FieldRow>& rows,
            QPushButton* ok, QPushButton* other);

// The two boxes and buttons of the password dialogs: "Password:" and
// "Confirm:" (at most 32 characters, shown as "*"; entering either selects its
// whole text, so typing replaces it), OK (the default button) and Cancel, laid
// out under `labels`.
struct PasswordControls {
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QPushButton* cmdOK;
    QPushButton* cmdExit;
};
PasswordControls LayOutPasswordDialog(QDialog* dialog, const QList<QLabel*>& labels);

// What admission leads to: the main window, opened by its name, loaded and
// shown (a failed load ends the program instead). Nothing more when it is up.
void ShowMainWindow(Session& session);

} // namespace qb::login
