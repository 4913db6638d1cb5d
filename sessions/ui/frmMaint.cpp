#include "qb/frmMaint.h"

namespace qb {

frmMaint::frmMaint(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmMaint"));
    setWindowTitle(QStringLiteral("Executor maitenance"));
}

} // namespace qb
