#pragma once
#include <QWidget>

namespace qb {

// Stock splits and symbol changes.
class frmStockSplit : public QWidget {
    Q_OBJECT
public:
    explicit frmStockSplit(QWidget* parent = nullptr);
};

} // namespace qb
