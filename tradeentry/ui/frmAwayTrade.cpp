#include "qb/frmAwayTrade.h"

namespace qb {

frmAwayTrade::frmAwayTrade(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmAwayTrade"));
    setWindowTitle(QStringLiteral("Away Trade Entry"));
}

} // namespace qb
