#include "qb/frmNewOffice.h"

namespace qb {

frmNewOffice::frmNewOffice(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmNewOffice"));
    setWindowTitle(QStringLiteral("New Office"));
}

} // namespace qb
