#include "qb/frmOffice.h"

namespace qb {

frmOffice::frmOffice(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmOffice"));
    setWindowTitle(QStringLiteral("Offices"));
}

} // namespace qb
