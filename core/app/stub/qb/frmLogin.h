#pragma once
#include <QDialog>

class QLabel;

namespace qb {

// The login window, the first window of a run. Start-up shows it modeless.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    QLabel* lblVersion;
};

// The one login window of the run (created at the first call).
frmLogin& LoginWindow();

} // namespace qb
