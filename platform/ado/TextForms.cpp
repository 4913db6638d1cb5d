#include "TextForms.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace ado::detail {

namespace {

// The significant digits of a decimal (no leading or trailing zeros) and the
// power of ten of the first one: 0.0125 is "125" and -2.
struct Digits {
    static constexpr int kKept = 24;
    char digits[kKept];
    int count = 0; // may exceed kKept: those beyond are not kept
    int exponent = 0;
    bool negative = false;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "-12.340", "0.0125", "1.5e-07", "1.25e+20": false for any other form.
bool readDecimal(const char* p, const char* end, Digits* out) {
    Digits g;
    if (p < end && *p == '-') {
        g.negative = true;
        ++p;
    }
    int wholeDigits = 0, leadingZeros = 0, lastNonZero = -1;
    bool anyDigit = false, point = false;
    for (; p < end && (isDigit(*p) || (*p == '.' && !point)); ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        anyDigit = true;
        if (g.count == 0 && *p == '0') {
            if (point)
                ++leadingZeros;
            continue;
        }
        if (!point)
            ++wholeDigits;
        if (g.count < Digits::kKept)
            g.digits[g.count] = *p;
        if (*p != '0')
            lastNonZero = g.count;
        ++g.count;
    }
    if (!anyDigit)
        return false;
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool minus = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const auto [rest, error] = std::from_chars(p, end, exponent);
        if (error != std::errc() || rest == p)
            return false;
        p = rest;
        exponent = minus ? -exponent : exponent;
    }
    if (p != end)
        return false;
    g.count = lastNonZero + 1;
    g.exponent = (wholeDigits > 0 ? wholeDigits - 1 : -(leadingZeros + 1)) + exponent;
    *out = g;
    return true;
}

// %g's form of digits that fit the precision.
QString writeGeneral(const Digits& g, int precision, char exponentMark = 'E') {
    if (g.count == 0)
        return QStringLiteral("0");
    char text[64];
    char* p = text;
    if (g.negative)
        *p++ = '-';
    if (g.exponent < -4 || g.exponent >= precision) {
        *p++ = g.digits[0];
        if (g.count > 1) {
            *p++ = '.';
            std::memcpy(p, g.digits + 1, g.count - 1);
            p += g.count - 1;
        }
        *p++ = exponentMark;
        *p++ = g.exponent < 0 ? '-' : '+';
        int e = std::abs(g.exponent);
        if (e >= 100) {
            *p++ = char('0' + e / 100);
            e %= 100;
        }
        *p++ = char('0' + e / 10);
        *p++ = char('0' + e % 10);
    } else if (g.exponent >= 0) {
        const int whole = g.exponent + 1;
        for (int i = 0; i < whole; ++i)
            *p++ = i < g.count ? g.digits[i] : '0';
        if (g.count > whole) {
            *p++ = '.';
            std::memcpy(p, g.digits + whole, g.count - whole);
            p += g.count - whole;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -g.exponent - 1; ++i)
            *p++ = '0';
        std::memcpy(p, g.digits, g.count);
        p += g.count;
    }
    return QString::fromLatin1(text, p - text);
}

char* writeTwoDigits(char* p, int n) {
    *p++ = char('0' + n / 10);
    *p++ = char('0' + n % 10);
    return p;
}

char* writeOneOrTwoDigits(char* p, int n) {
    if (n >= 10)
        *p++ = char('0' + n / 10);
    *p++ = char('0' + n % 10);
    return p;
}

char* writeTimeOfDay(char* p, int msecsOfDay) {
    const int seconds = msecsOfDay / 1000;
    const int hour = seconds / 3600;
    p = writeOneOrTwoDigits(p, hour % 12 == 0 ? 12 : hour % 12);
    *p++ = ':';
    p = writeTwoDigits(p, seconds / 60 % 60);
    *p++ = ':';
    p = writeTwoDigits(p, seconds % 60);
    *p++ = ' ';
    *p++ = hour < 12 ? 'A' : 'P';
    *p++ = 'M';
    return p;
}

// Digits that read back as `value` (its shortest, or the server's own),
// rounded to `precision` digits, when that is the value rounded: they lie
// within half a step between doubles of it, so the two round alike unless
// the digits lie within a step of a half way.
bool roundDigits(double value, int precision, Digits* g) {
    if (g->count <= precision || g->count > 18) // nothing to round, or beyond 64 bits
        return false;
    qint64 whole = 0, tail = 0, half = 5;
    for (int i = 0; i < precision; ++i)
        whole = whole * 10 + (g->digits[i] - '0');
    for (int i = precision; i < g->count; ++i)
        tail = tail * 10 + (g->digits[i] - '0');
    for (int i = precision + 1; i < g->count; ++i)
        half *= 10;
    const double step = std::nextafter(std::fabs(value), std::numeric_limits<double>::infinity()) -
                        std::fabs(value);
    const double fromHalf = double(tail > half ? tail - half : half - tail);
    const double all = double(whole) * double(half * 2) + double(tail); // the digits as a whole
    if (fromHalf / all <= step / std::fabs(value))
        return false;
    g->count = precision;
    if (tail > half) {
        int i = precision - 1;
        for (; i >= 0 && g->digits[i] == '9'; --i)
            g->digits[i] = '0';
        if (i < 0) {
            g->digits[0] = '1';
            ++g->exponent;
        } else {
            ++g->digits[i];
        }
    }
    while (g->count > 0 && g->digits[g->count - 1] == '0')
        --g->count;
    return true;
}

} // namespace

QString generalNumberText(double value, int precision, char exponentMark) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    if (value == 0)
        return QStringLiteral("0");
    // The shortest digits that read back as the value are its digits rounded
    // to `precision`, when there are no more of them and the value has all
    // its bits (is no subnormal).
    char text[64];
    Digits g;
    auto shown = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    readDecimal(text, shown.ptr, &g);
    const bool normal = std::fabs(value) >= std::numeric_limits<double>::min();
    if (normal && g.count <= precision)
        return writeGeneral(g, precision, exponentMark);
    if (normal && roundDigits(value, precision, &g))
        return writeGeneral(g, precision, exponentMark);
    if (!normal || (g.count == precision + 1 && g.digits[precision] == '5')) {
        // Perhaps exactly half way, which goes away from zero here where the
        // library goes to the even digit: the console's own rounding decides.
        QString s = QString::number(value, 'g', precision);
        return s.replace(QLatin1Char('e'), QLatin1Char(exponentMark));
    }
    shown = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific,
                          precision - 1);
    readDecimal(text, shown.ptr, &g);
    return writeGeneral(g, precision, exponentMark);
}

QString decimalNumberText(const char* text, int length, double (*read)(const char*, int)) {
    // Up to 15 digits come back from the nearest double as they were, where
    // doubles have all their bits and do not overflow.
    Digits g;
    const bool plain = readDecimal(text, text + length, &g);
    if (plain && (g.count == 0 || (g.count <= 15 && g.exponent >= -307 && g.exponent <= 307)))
        return writeGeneral(g, 15);
    // More digits read back as the number too, so they round as its own.
    const double value = read(text, length);
    if (plain && g.count <= 18 && std::isfinite(value) &&
        std::fabs(value) >= std::numeric_limits<double>::min() && roundDigits(value, 15, &g))
        return writeGeneral(g, 15);
    return generalNumberText(value);
}

QString generalDateText(int year, int month, int day, int msecsOfDay) {
    char text[32];
    char* p = text;
    const bool withDate = !(year == 1899 && month == 12 && day == 30);
    if (withDate) {
        p = writeOneOrTwoDigits(p, month);
        *p++ = '/';
        p = writeOneOrTwoDigits(p, day);
        *p++ = '/';
        p = writeTwoDigits(p, year / 100);
        p = writeTwoDigits(p, year % 100);
    }
    if (msecsOfDay != 0 || !withDate) {
        if (withDate)
            *p++ = ' ';
        p = writeTimeOfDay(p, msecsOfDay);
    }
    return QString::fromLatin1(text, p - text);
}

QString timeOfDayText(int msecsOfDay) {
    char text[16];
    return QString::fromLatin1(text, writeTimeOfDay(text, msecsOfDay) - text);
}

} // namespace ado::detail
