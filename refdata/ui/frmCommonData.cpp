#include "qb/frmCommonData.h"

namespace qb {

frmCommonData::frmCommonData(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCommonData"));
    setWindowTitle(QStringLiteral("Common Data"));
}

} // namespace qb
