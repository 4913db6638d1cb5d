/*
 * Writes numbers as text with the default QLocale's decimal sign.
 */
#include "qb/NumberText.h"

#include "qb/VbRuntime.h"

#include <QLocale>

namespace qb {

namespace {

QString withDecimalSign(QString text) {
    // Replaces each point, so the text must not hold points as group separators.
    const QString sign = QLocale().decimalPoint();
    if (sign != QLatin1String("."))
        text.replace(QLatin1Char('.'), sign);
    return text;
}

} // namespace

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3.
QString GeneralNumberText(double value) {
    return withDecimalSign(QString::number(value, 'g', 15));
}

QString GroupedWholeText(double value) {
    return QLocale().toString(RoundHalfEven(value), 'f', 0);
}

QString FourDecimalText(double value) {
    return withDecimalSign(QString::number(value, 'f', 4));
}

QString FourDecimalText(Currency value) {
    return withDecimalSign(value.toText());
}

} // namespace qb
