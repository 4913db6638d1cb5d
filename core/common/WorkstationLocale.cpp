/*
 * Sets Qt's default locale, putting US English in place of the C locale.
 */
#include "qb/WorkstationLocale.h"

namespace qb {

QLocale WorkstationLocale(const QLocale& system) {
    if (system.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

void UseWorkstationLocale() {
    QLocale::setDefault(WorkstationLocale());
}

} // namespace qb
