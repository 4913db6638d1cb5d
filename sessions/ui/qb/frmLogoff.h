#pragma once
#include <QWidget>

namespace qb {

// Log-off of users.
class frmLogoff : public QWidget {
    Q_OBJECT
public:
    explicit frmLogoff(QWidget* parent = nullptr);
};

} // namespace qb
