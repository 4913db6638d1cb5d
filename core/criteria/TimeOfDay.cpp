/*
 * Reads text as a time of day or as a time-in-force code, and writes times as 24-hour text. Both
 * parsers return nullopt for text they refuse, so test the result before using it. A blank time in
 * force is no refusal: it gives -1.
 */
#include "qb/TimeOfDay.h"

#include <QHash>
#include <QRegularExpression>
#include <limits>

namespace qb {

std::optional<QTime> ParseTimeOfDay(const QString& text) {
    // Minutes, seconds and the M of AM or PM may be left out, and single digits will do: "9:5 p"
    // is 21:05:00.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*([AaPp][Mm]?)?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const bool hasMinutes = match.capturedLength(2) > 0;
    const int minute = hasMinutes ? match.captured(2).toInt() : 0;
    const int second = match.capturedLength(3) > 0 ? match.captured(3).toInt() : 0;
    const QString half = match.captured(4).toUpper();
    if (half.isEmpty()) {
        // A bare number is no time of day.
        if (!hasMinutes)
            return std::nullopt;
    } else {
        // "13 PM" is refused, while hour 0 passes: "0 PM" becomes 12:00.
        if (hour > 12)
            return std::nullopt;
        // Twelve is the odd case: "12 PM" stays 12 and "12 AM" becomes 0.
        if (half.startsWith(QLatin1Char('P')) && hour < 12)
            hour += 12;
        else if (half.startsWith(QLatin1Char('A')) && hour == 12)
            hour = 0;
    }
    // The pattern checks only the count of digits; QTime refuses values out of range, such as
    // "25:00" or "9:75".
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString TwentyFourHourText(QTime time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<int32_t> TimeInForce(const QString& txtTIF) {
    const QString tif = txtTIF.trimmed().toUpper();
    if (tif.isEmpty())
        return -1;
    static const QHash<QString, int32_t> words = {{QStringLiteral("10 SECS"), 10},
                                                  {QStringLiteral("1 MINUTE"), 60},
                                                  {QStringLiteral("1 HOUR"), 3600},
                                                  {QStringLiteral("DAY"), 99999},
                                                  {QStringLiteral("GTC"), 99996}};
    // Only the whole text matches, after trimming and upper-casing: " day " gives 99999, but "1
    // MIN" finds nothing and then fails the number test.
    if (const auto word = words.constFind(tif); word != words.constEnd())
        return *word;
    // Ten digits at most always fit a qlonglong, so the conversion cannot overflow; 3000000000
    // gets through here and is refused by the limit below.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,10}$"));
    if (!whole.match(tif).hasMatch())
        return std::nullopt;
    const qlonglong code = tif.toLongLong();
    if (code > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    // Any negative number, such as -5, becomes -1, the same answer as a blank, so no lower limit
    // has to be tested before narrowing.
    return code < 0 ? -1 : int32_t(code);
}

} // namespace qb
