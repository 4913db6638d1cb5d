#pragma once
#include <QWidget>

namespace qb {

// The trade and order list.
class frmTradeList : public QWidget {
    Q_OBJECT
public:
    explicit frmTradeList(QWidget* parent = nullptr);
};

} // namespace qb
