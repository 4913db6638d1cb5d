/*
 * Lays out report text: fields padded to a width, numbers written by a picture such as "#,##0.00",
 * and dates and times. A number picture is read into a Picture, the value is rounded to its
 * decimals, the magnitude becomes text in the default locale, and the sign goes in front last.
 * Currency values take the same path but are split in integer arithmetic, without passing through
 * a double. FormatNumber builds a picture and then follows that path too.
 */
#include "qb/ReportText.h"

#include "qb/TextHelpers.h"
#include "qb/WorkstationLocale.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qb {

namespace {

struct Picture {
    bool grouped = false;
    int minIntegerDigits = 0;
    int decimals = 0;
};

// Reads "#,##0.00" as grouped, at least one integer digit and two decimals. Each character after
// the point counts as a decimal, and a '#' before it has no effect.
Picture ReadPicture(const QString& picture) {
    Picture p;
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString integer = point < 0 ? picture : picture.left(point);
    p.grouped = integer.contains(QLatin1Char(','));
    p.minIntegerDigits = int(integer.count(QLatin1Char('0')));
    if (point >= 0)
        p.decimals = int(picture.size() - point - 1);
    return p;
}

// Halves go away from zero: 0.125 to two decimals is 12.5, then 13, so 0.13, and -0.125 gives
// -0.13.
double RoundAway(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

QLocale PictureLocale(const Picture& p) {
    QLocale locale;
    locale.setNumberOptions(p.grouped ? QLocale::DefaultNumberOptions
                                      : QLocale::OmitGroupSeparator);
    return locale;
}

// The picture's integer digits on a magnitude written with its decimals.
QString FitIntegerDigits(QString text, bool belowOne, const Picture& p, const QLocale& locale) {
    // Under "#.00", 0.5 changes from "0.50" to ".50"; under "000.00", 7.5 grows from "7.50" to
    // "007.50".
    const QString zero = locale.zeroDigit();
    if (p.minIntegerDigits == 0 && belowOne && text.startsWith(zero))
        text.remove(0, zero.size());
    else if (!p.grouped)
        while (text.indexOf(locale.decimalPoint()) < p.minIntegerDigits &&
               text.indexOf(locale.decimalPoint()) >= 0)
            text.prepend(zero);
    return text;
}

QString Digits(double magnitude, const Picture& p) {
    const QLocale locale = PictureLocale(p);
    return FitIntegerDigits(locale.toString(magnitude, 'f', p.decimals), magnitude < 1.0, p,
                            locale);
}

// The first `decimals` decimals of a fraction in ten-thousandths (zeros
// after the fourth), in the locale's digits.
QString DecimalDigits(uint64_t fraction, int decimals, const QLocale& locale) {
    // Zeros in front keep the place value: 50 ten-thousandths is "0050", so two decimals give "00"
    // and six give "005000". Cutting does not round, so the amount must be rounded before.
    const QString four =
        QStringLiteral("%1").arg(fraction, Currency::kDecimals, 10, QLatin1Char('0'));
    const QString digits = four.left(decimals) +
                           QString(std::max(decimals - Currency::kDecimals, 0), QLatin1Char('0'));
    QString text;
    for (const QChar digit : digits)
        text += locale.toString(digit.digitValue());
    return text;
}

QString Digits(Currency rounded, const Picture& p) {
    const QLocale locale = PictureLocale(p);
    // Subtracting from 0 in unsigned arithmetic avoids negating the lowest signed value, which has
    // no positive counterpart.
    const uint64_t magnitude =
        rounded.units() < 0 ? 0 - uint64_t(rounded.units()) : uint64_t(rounded.units());
    const uint64_t whole = magnitude / uint64_t(Currency::kUnitsPerWhole);
    QString text = locale.toString(qulonglong(whole));
    if (p.decimals > 0)
        text += locale.decimalPoint() +
                DecimalDigits(magnitude % uint64_t(Currency::kUnitsPerWhole), p.decimals, locale);
    return FitIntegerDigits(text, whole == 0, p, locale);
}

QString NumberPicture(int decimals) {
    return QStringLiteral("#,##0") +
           (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString());
}

// Takes the first character of the locale's short date format that is no letter, such as '.' in
// "dd.MM.yyyy".
QString DateSeparator() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (const QChar c : format)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("/");
}

} // namespace

// Pads up to the width and leaves a longer value whole, so what follows it shifts. The clamp keeps
// the count within int16_t.
QString LeftField(const QString& value, int width) {
    return value + PadSpaces(int16_t(std::clamp<qsizetype>(width - value.size(), -1, 32767)));
}

QString RightField(const QString& value, int width) {
    return PadSpaces(int16_t(std::clamp<qsizetype>(width - value.size(), -1, 32767))) + value;
}

QString Rule(int count) {
    return QString(std::max(count, 0), QLatin1Char('-'));
}

QString FormatPicture(double value, const QString& picture) {
    const Picture p = ReadPicture(picture);
    const double rounded = RoundAway(value, p.decimals);
    const QString digits = Digits(std::fabs(rounded), p);
    // The sign follows the rounded value, so -0.001 to two decimals is "0.00" without a minus.
    return rounded < 0 ? QLocale().negativeSign() + digits : digits;
}

QString FormatPicture(Currency value, const QString& picture) {
    const Picture p = ReadPicture(picture);
    const Currency rounded = value.rounded(p.decimals);
    const QString digits = Digits(rounded, p);
    return rounded < Currency() ? QLocale().negativeSign() + digits : digits;
}

QString TextPicture(const QString& text, const QString& picture) {
    // "@@@@@" means a width of five, so "42" gets three blanks in front.
    return RightField(text, int(picture.count(QLatin1Char('@'))));
}

QString FormatNumber(double value, int decimals) {
    return FormatPicture(value, NumberPicture(decimals));
}

QString FormatNumber(Currency value, int decimals) {
    return FormatPicture(value, NumberPicture(decimals));
}

// The picture is searched for "YYYY" and "HH" and decides nothing else: the order stays month,
// day, year. With '/' as separator, 5 March 2024 under "MM/DD/YY" gives "03/05/24".
QString FormatDatePicture(const QDateTime& moment, const QString& picture) {
    const QString sep = DateSeparator();
    const QDate day = moment.date();
    const bool longYear = picture.contains(QLatin1String("YYYY"));
    QString text =
        QStringLiteral("%1%2%3%2%4")
            .arg(day.month(), 2, 10, QLatin1Char('0'))
            .arg(sep)
            .arg(day.day(), 2, 10, QLatin1Char('0'))
            .arg(longYear ? day.year() : day.year() % 100, longYear ? 4 : 2, 10, QLatin1Char('0'));
    if (picture.contains(QLatin1String("HH")))
        text += QLatin1Char(' ') + moment.time().toString(QStringLiteral("HH:mm:ss"));
    return text;
}

QString LongDateText(const QDate& date) {
    return QLocale().toString(date, QLocale::LongFormat);
}

QString GeneralDateText(const QDateTime& moment) {
    QString text = ShortDate(moment.date());
    // A time of exactly midnight is left out, so a plain date shows no time.
    if (moment.time() != QTime(0, 0)) {
        QString format = QLocale().timeFormat(QLocale::LongFormat);
        // 't' in a Qt time format is the time zone, which a bare QTime does not have.
        format.remove(QLatin1String(" t")).remove(QLatin1Char('t'));
        text += QLatin1Char(' ') + QLocale().toString(moment.time(), format.trimmed());
    }
    return text;
}

} // namespace qb
