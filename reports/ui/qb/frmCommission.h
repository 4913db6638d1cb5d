#pragma once
#include <QWidget>

namespace qb {

// Commissions and ECN fees per day.
class frmCommission : public QWidget {
    Q_OBJECT
public:
    explicit frmCommission(QWidget* parent = nullptr);
};

} // namespace qb
