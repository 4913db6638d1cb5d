#include "qb/frmContacts.h"

namespace qb {

frmContacts::frmContacts(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmContacts"));
    setWindowTitle(QStringLiteral("Contacts"));
}

} // namespace qb
