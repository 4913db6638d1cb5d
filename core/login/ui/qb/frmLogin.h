#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qb {

class Session;
class WindowWork;
namespace login {
struct LoginCheck;
}

// The login window: admits one administrator per run (version lock,
// password check, privileges), then opens the main window or the password
// dialog. Start-up shows it modeless as the first window.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(Session& session, QWidget* parent = nullptr);
    ~frmLogin() override;

    QLabel* lblVersion;
    QLabel* lblTitle;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdExit;

    void reject() override; // Escape does nothing: only Exit and the close box leave

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdOK_Click();
    void cmdExit_Click();
    void TakeLoginCheck(const login::LoginCheck& check);
    bool CheckPrivileges(const login::LoginCheck& check);
    // Takes the administrator in; `beforeSaving` runs before his name is
    // saved as the last one (a write that waits for the disk).
    void Admit(bool accepted, const QString& actingToken,
               const std::function<void()>& beforeSaving = {});
    void Unload();

    bool bHandedOver = false; // unloaded on an admitted path, the program goes on
    // The lowest version that may log in, read while the administrator types.
    std::optional<QString> lockedVersion_;
    QElapsedTimer lockedVersionAge_;
    std::optional<QString> lockedVersionStillFresh() const;

private:
    Session& session_;
    WindowWork* work_;
};

} // namespace qb
