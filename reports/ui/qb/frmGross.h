#pragma once
#include <QWidget>

namespace qb {

// The gross P&L report.
class frmGross : public QWidget {
    Q_OBJECT
public:
    explicit frmGross(QWidget* parent = nullptr);
};

} // namespace qb
