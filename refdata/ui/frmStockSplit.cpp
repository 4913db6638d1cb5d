#include "qb/frmStockSplit.h"

namespace qb {

frmStockSplit::frmStockSplit(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmStockSplit"));
    setWindowTitle(QStringLiteral("Stock Splits"));
}

} // namespace qb
