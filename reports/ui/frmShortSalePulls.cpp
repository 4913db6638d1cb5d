#include "qb/frmShortSalePulls.h"

namespace qb {

frmShortSalePulls::frmShortSalePulls(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmShortSalePulls"));
    setWindowTitle(QStringLiteral("Short Sale Pulls"));
}

} // namespace qb
