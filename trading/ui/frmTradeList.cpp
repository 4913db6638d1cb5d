#include "qb/frmTradeList.h"

namespace qb {

frmTradeList::frmTradeList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmTradeList"));
    setWindowTitle(QStringLiteral("Trade List"));
}

} // namespace qb
