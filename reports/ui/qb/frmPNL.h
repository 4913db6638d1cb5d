#pragma once
#include <QWidget>

namespace qb {

// The P&L report.
class frmPNL : public QWidget {
    Q_OBJECT
public:
    explicit frmPNL(QWidget* parent = nullptr);
};

} // namespace qb
