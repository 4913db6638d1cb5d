#pragma once
#include <QWidget>

namespace qb {

// The web site's organisation tree and permissions.
class frmWebPermissionManager : public QWidget {
    Q_OBJECT
public:
    explicit frmWebPermissionManager(QWidget* parent = nullptr);
};

} // namespace qb
