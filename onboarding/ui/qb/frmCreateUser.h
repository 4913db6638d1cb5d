#pragma once
#include <QDialog>

namespace qb {

// Creation of new trader ids from source accounts.
class frmCreateUser : public QDialog {
    Q_OBJECT
public:
    explicit frmCreateUser(QWidget* parent = nullptr);
};

} // namespace qb
