#pragma once
#include <QWidget>

namespace qb {

// The daily symbol list.
class frmStockPermissions : public QWidget {
    Q_OBJECT
public:
    explicit frmStockPermissions(QWidget* parent = nullptr);
};

} // namespace qb
