#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace qb {

// The administrator accounts.
class frmAdminUser : public QWidget {
    Q_OBJECT
public:
    explicit frmAdminUser(QWidget* parent = nullptr);

    // The administrator selected on the screen.
    QLineEdit* txtUser;
    // "Change Password": the reset dialog for the administrator in txtUser.
    QPushButton* cmdChangePassword;
};

} // namespace qb
