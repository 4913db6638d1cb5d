#include "qb/frmUserList.h"

namespace qb {

frmUserList::frmUserList(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmUserList"));
    setWindowTitle(QStringLiteral("Users"));
}

} // namespace qb
