#include "qb/frmGross.h"

namespace qb {

frmGross::frmGross(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmGross"));
    setWindowTitle(QStringLiteral("Gross P&L"));
}

} // namespace qb
