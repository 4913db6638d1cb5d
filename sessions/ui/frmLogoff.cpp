#include "qb/frmLogoff.h"

namespace qb {

frmLogoff::frmLogoff(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLogoff"));
    setWindowTitle(QStringLiteral("Logoff Users"));
}

} // namespace qb
