#include "qb/frmCorporateActions.h"

namespace qb {

frmCorporateActions::frmCorporateActions(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCorporateActions"));
    setWindowTitle(QStringLiteral("Corporate Actions"));
}

} // namespace qb
