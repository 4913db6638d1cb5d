#pragma once
#include <QWidget>

namespace qb {

// Futures products.
class frmFutProducts : public QWidget {
    Q_OBJECT
public:
    explicit frmFutProducts(QWidget* parent = nullptr);
};

} // namespace qb
