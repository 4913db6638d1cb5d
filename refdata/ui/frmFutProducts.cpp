#include "qb/frmFutProducts.h"

namespace qb {

frmFutProducts::frmFutProducts(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmFutProducts"));
    setWindowTitle(QStringLiteral("Futures Products"));
}

} // namespace qb
