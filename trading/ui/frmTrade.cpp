#include "qb/frmTrade.h"

namespace qb {

frmTrade::frmTrade(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTrade"));
    setWindowTitle(QStringLiteral("Reports"));
}

} // namespace qb
