/*
 * Checks the text of a number field at two stages against the same NumberField. IsNumberEntry
 * accepts what can still become a value, such as an empty text or the start of the field's word;
 * IsNumberValue accepts a finished value and builds on the first check. NumberRuleText puts the
 * field's limits into a sentence.
 */
#include "qb/NumberEntry.h"

namespace qb {

namespace {

QString WithoutBlanksAround(const NumberField& field, const QString& text) {
    if (!field.blanksAround)
        return text;
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text[first] == QLatin1Char(' '))
        ++first;
    while (end > first && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(first, end - first);
}

// True for an empty text as well, which lets "5." and ".5" through; a sign or a second point fails
// here.
bool AllDigits(QStringView text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Expects digits alone in both parts; a negative maximum means no limit. The whole parts are
// compared as integers, and the fraction matters at equality alone: with a maximum of 100, "99.99"
// and "100.00" pass and "100.01" fails.
bool WithinMaximum(const NumberField& field, QStringView whole, QStringView fraction) {
    if (field.maximum < 0)
        return true;
    // Leading zeros go first so that they don't count towards the 18 digits, which fit a qint64.
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole = whole.mid(1);
    if (whole.size() > 18)
        return false;
    const qint64 value = whole.isEmpty() ? 0 : whole.toLongLong();
    if (value != field.maximum)
        return value < field.maximum;
    for (QChar c : fraction)
        if (c != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace

bool IsNumberEntry(const NumberField& field, const QString& text) {
    const QString number = WithoutBlanksAround(field, text);
    if (number.isEmpty() || (!field.word.isEmpty() && field.word.startsWith(number)))
        return true;
    const qsizetype point = number.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? QStringView(number) : QStringView(number).left(point);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(number).mid(point + 1);
    if (point >= 0 && field.decimals == 0)
        return false;
    if (!AllDigits(whole) || !AllDigits(fraction))
        return false;
    // A negative `decimals` sets no limit on the digits after the point.
    if (field.decimals > 0 && fraction.size() > field.decimals)
        return false;
    return WithinMaximum(field, whole, fraction);
}

bool IsNumberValue(const NumberField& field, const QString& text) {
    const QString number = WithoutBlanksAround(field, text);
    if (!field.word.isEmpty() && number == field.word)
        return true;
    if (!IsNumberEntry(field, text))
        return false;
    // An empty text or a lone point can pass the entry check but holds no digit, so it is refused
    // here.
    for (QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

QString NumberRuleText(const NumberField& field) {
    QString what;
    if (field.decimals == 0 && field.maximum == 1) {
        what = QStringLiteral("0 or 1");
    } else if (field.decimals == 0) {
        what = QStringLiteral("a whole number");
        if (field.maximum >= 0)
            what += QStringLiteral(" from 0 to ") + QString::number(field.maximum);
    } else {
        what = QStringLiteral("a number with at most one decimal point");
        if (field.decimals > 0)
            what += QStringLiteral(" and %1 digit%2 after it")
                        .arg(field.decimals)
                        .arg(field.decimals == 1 ? "" : "s");
        if (field.maximum >= 0)
            what += QStringLiteral(", up to ") + QString::number(field.maximum);
    }
    if (!field.word.isEmpty())
        what += QStringLiteral(", or ") + field.word;
    return field.name + QStringLiteral(" takes ") + what + QLatin1Char('.');
}

} // namespace qb
