#include "qb/frmAddTrade.h"

namespace qb {

frmAddTrade::frmAddTrade(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAddTrade"));
    setWindowTitle(QStringLiteral("Add Trade"));
}

} // namespace qb
