#pragma once
#include <QWidget>

class QLineEdit;

namespace qb {

// The administrator accounts.
class frmAdminUser : public QWidget {
    Q_OBJECT
public:
    explicit frmAdminUser(QWidget* parent = nullptr);

    // The administrator selected on the screen.
    QLineEdit* txtUser;
};

} // namespace qb
