/*
 * Picks the default locale and writes and reads short dates in it; both directions share
 * ShortDateFormat, so a written date reads back.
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

QString ShortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Without this test a format that has "yyyy" would end up with eight letters, as each "yy" is
    // replaced.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString ShortDate(const QDate& date) {
    return QLocale().toString(date, ShortDateFormat());
}

QDate ShortDateValue(const QString& text) {
    return QLocale().toDate(text.trimmed(), ShortDateFormat());
}

} // namespace qb
