#pragma once
#include <QWidget>

namespace qb {

// Per-firm limits and the kill switch.
class frmAccountMgmt : public QWidget {
    Q_OBJECT
public:
    explicit frmAccountMgmt(QWidget* parent = nullptr);
};

} // namespace qb
