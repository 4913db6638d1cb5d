#include "qb/frmMessage.h"

namespace qb {

frmMessage::frmMessage(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmMessage"));
    setWindowTitle(QStringLiteral("Messages"));
}

} // namespace qb
