/*
 * Converts between variants and the text PostgreSQL exchanges. Parameters go out as text with a
 * type oid chosen by their declared type, or by the value's own type where none is declared; both
 * ways share one set of range, rounding and length checks. Cells come back as variants, display
 * texts or currency amounts, and date and time texts that the strict readers do not recognise stay
 * text instead of failing. The vb functions convert variants by Visual Basic's rules and also
 * serve as the general path for cells. Binding reports failure as ConversionError, the vb
 * functions as qb::RuntimeError.
 */
#include "Values.h"

#include "LocalTime.h"
#include "TextForms.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace ado::detail {

namespace {

// These are the fixed oids of PostgreSQL's built-in types; columnInfo, parseCell and cellText have
// to treat them alike.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kBpchar = 1042, kVarchar = 1043, kDate = 1082, kTime = 1083,
              kTimestamp = 1114, kTimestamptz = 1184, kNumeric = 1700, kText = 25;

// The state is an SQLSTATE code. Functions with a result end in this call without a return, which
// holds only because it does not come back.
[[noreturn]] void conversion(int32_t number, const char* state, const QString& text) {
    throw ConversionError{number, QString::fromLatin1(state), text};
}

bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A type outside Qt's own has no constant to switch on, so the metatypes are compared; the
// switches in this code test for it separately.
bool isCurrency(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<qb::Currency>();
}

// Bool is left out on purpose: numberOf and vbDouble handle it first, because True counts as -1
// and not as 1.
bool isNumericType(const QVariant& v) {
    if (isCurrency(v))
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// A time alone is no date, so dateOf and vbDateTime refuse a QTime.
bool isDateType(const QVariant& v) {
    const int id = v.metaType().id();
    return id == QMetaType::QDate || id == QMetaType::QDateTime;
}

QDateTime asDateTime(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// A value as a number for a numeric parameter.
double numberOf(const QVariant& v, const QString& what) {
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (isNumericType(v))
        return v.toDouble();
    // Byte arrays are read as number texts here, whereas vbDouble takes only strings.
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray) {
        if (auto d = parseNumberText(v.toString()))
            return *d;
    }
    conversion(err::CantConvertValue, "22018",
               QStringLiteral("Invalid character value for cast (%1)").arg(what));
}

// Shortest decimal text of a double, without exponent where it is small.
QString shortest(double d) {
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// A plain decimal text ("-12.5", "3") rounded half away from zero to `scale`
// decimals; checks precision (0: unchecked).
QString decimalText(QString digits, int precision, int scale, const QString& what) {
    // Works on the digits as text, so no binary fraction enters. "2.345" at scale 2 splits into 2
    // and 345, the 5 rounds up, and 234 becomes 235, giving 2.35.
    bool negative = digits.startsWith('-');
    if (negative || digits.startsWith('+'))
        digits.remove(0, 1);
    QString whole = digits.section('.', 0, 0);
    QString frac = digits.section('.', 1);
    if (whole.isEmpty())
        whole = "0";
    // A scale of -1 means none was declared and leaves the decimals as they are.
    if (scale >= 0 && frac.size() > scale) {
        const bool up = frac.at(scale) >= '5';
        frac.truncate(scale);
        if (up) {
            QString all = whole + frac;
            int i = all.size() - 1;
            // Carries through nines: 9.996 at scale 2 turns 999 into 000, gets a 1 in front and
            // ends as 10.00. The decimals keep their count, so the point is found again from the
            // right.
            while (i >= 0) {
                if (all[i] == '9') {
                    all[i] = '0';
                    --i;
                } else {
                    all[i] = QChar(all[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0)
                all.prepend('1');
            whole = all.left(all.size() - frac.size());
            frac = all.right(frac.size());
        }
    }
    while (whole.size() > 1 && whole.startsWith('0'))
        whole.remove(0, 1);
    // Checked after rounding and after leading zeros are gone: precision 5 with scale 2 leaves
    // three whole digits, so 999.996 is refused once it has become 1000.00. A whole part of 0
    // takes up no digit, so precision 2 with scale 2 accepts 0.25.
    if (precision > 0 && whole != "0" && whole.size() > precision - std::max(scale, 0))
        conversion(err::DataOverflow, "22003",
                   QStringLiteral("Numeric value out of range (%1)").arg(what));
    QString out = whole;
    if (!frac.isEmpty())
        out += '.' + frac;
    // A negative amount that rounds to nothing loses its sign: -0.004 at scale 2 is 0.00.
    const bool zero = !out.contains(QRegularExpression("[1-9]"));
    return (negative && !zero ? "-" : "") + out;
}

QString decimalOf(const QVariant& v, int precision, int scale, const QString& what) {
    // Text that is already a plain decimal skips the double and keeps all its digits; text with an
    // exponent or grouping goes through numberOf.
    static const QRegularExpression plain("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$");
    QString text;
    if (v.metaType().id() == QMetaType::QString && plain.match(v.toString()).hasMatch())
        text = v.toString().trimmed();
    else if (isCurrency(v))
        text = v.value<qb::Currency>().toShortText();
    else {
        const double d = numberOf(v, what);
        if (!std::isfinite(d))
            conversion(err::DataOverflow, "22003",
                       QStringLiteral("Numeric value out of range (%1)").arg(what));
        // Serves the values whose shortest form has an exponent, which decimalText cannot read:
        // 1e-07 is written as 0.00000010000000000.
        text = QString::number(d, 'f', 17 > scale ? 17 : scale);
        // Shortest form first, so 0.1 stays 0.1 and is not 0.10000000000000001.
        const QString s = shortest(d);
        if (!s.contains('e'))
            text = s;
    }
    return decimalText(text, precision, scale, what);
}

qlonglong integerOf(const QVariant& v, qlonglong lo, qlonglong hi, const QString& what) {
    double d;
    // Compared as integers, because a double has 53 bits: 9007199254740993 would come out one off.
    if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int) {
        const qlonglong n = v.toLongLong();
        if (n < lo || n > hi)
            conversion(err::DataOverflow, "22003",
                       QStringLiteral("Numeric value out of range (%1)").arg(what));
        return n;
    }
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4, unlike decimalText, which rounds
    // halves away from zero.
    d = std::nearbyint(numberOf(v, what)); // half to even
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(d >= double(lo) && d <= double(hi)))
        conversion(err::DataOverflow, "22003",
                   QStringLiteral("Numeric value out of range (%1)").arg(what));
    return qlonglong(d);
}

QDateTime dateOf(const QVariant& v, const QString& what) {
    if (isDateType(v))
        return asDateTime(v);
    if (v.metaType().id() == QMetaType::QString) {
        if (auto dt = parseDateText(v.toString()))
            return *dt;
    }
    conversion(err::CantConvertValue, "22007",
               QStringLiteral("Invalid datetime format (%1)").arg(what));
}

QByteArray textOf(const QString& s, const QString& what) {
    // A text parameter reaches libpq as a NUL-terminated string, so whatever follows an embedded
    // NUL would be lost.
    if (s.contains(QChar(0)))
        conversion(err::CantConvertValue, "22021",
                   QStringLiteral("A text with a NUL character cannot be sent (%1)").arg(what));
    return s.toUtf8();
}

QString generalDate(const QDateTime& dt) {
    int year = 0, month = 0, day = 0;
    dt.date().getDate(&year, &month, &day);
    // generalDateText writes the year as two pairs of digits, which fits no year beyond 9999.
    if (dt.isValid() && year >= 1 && year <= 9999)
        return generalDateText(year, month, day, dt.time().msecsSinceStartOfDay());
    const QLocale c = QLocale::c(); // years the console never meets
    QString out;
    if (dt.date() != QDate(1899, 12, 30))
        out = c.toString(dt.date(), "M/d/yyyy");
    if (dt.time() != QTime(0, 0) || out.isEmpty()) {
        if (!out.isEmpty())
            out += ' ';
        out += c.toString(dt.time(), "h:mm:ss AP");
    }
    return out;
}

} // namespace

std::optional<double> parseNumberText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    double d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        d = QLocale(QLocale::English, QLocale::UnitedStates).toDouble(t, &ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QDateTime> parseDateText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    static const char* const dateTimes[] = {"M/d/yyyy h:mm:ss AP",     "M/d/yyyy h:mm AP",
                                            "M/d/yyyy H:mm:ss",        "M/d/yyyy H:mm",
                                            "M/d/yyyy H:mm:ss.zzz",    "yyyy-MM-dd HH:mm:ss.zzz",
                                            "yyyy-MM-dd HH:mm:ss",     "yyyy-MM-dd HH:mm",
                                            "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss"};
    // A format has to match the whole text, so a date followed by something unknown is refused and
    // not cut short.
    for (const char* f : dateTimes) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (dt.isValid())
            return dt;
    }
    for (const char* f : {"M/d/yyyy", "yyyy-MM-dd", "M-d-yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    // Two-digit years: 00-29 are this century, 30-99 the last.
    for (const char* f : {"M/d/yy h:mm:ss AP", "M/d/yy"}) {
        QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
        if (!dt.isValid())
            continue;
        // Only the last two digits of the parsed year are used, since the century Qt assumed does
        // not follow the rule above: 3/1/26 is 2026 and 3/1/95 is 1995.
        const int yy = dt.date().year() % 100;
        dt.setDate(QDate(yy < 30 ? 2000 + yy : 1900 + yy, dt.date().month(), dt.date().day()));
        return dt;
    }
    return std::nullopt;
}

// Nulls are settled first, so the range and length checks below see only real values. After that
// the declared type, not the value's own, picks the conversion, and a value that does not fit
// throws instead of being clipped.
Bound bindParameter(const ParameterImpl& p, bool typedOid) {
    Bound b;
    if (isNullValue(p.value)) {
        b.null = true;
        // A null carries no text from which a type could be told, so its declared type supplies
        // the oid when the caller wants typed parameters.
        if (typedOid) {
            switch (p.type) {
            case adInteger:
                b.oid = kInt4;
                break;
            case adSmallInt:
            case adTinyInt:
                b.oid = kInt2;
                break;
            case adBigInt:
                b.oid = kInt8;
                break;
            case adBoolean:
                b.oid = kBool;
                break;
            case adDouble:
                b.oid = kFloat8;
                break;
            case adSingle:
                b.oid = kFloat4;
                break;
            case adNumeric:
            case adDecimal:
            case adCurrency:
                b.oid = kNumeric;
                break;
            case adDBTimeStamp:
            case adDate:
                b.oid = kTimestamp;
                break;
            case adDBDate:
                b.oid = kDate;
                break;
            case adDBTime:
                b.oid = kTime;
                break;
            default:
                break;
            }
        }
        return b;
    }
    const QString what = p.name.isEmpty() ? QStringLiteral("parameter") : p.name;
    const QVariant& v = p.value;
    switch (p.type) {
    case adInteger:
        b.text = QByteArray::number(integerOf(v, std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max(), what));
        b.oid = kInt4;
        break;
    case adSmallInt:
        b.text = QByteArray::number(integerOf(v, -32768, 32767, what));
        b.oid = kInt2;
        break;
    // The range is that of an unsigned byte. PostgreSQL has no one-byte integer, so the value
    // travels as int2.
    case adTinyInt:
        b.text = QByteArray::number(integerOf(v, 0, 255, what));
        b.oid = kInt2;
        break;
    case adBigInt:
        b.text = QByteArray::number(integerOf(v, std::numeric_limits<qlonglong>::min(),
                                              std::numeric_limits<qlonglong>::max(), what));
        b.oid = kInt8;
        break;
    case adBoolean: {
        bool flag;
        // Takes a Bool, the words true and false in any case, or a number, where everything but
        // zero is true. Other words, such as "yes", fail in numberOf.
        if (v.metaType().id() == QMetaType::Bool)
            flag = v.toBool();
        else if (v.metaType().id() == QMetaType::QString &&
                 (v.toString().trimmed().compare("true", Qt::CaseInsensitive) == 0 ||
                  v.toString().trimmed().compare("false", Qt::CaseInsensitive) == 0))
            flag = v.toString().trimmed().compare("true", Qt::CaseInsensitive) == 0;
        else
            flag = numberOf(v, what) != 0;
        b.text = flag ? "1" : "0"; // boolean and integer columns both accept 1/0
        b.oid = kBool;
        break;
    }
    case adDouble: {
        const double d = numberOf(v, what);
        // The shortest digits that read back as the same double, so nothing is lost on the way to
        // the server.
        b.text = shortest(d).toLatin1();
        b.oid = kFloat8;
        break;
    }
    case adSingle: {
        const double d = numberOf(v, what);
        // Infinity passes through, but a finite value beyond a float's range is refused here,
        // because the cast below would be undefined for it.
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            conversion(err::DataOverflow, "22003",
                       QStringLiteral("Numeric value out of range (%1)").arg(what));
        // Narrowed first, so the text is that of the single: 0.1 is sent as 0.10000000149011612,
        // which reads back as the same float.
        b.text = shortest(double(float(d))).toLatin1();
        b.oid = kFloat4;
        break;
    }
    case adNumeric:
    case adDecimal:
        // With precision and scale both 0 nothing was declared and all decimals are sent. A
        // precision with scale 0 does round to a whole number: 2.5 becomes 3.
        b.text = decimalOf(v, p.precision, p.precision > 0 || p.scale > 0 ? p.scale : -1, what)
                     .toLatin1();
        b.oid = kNumeric;
        break;
    case adCurrency:
        // Four decimals and at most 15 whole digits.
        b.text = decimalOf(v, 19, 4, what).toLatin1();
        b.oid = kNumeric;
        break;
    case adDBTimeStamp:
    case adDate:
        // The clock fields are sent as the value shows them, cut to milliseconds and without a
        // zone.
        b.text = dateOf(v, what).toString("yyyy-MM-dd HH:mm:ss.zzz").toLatin1();
        b.oid = kTimestamp;
        break;
    case adDBDate:
        b.text = dateOf(v, what).date().toString("yyyy-MM-dd").toLatin1();
        b.oid = kDate;
        break;
    case adDBTime:
        // A plain time is tested first because dateOf would refuse it; a date with time gives up
        // its time of day.
        if (v.metaType().id() == QMetaType::QTime)
            b.text = v.toTime().toString("HH:mm:ss.zzz").toLatin1();
        else
            b.text = dateOf(v, what).time().toString("HH:mm:ss.zzz").toLatin1();
        b.oid = kTime;
        break;
    case adEmpty:
        // Cannot loop, because bindValue gives every value a type other than adEmpty before it
        // calls back.
        return bindValue(v, typedOid);
    default: { // the text types
        // Numbers, dates and booleans are sent in the form the console shows, so True goes out as
        // the word "True".
        const QString s = vbText(v);
        // Counts UTF-16 units, not the bytes sent. Too long a text is refused, not cut; a size of
        // 0 means unchecked.
        if (p.size > 0 && s.size() > p.size)
            conversion(err::DataOverflow, "22001",
                       QStringLiteral("String data, right truncation: %1 takes at most %2 "
                                      "characters, the value has %3")
                           .arg(what)
                           .arg(p.size)
                           .arg(s.size()));
        b.text = textOf(s, what);
        b.oid = 0; // an untyped literal: compares as the column it meets
        break;
    }
    }
    // An oid of 0 leaves the type for the server to work out from the place where the parameter
    // stands.
    if (!typedOid)
        b.oid = 0;
    return b;
}

// Wraps the value in a nameless parameter of the type nearest its own, so it passes the same
// conversions as a declared one. Errors then call it just "parameter".
Bound bindValue(const QVariant& v, bool typedOid) {
    ParameterImpl p;
    p.value = v;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        p.type = adBoolean;
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        p.type = adInteger;
        break;
    // An unsigned 32-bit value can exceed int4, so it shares the wide type.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        p.type = adBigInt;
        break;
    case QMetaType::Double:
        p.type = adDouble;
        break;
    case QMetaType::Float:
        p.type = adSingle;
        break;
    case QMetaType::QDate:
        p.type = adDBDate;
        break;
    case QMetaType::QDateTime:
        p.type = adDBTimeStamp;
        break;
    case QMetaType::QTime:
        p.type = adDBTime;
        break;
    default:
        p.type = isCurrency(v) ? adCurrency : adVarChar;
        break;
    }
    // Returns before bindParameter is reached: a null given as a bare value gets no oid from the
    // guessed type, even when typedOid is set.
    if (isNullValue(v)) {
        Bound b;
        b.null = true;
        return b;
    }
    return bindParameter(p, typedOid);
}

// The type modifier carries a declared length or precision plus 4, and is -1 where none was
// declared; sizes and precision then stay at 0 or at their defaults.
ColumnInfo columnInfo(const PGresult* r, int column) {
    ColumnInfo c;
    c.name = QString::fromUtf8(PQfname(r, column));
    c.oid = PQftype(r, column);
    const int mod = PQfmod(r, column);
    switch (c.oid) {
    case kBool:
        c.type = adBoolean;
        break;
    case kInt2:
        c.type = adSmallInt;
        break;
    case kInt4:
        c.type = adInteger;
        break;
    // An oid is unsigned with 32 bits, which a signed Integer column could not hold.
    case kInt8:
    case kOid:
        c.type = adBigInt;
        break;
    case kFloat4:
        c.type = adSingle;
        break;
    case kFloat8:
        c.type = adDouble;
        break;
    case kNumeric:
        c.type = adNumeric;
        // Precision sits in the upper 16 bits and scale in the lower: numeric(12,2) arrives as
        // 786438, and taking off 4 leaves 12 * 65536 + 2.
        if (mod >= 4) {
            c.precision = ((mod - 4) >> 16) & 0xffff;
            c.scale = (mod - 4) & 0xffff;
        }
        break;
    case kDate:
        c.type = adDBDate;
        break;
    case kTime:
        c.type = adDBTime;
        break;
    case kTimestamp:
    case kTimestamptz:
        c.type = adDBTimeStamp;
        break;
    case kBpchar:
        c.type = adChar;
        // char(10) arrives as 14.
        c.definedSize = mod >= 4 ? mod - 4 : 0;
        break;
    case kVarchar:
        c.type = adVarChar;
        c.definedSize = mod >= 4 ? mod - 4 : 0;
        break;
    case kText:
        c.type = adLongVarChar;
        break;
    default:
        c.type = adVarChar;
        break;
    }
    return c;
}

namespace {
// Reads `count` digits at p; -1 when one is missing.
int digits(const char* p, const char* end, int count) {
    // The length test comes first, so nothing is read past the end.
    if (end - p < count)
        return -1;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        n = n * 10 + (p[i] - '0');
    }
    return n;
}

// Does no bounds check: a caller must know that both characters are there.
int twoDigits(const char* p) {
    return p[0] >= '0' && p[0] <= '9' && p[1] >= '0' && p[1] <= '9' ? (p[0] - '0') * 10 + p[1] - '0'
                                                                    : -1;
}

// A date of the Gregorian calendar and its day since 1970-01-01.
struct Day {
    int year = 0, month = 0, day = 0;
    // Has to agree with the three fields above; whoever shifts the number must recompute them, as
    // timestampText does.
    qint64 number = 0;
};

// "2026-03-01", as the server writes a date (ISO); false for any other text
// (BC dates, years beyond 9999, infinity).
bool readDate(const char* text, int length, Day* out) {
    // The exact length is what makes the fixed offsets below valid.
    if (length != 10 || text[4] != '-' || text[7] != '-')
        return false;
    const int century = twoDigits(text), year = twoDigits(text + 2);
    // A month or day that is not two digits is stored as -1 and left for isValidDate to refuse. On
    // false, *out may therefore be half filled.
    out->month = twoDigits(text + 5);
    out->day = twoDigits(text + 8);
    if (century < 0 || year < 0)
        return false;
    out->year = century * 100 + year;
    if (!isValidDate(out->year, out->month, out->day))
        return false;
    out->number = daysFromCivil(out->year, out->month, out->day);
    return true;
}

// "09:30:00[.123456]", to the millisecond.
bool readTimeOfDay(const char* text, int length, int* msecs) {
    if (length < 8 || text[2] != ':' || text[5] != ':')
        return false;
    const int h = twoDigits(text), m = twoDigits(text + 3), s = twoDigits(text + 6);
    // Refuses 24:00:00, which PostgreSQL accepts as a time of day; parseCell and cellText then
    // hand on the text itself.
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return false;
    int ms = 0;
    // Missing places count as zero and further ones are cut, not rounded: .5 is 500 ms and .123999
    // is 123 ms.
    if (length > 9)
        for (int i = 9, scale = 100; i < 12; ++i, scale /= 10)
            ms += (i < length && text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : 0) * scale;
    *msecs = ((h * 60 + m) * 60 + s) * 1000 + ms;
    return true;
}

// A timestamp as the server writes it (ISO): "2026-03-01 09:30:00[.123456]",
// and with zone "[+01[:30[:00]]]".
struct Stamp {
    // Date and time of day are kept as the text shows them, in the written zone; utc and the
    // offset functions do the shifting.
    Day date;
    int msecsOfDay = 0;
    bool zoned = false;
    int zoneOffset = 0; // seconds east of UTC, as written

    // Its day and time of day in UTC.
    void utc(qint64* day, int* msecs) const {
        *day = date.number;
        *msecs = msecsOfDay - zoneOffset * 1000;
        // Taking off the offset can leave the day: 2026-03-01 00:30 at +01 gives -1800000 ms,
        // which is 23:30 on 2026-02-28.
        normalizeDay(day, msecs);
    }
    // The day number counts from 1970-01-01 while Qt counts Julian days, hence the added constant.
    QDate qdate() const { return QDate::fromJulianDay(date.number + kJulianDayOfEpoch); }
    QTime qtime() const { return QTime::fromMSecsSinceStartOfDay(msecsOfDay); }
};

// False when the text is not so (BC, years beyond 9999, infinity) or its zone
// is beyond 14 hours.
bool readStamp(const char* text, int length, bool withZone, Stamp* s) {
    // Moves p over one piece after another and succeeds only if the whole text is used up, so a
    // trailing " BC", or a zone where none is expected, fails.
    const char* end = text + length;
    if (length < 10 || !readDate(text, 10, &s->date))
        return false;
    const char* p = text + 10;
    // A text with the date alone is accepted and means midnight.
    if (p < end && *p == ' ') {
        const char* time = p + 1;
        const char* timeEnd = time + 8;
        // The seconds may have any number of decimals; the end of the digits has to be found so
        // that the zone is looked for behind them.
        if (timeEnd < end && *timeEnd == '.')
            for (++timeEnd; timeEnd < end && *timeEnd >= '0' && *timeEnd <= '9';)
                ++timeEnd;
        // The end is checked before the time is read, so a text that breaks off inside it is
        // refused.
        if (timeEnd > end || !readTimeOfDay(time, int(timeEnd - time), &s->msecsOfDay))
            return false;
        p = timeEnd;
    }
    if (withZone && p < end && (*p == '+' || *p == '-')) {
        const int sign = *p == '-' ? -1 : 1;
        const int hours = digits(p + 1, end, 2);
        if (hours < 0)
            return false;
        int offset = hours * 3600;
        p += 3;
        // Minutes and seconds are optional: +05:30 adds 30 * 60 to 18000 and gives 19800. Where
        // digits are missing the loop stops, and the final comparison judges what is left.
        for (int unit : {60, 1}) {
            if (p < end && *p == ':')
                ++p;
            const int n = digits(p, end, 2);
            if (n < 0)
                break;
            offset += n * unit;
            p += 2;
        }
        if (offset > 14 * 3600)
            return false;
        s->zoned = true;
        s->zoneOffset = sign * offset;
    }
    return p == end;
}

// The local offset of a timestamp, kept per day or hour; false in an hour in
// which it changes.
bool stampOffset(const Stamp& s, int* offset) {
    // Without a zone the text is already a local clock reading and is looked up as one; with a
    // zone it names an instant, which is looked up in UTC.
    if (!s.zoned)
        return offsetOfLocalTime(s.date.number, s.msecsOfDay, offset);
    qint64 day = 0;
    int msecs = 0;
    s.utc(&day, &msecs);
    return offsetAtInstant(day, msecs, offset);
}

// The local date and time of a timestamp, carrying the offset of its hour;
// the system decides in an hour in which the offset changes (an invalid value
// for a time that is missing there).
QDateTime localDateTime(const Stamp& s) {
    int offset = 0;
    if (stampOffset(s, &offset)) {
        // The clock reading less its own offset is UTC. 09:30+01 is 08:30 UTC, and where the local
        // offset is two hours the result shows 10:30.
        const int ahead = s.zoned ? s.zoneOffset : offset; // of the clock the text shows
        const qint64 utc = s.date.number * kMsecsPerDay + s.msecsOfDay - ahead * qint64(1000);
        return QDateTime::fromMSecsSinceEpoch(utc, Qt::OffsetFromUTC, offset);
    }
    if (s.zoned)
        return QDateTime(s.qdate(), s.qtime(), QTimeZone(s.zoneOffset)).toLocalTime();
    return QDateTime(s.qdate(), s.qtime());
}

// Gives the text that vbText makes of localDateTime's value, but by integer steps and without a
// QDateTime unless the offset changes in that hour. Texts such as "infinity", and local times that
// do not exist, come back as the server wrote them.
QString timestampText(const char* text, int length, bool withZone) {
    Stamp s;
    if (!readStamp(text, length, withZone, &s))
        return QString::fromLatin1(text, length);
    int offset = 0;
    if (!stampOffset(s, &offset)) {
        const QDateTime dt = localDateTime(s);
        return dt.isValid() ? vbText(dt) : QString::fromLatin1(text, length);
    }
    Day local = s.date;
    // Moves the clock from the written zone to the local one: 23:30+01 with a local offset of two
    // hours becomes 24:30, which normalizeDay turns into 00:30 of the next day. A text without a
    // zone is not moved.
    int msecs = s.msecsOfDay + (s.zoned ? offset - s.zoneOffset : 0) * 1000;
    normalizeDay(&local.number, &msecs);
    // The calendar fields are stale only when the shift crossed midnight.
    if (local.number != s.date.number)
        civilFromDays(local.number, &local.year, &local.month, &local.day);
    return generalDateText(local.year, local.month, local.day, msecs);
}

// The server's integer text ("-123") read directly; any other form as
// QByteArray reads it.
template <typename T> T integerOf(const char* text, int length) {
    // T is int or qlonglong. The fallback wraps the text without copying it, so the byte array
    // must not outlive this call.
    T value{};
    const auto [end, error] = std::from_chars(text, text + length, value);
    if (error == std::errc() && end == text + length)
        return value;
    const QByteArray raw = QByteArray::fromRawData(text, length);
    if constexpr (sizeof(T) > sizeof(int))
        return raw.toLongLong();
    else
        return raw.toInt();
}

// Whether an integer text is the one its number prints as ("-12", not "+12",
// "012" or "-0").
bool isPlainInteger(const char* text, int length) {
    // Lets cellText hand the server's digits on without parsing them. An empty text and a lone
    // minus sign fail, and 19 digits is the most a 64-bit integer needs.
    const int start = length > 0 && text[0] == '-' ? 1 : 0;
    if (length == start || length - start > 19 || (text[start] == '0' && length > start + 1) ||
        (start == 1 && text[1] == '0'))
        return false;
    for (int i = start; i < length; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

double doubleOf(const char* text, int length) {
    if (length == 3 && std::memcmp(text, "NaN", 3) == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (length == 8 && std::memcmp(text, "Infinity", 8) == 0)
        return std::numeric_limits<double>::infinity();
    if (length == 9 && std::memcmp(text, "-Infinity", 9) == 0)
        return -std::numeric_limits<double>::infinity();
    // from_chars also takes "inf" and "nan", which QByteArray reads as 0.
    const int first = length > 0 && text[0] == '-' ? 1 : 0;
    double value = 0;
    // Only a text that starts as a number goes to from_chars. Out of range or unread remainders
    // end in the QByteArray conversion below.
    if (length > first && ((text[first] >= '0' && text[first] <= '9') || text[first] == '.')) {
        const auto [end, error] = std::from_chars(text, text + length, value);
        if (error == std::errc() && end == text + length)
            return value;
    }
    return QByteArray::fromRawData(text, length).toDouble();
}

// The decimals of a numeric's text: the column's declared scale, to which
// the server pads every value, or the value's own where none is declared.
int decimalsOf(const char* text, int length) {
    // "12.50" has 2. A text without a point has 0, "NaN" included, so refusing that is left to
    // tryParse.
    const auto* dot = static_cast<const char*>(std::memchr(text, '.', size_t(length)));
    return dot ? int(text + length - dot - 1) : 0;
}

// A numeric of up to four decimals (qb_money) as an exact amount; none
// beyond the range of one.
std::optional<qb::Currency> numericAmount(const char* text, int length) {
    // Judged by the decimals written, not by those needed: 2.50000 has five and stays text
    // although 2.5 would fit, since other rows of that column may need all five.
    if (decimalsOf(text, length) > qb::Currency::kDecimals)
        return std::nullopt;
    return qb::Currency::tryParse(QLatin1StringView(text, length));
}

// A numeric's digits as the server wrote them, without the zeros that pad
// them to the scale: "1.00005", "2.5", "3".
QString exactDecimalText(const char* text, int length) {
    QString digits = QString::fromLatin1(text, length);
    // Zeros are cut only behind a point: 100.00 becomes 100, while 100 stays as it is.
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    return digits;
}

// A numeric's value by its scale, so that one column always gives one type:
// an exact amount up to four decimals, an exact decimal text beyond; never
// a binary fraction.
QVariant numericValue(const char* text, int length) {
    if (const auto amount = numericAmount(text, length))
        return QVariant::fromValue(*amount);
    return QVariant(exactDecimalText(text, length));
}

QString numberText(const char* text, int length) {
    return decimalNumberText(text, length, doubleOf);
}

// Makes the same choice as numericValue, so the shown text and the value of a cell agree.
QString numericText(const char* text, int length) {
    if (const auto amount = numericAmount(text, length))
        return amount->toShortText();
    return exactDecimalText(text, length);
}
} // namespace

bool localTimestampParts(const char* text, int length, Oid oid, QDate* date, QTime* time) {
    Stamp s;
    int offset = 0;
    // The offset itself is not used: the call only finds out whether the clock reading falls in an
    // hour of change, where parseCell's answer may differ from the written fields. On false, date
    // and time are left untouched.
    if (oid != kTimestamp || !readStamp(text, length, false, &s) || !stampOffset(s, &offset))
        return false;
    *date = s.qdate();
    *time = s.qtime();
    return true;
}

// The oid alone decides the variant's type, save that dates and times that cannot be read come
// back as text, and numerics follow numericValue's rule.
QVariant parseCell(const char* text, int length, Oid oid) {
    switch (oid) {
    case kBool:
        return QVariant(length == 1 && text[0] == 't');
    case kInt2:
    case kInt4:
        return QVariant(integerOf<int>(text, length));
    case kInt8:
    case kOid:
        return QVariant(integerOf<qlonglong>(text, length));
    case kFloat4:
        return QVariant(QByteArray::fromRawData(text, length).toFloat());
    case kFloat8:
        return QVariant(doubleOf(text, length));
    case kNumeric:
        return numericValue(text, length);
    case kDate: {
        Day d;
        if (readDate(text, length, &d))
            return QVariant(QDate::fromJulianDay(d.number + kJulianDayOfEpoch));
        return QVariant(QString::fromLatin1(text, length));
    }
    case kTime: {
        int msecs = 0;
        if (readTimeOfDay(text, length, &msecs))
            return QVariant(QTime::fromMSecsSinceStartOfDay(msecs));
        return QVariant(QString::fromLatin1(text, length));
    }
    case kTimestamp:
    case kTimestamptz: {
        Stamp s;
        // Stays invalid when the text cannot be read, so unreadable texts and local times that do
        // not exist both end as the raw text.
        QDateTime dt;
        if (readStamp(text, length, oid == kTimestamptz, &s))
            dt = localDateTime(s);
        return dt.isValid() ? QVariant(dt) : QVariant(QString::fromLatin1(text, length));
    }
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// A shortcut for vbText(parseCell(...)) that skips the variant. A change to the text form of a
// type has to be made on both paths, or one cell would show differently depending on how it was
// read.
QString cellText(const char* text, int length, Oid oid) {
    switch (oid) {
    case kBool:
        return length == 1 && text[0] == 't' ? QStringLiteral("True") : QStringLiteral("False");
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        if (isPlainInteger(text, length))
            return QString::fromLatin1(text, length);
        // Leaves the switch for the general path at the end, which parses the number and prints it
        // anew.
        break;
    case kFloat8:
        return numberText(text, length);
    case kNumeric:
        return numericText(text, length);
    case kDate: {
        Day d;
        if (readDate(text, length, &d))
            return generalDateText(d.year, d.month, d.day, 0);
        return QString::fromLatin1(text, length);
    }
    case kTime: {
        int msecs = 0;
        if (readTimeOfDay(text, length, &msecs))
            return timeOfDayText(msecs);
        return QString::fromLatin1(text, length);
    }
    case kTimestamp:
    case kTimestamptz:
        return timestampText(text, length, oid == kTimestamptz);
    // Goes the long way because vbText knows a single's seven digits and small exponent mark.
    case kFloat4:
        break;
    default:
        return QString::fromUtf8(text, length);
    }
    return vbText(parseCell(text, length, oid));
}

qb::Currency cellCurrency(const char* text, int length, Oid oid) {
    switch (oid) {
    case kNumeric:
    case kInt2:
    case kInt4:
    case kInt8:
        // Parsed from the digits themselves, so a large amount does not pass through a double;
        // more than four decimals are rounded.
        if (const auto amount = qb::Currency::tryParse(QLatin1StringView(text, length),
                                                       qb::Currency::Decimals::Round))
            return *amount;
        vbError(err::Overflow); // NaN or beyond the range
    case kFloat8:               // the server writes a double's shortest digits
        if (const auto amount = qb::Currency::tryParse(QLatin1StringView(text, length),
                                                       qb::Currency::Decimals::Round))
            return *amount;
        // Reached for forms tryParse does not take; the double is then read and converted, or
        // refused with an overflow.
        return vbCurrency(parseCell(text, length, oid));
    default:
        return vbCurrency(parseCell(text, length, oid));
    }
}

// A value that cannot become the declared type is returned unchanged, so callers must not rely on
// the type of the result. Null gives an invalid variant whatever the type.
QVariant toDeclaredType(const QVariant& v, DataTypeEnum type) {
    if (isNullValue(v))
        return {};
    try {
        switch (type) {
        case adInteger:
        case adSmallInt:
        case adTinyInt:
            return vbInt(v);
        case adBigInt:
            return QVariant(qlonglong(std::nearbyint(vbDouble(v))));
        case adDouble:
            return vbDouble(v);
        case adCurrency:
            return QVariant::fromValue(vbCurrency(v));
        case adNumeric:
        case adDecimal:
            // A numeric's own value is already exact and typed by its scale.
            if (isCurrency(v) || v.metaType().id() == QMetaType::QString)
                return v;
            return vbDouble(v);
        case adSingle:
            return QVariant(float(vbDouble(v)));
        case adBoolean:
            return vbBool(v);
        case adDBTimeStamp:
        case adDate:
            return vbDateTime(v);
        case adDBDate:
            return vbDateTime(v).date();
        case adChar:
        case adVarChar:
        case adLongVarChar:
        case adWChar:
        case adVarWChar:
            return vbText(v);
        // Types without a case of their own, adDBTime among them, keep the value as parsed.
        default:
            return v;
        }
    } catch (const qb::RuntimeError&) {
        return v;
    }
}

[[noreturn]] void vbError(int32_t number) {
    switch (number) {
    case err::InvalidUseOfNull:
        throw qb::RuntimeError(number, "Invalid use of Null");
    case err::Overflow:
        throw qb::RuntimeError(number, "Overflow");
    // Whatever number is passed, anything but the two above is raised as a type mismatch, under
    // that number.
    default:
        throw qb::RuntimeError(err::TypeMismatch, "Type mismatch");
    }
}

QString vbText(const QVariant& v) {
    if (isNullValue(v))
        vbError(err::InvalidUseOfNull);
    if (isCurrency(v))
        return v.value<qb::Currency>().toShortText();
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
        return generalNumberText(v.toDouble());
    case QMetaType::Float: // a single's exponent has always had a small e
        // Seven digits are what a single holds: 0.1 widened to a double would show as
        // 0.100000001490116 at fifteen.
        return generalNumberText(double(v.toFloat()), 7, 'e');
    case QMetaType::QDate:
        // Midnight is left out of the text, so a plain date shows no time.
        return generalDate(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return generalDate(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().isValid() ? timeOfDayText(v.toTime().msecsSinceStartOfDay()) : QString();
    default:
        return v.toString();
    }
}

double vbDouble(const QVariant& v) {
    if (isNullValue(v))
        vbError(err::InvalidUseOfNull);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (isNumericType(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QString) {
        if (auto d = parseNumberText(v.toString()))
            return *d;
    }
    vbError(err::TypeMismatch);
}

qb::Currency vbCurrency(const QVariant& v) {
    if (isNullValue(v))
        vbError(err::InvalidUseOfNull);
    if (isCurrency(v))
        return v.value<qb::Currency>();
    std::optional<qb::Currency> amount;
    // Text is tried as an exact decimal first, so its digits are not bent by a double.
    if (v.metaType().id() == QMetaType::QString)
        amount = qb::Currency::tryParse(v.toString().trimmed(), qb::Currency::Decimals::Round);
    if (!amount) {
        // Other numbers and number texts (grouping, exponent) by their
        // shortest decimal form, rounded to four decimals.
        const double d = vbDouble(v);
        if (!std::isfinite(d))
            vbError(err::Overflow);
        // Fixed notation keeps an exponent out of the text that tryParse gets, even for very large
        // or small values.
        amount = qb::Currency::tryParse(QString::number(d, 'f', QLocale::FloatingPointShortest),
                                        qb::Currency::Decimals::Round);
        if (!amount)
            vbError(err::Overflow);
    }
    return *amount;
}

int vbInt(const QVariant& v) {
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The negated range test
    // below also catches NaN.
    const double d = std::nearbyint(vbDouble(v));
    if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()))
        vbError(err::Overflow);
    return int(d);
}

bool vbBool(const QVariant& v) {
    if (isNullValue(v))
        vbError(err::InvalidUseOfNull);
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    // Text other than the two words must be a number: "0" is false, "-1" is true and "abc" raises
    // a type mismatch.
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare("false", Qt::CaseInsensitive) == 0)
            return false;
    }
    return vbDouble(v) != 0;
}

// Numbers are not taken as serial dates: they raise a type mismatch, as does text that
// parseDateText cannot read.
QDateTime vbDateTime(const QVariant& v) {
    if (isNullValue(v))
        vbError(err::InvalidUseOfNull);
    if (isDateType(v))
        return asDateTime(v);
    if (v.metaType().id() == QMetaType::QString) {
        if (auto dt = parseDateText(v.toString()))
            return *dt;
    }
    vbError(err::TypeMismatch);
}

} // namespace ado::detail
