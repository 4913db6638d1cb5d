#include "qb/diaCopy.h"

namespace qb {

diaCopy::diaCopy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("diaCopy"));
    setWindowTitle(QStringLiteral("Copy Settings"));
}

} // namespace qb
