/*
 * Turns texts into numbers, strictly or leniently, and reports failures as numbered run-time
 * errors. The strict CDbl, CCur and CInt pass IsNumeric first and fail through Raise, while CLng
 * reads its digits itself. Val and ValCurrency take the number at the start of a text from
 * LeadingNumberText and fall back to a value instead of raising. Both amount conversions share
 * AmountOfNumber, which goes through a double only for an exponent.
 */
#include "qb/VbRuntime.h"

#include <QLocale>
#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <limits>
#include <optional>

namespace qb {

RuntimeError VbRuntimeError(int32_t number) {
    QString description;
    switch (number) {
    case vbErrInvalidCall:
        description = QStringLiteral("Invalid procedure call or argument");
        break;
    case vbErrOverflow:
        description = QStringLiteral("Overflow");
        break;
    case vbErrSubscript:
        description = QStringLiteral("Subscript out of range");
        break;
    case vbErrTypeMismatch:
        description = QStringLiteral("Type mismatch");
        break;
    case vbErrInvalidNull:
        description = QStringLiteral("Invalid use of Null");
        break;
    case vbErrDuplicateKey:
        description =
            QStringLiteral("This key is already associated with an element of this collection");
        break;
    default:
        description = QStringLiteral("Application-defined or object-defined error");
        break;
    }
    return RuntimeError(number, description);
}

void Raise(int32_t number) {
    throw VbRuntimeError(number);
}

bool IsNumeric(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^[ \\t]*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?[ \\t]*$"));
    if (!form.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

double CDbl(const QString& text) {
    if (!IsNumeric(text))
        Raise(vbErrTypeMismatch);
    return text.trimmed().toDouble();
}

namespace {
// A number's text (IsNumeric's forms, no blanks) as an amount; nullopt
// beyond the range.
std::optional<Currency> AmountOfNumber(QString plain) {
    // The decimal forms a numeric's text does not have: "+5", ".5", "5.".
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    // "-.5" has its point at index 1, so the zero goes in after the sign and gives "-0.5".
    const qsizetype digits = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (plain.mid(digits).startsWith(QLatin1Char('.')))
        plain.insert(digits, QLatin1Char('0'));
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    // "1.5e3" becomes "1500". A text without an exponent keeps its own digits, so no binary
    // rounding touches them.
    if (plain.contains(QLatin1Char('e'), Qt::CaseInsensitive)) // an exponent: by its digits
        plain = QString::number(plain.toDouble(), 'f', QLocale::FloatingPointShortest);
    return Currency::tryParse(plain, Currency::Decimals::Round);
}
} // namespace

Currency CCur(const QString& text) {
    if (!IsNumeric(text))
        Raise(vbErrTypeMismatch);
    const std::optional<Currency> amount = AmountOfNumber(text.trimmed());
    if (!amount)
        Raise(vbErrOverflow);
    return *amount;
}

QString Trim(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QStringList Split(const QString& text, const QString& separator) {
    // QString::split would give one empty piece here.
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

int32_t CLng(const QString& text) {
    const QString number = Trim(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < number.size() && (number[i] == QLatin1Char('-') || number[i] == QLatin1Char('+')))
        negative = number[i++] == QLatin1Char('-');
    // Reached with an empty text or a lone sign.
    if (i == number.size())
        Raise(vbErrTypeMismatch);
    int64_t value = 0;
    for (; i < number.size(); ++i) {
        // isDigit also takes the digits of other scripts, which the subtraction of '0' would
        // misread.
        if (!number[i].isDigit() || number[i].unicode() > '9')
            Raise(vbErrTypeMismatch);
        value = value * 10 + (number[i].unicode() - '0');
        // Checked at each digit so that a long text cannot overflow 64 bits. 2147483648 itself
        // passes, as it is valid after a minus; without one the check after the loop raises
        // Overflow.
        if (value > INT64_C(2147483648))
            Raise(vbErrOverflow);
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        Raise(vbErrOverflow);
    return static_cast<int32_t>(value);
}

// Rounds in the nearest mode whatever the caller had set, then puts that mode back: 2.5 gives 2,
// 3.5 gives 4.
double RoundHalfEven(double value) {
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(value);
    std::fesetround(mode);
    // -0.4 rounds to negative zero, which becomes plain zero here.
    return whole == 0 ? 0.0 : whole;
}

int16_t CInt(const QString& text) {
    if (!IsNumeric(text))
        Raise(vbErrTypeMismatch);
    const double whole = RoundHalfEven(text.trimmed().toDouble());
    // The range is tested after rounding: 32767.4 is taken, while 32767.5 becomes 32768 and raises
    // Overflow.
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        Raise(vbErrOverflow);
    return static_cast<int16_t>(whole);
}

namespace {
// The number a text begins with, blanks removed; empty when none.
QString LeadingNumberText(const QString& text) {
    static const QRegularExpression start(
        QStringLiteral("^[ \\t]*([+-]?[ \\t]*(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = start.match(text);
    if (!match.hasMatch())
        return {};
    QString number = match.captured(1);
    number.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
    return number;
}
} // namespace

double Val(const QString& text) {
    const QString number = LeadingNumberText(text);
    if (number.isEmpty())
        return 0;
    const double value = number.toDouble();
    // A number too large for a double gives 0, not infinity.
    return std::isfinite(value) ? value : 0;
}

Currency ValCurrency(const QString& text) {
    const QString number = LeadingNumberText(text);
    if (number.isEmpty())
        return Currency();
    if (const std::optional<Currency> amount = AmountOfNumber(number))
        return *amount;
    const bool negative = number.startsWith(QLatin1Char('-'));
    // Reached only when the amount does not fit. "1e999" is infinite as a double and gives zero;
    // "1e30" is finite and goes on to the end of the range.
    if (number.contains(QLatin1Char('e'), Qt::CaseInsensitive) && !std::isfinite(number.toDouble()))
        return Currency(); // as Val
    return Currency::fromUnits(negative ? std::numeric_limits<int64_t>::min()
                                        : std::numeric_limits<int64_t>::max());
}

} // namespace qb
