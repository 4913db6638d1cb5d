#pragma once
#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;

// The administrator's own password change right after login: offered (the
// login is accepted; Cancel and close lead to the main window) or forced (the
// main window opens only after a successful change; Cancel ends the program).
class frmChangePassword : public QDialog {
    Q_OBJECT
public:
    explicit frmChangePassword(Session& session, QWidget* parent = nullptr);
    ~frmChangePassword() override;

    QLabel* lblPasswordExpired;
    QLabel* lblChangePassword;
    QLineEdit* txtPassword;
    QLineEdit* txtConfirm;
    QPushButton* cmdOK;
    QPushButton* cmdExit;

    void reject() override; // Escape is Cancel

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdOK_Click();
    void cmdExit_Click();
    void RefusePassword(const QString& title);
    void TakeChangeResult(int32_t result);

    bool bEnding = false; // Cancel of a forced change already ended the program

private:
    Session& session_;
    WindowWork* work_;
};

} // namespace qb
