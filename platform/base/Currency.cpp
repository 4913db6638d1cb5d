#include "qb/Currency.h"

#include "qb/CurrentError.h"

#include <QChar>
#include <QVariant>
#include <algorithm>
#include <limits>
#include <type_traits>

namespace qb {

namespace {

constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kOverflow = 6;
// The magnitude of the most negative amount, one more than the largest.
constexpr uint64_t kMostNegativeMagnitude = uint64_t(std::numeric_limits<int64_t>::max()) + 1;

[[noreturn]] void ThrowOverflow() {
    throw RuntimeError(kOverflow, QStringLiteral("Overflow"));
}

template <class C> char16_t CodeOf(C c) {
    if constexpr (std::is_same_v<C, QChar>)
        return c.unicode();
    else
        return char16_t(static_cast<unsigned char>(c));
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

enum class ParseFault { None, NotANumber, TooManyDecimals, OutOfRange };

struct Parsed {
    ParseFault fault = ParseFault::None;
    int64_t units = 0;
};

// Adds one decimal digit to a magnitude of ten-thousandths; false beyond
// what 64 bits hold.
bool AppendDigit(uint64_t& magnitude, char16_t digit, uint64_t weight) {
    uint64_t added = 0;
    return !__builtin_mul_overflow(uint64_t(digit - u'0'), weight, &added) &&
           !__builtin_add_overflow(magnitude, added, &magnitude);
}

// Decimals beyond the fourth: refused unless zeros, or rounded half away
// from zero.
enum class Beyond { Refuse, Round };

template <class View> Parsed ParseNumeric(View text, Beyond beyond) {
    const auto begin = text.begin();
    const auto end = text.end();
    auto at = begin;
    const bool negative = at != end && CodeOf(*at) == u'-';
    if (negative)
        ++at;
    uint64_t magnitude = 0;
    bool wholeDigits = false;
    for (; at != end && IsDigit(CodeOf(*at)); ++at) {
        wholeDigits = true;
        if (__builtin_mul_overflow(magnitude, uint64_t(10), &magnitude) ||
            !AppendDigit(magnitude, CodeOf(*at), uint64_t(Currency::kUnitsPerWhole)))
            return {ParseFault::OutOfRange};
    }
    if (!wholeDigits)
        return {ParseFault::NotANumber};
    if (at != end) {
        if (CodeOf(*at) != u'.' || ++at == end)
            return {ParseFault::NotANumber};
        uint64_t weight = Currency::kUnitsPerWhole;
        bool beyondUnits = false;
        bool roundUp = false;
        for (int decimal = 1; at != end; ++at, ++decimal) {
            const char16_t c = CodeOf(*at);
            if (!IsDigit(c))
                return {ParseFault::NotANumber};
            weight /= 10;
            if (weight > 0 && !AppendDigit(magnitude, c, weight))
                return {ParseFault::OutOfRange};
            if (weight == 0 && c != u'0')
                beyondUnits = true;
            if (decimal == Currency::kDecimals + 1)
                roundUp = c >= u'5';
        }
        if (beyondUnits && beyond == Beyond::Refuse)
            return {ParseFault::TooManyDecimals};
        if (roundUp && __builtin_add_overflow(magnitude, uint64_t(1), &magnitude))
            return {ParseFault::OutOfRange};
    }
    if (magnitude > (negative ? kMostNegativeMagnitude : kMostNegativeMagnitude - 1))
        return {ParseFault::OutOfRange};
    return {ParseFault::None, negative ? int64_t(0 - magnitude) : int64_t(magnitude)};
}

uint64_t Magnitude(int64_t units) {
    return units < 0 ? 0 - uint64_t(units) : uint64_t(units);
}

int64_t PowerOfTen(int exponent) {
    int64_t power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

// A value read from a numeric column is an amount wherever it fits one;
// code that reads it as a number or a text keeps working. Registered at
// start-up in every program that links this file (the data layer does).
[[maybe_unused]] const bool kConversionsRegistered = [] {
    QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
    QMetaType::registerConverter<Currency, QString>(&Currency::toShortText);
    QMetaType::registerConverter<Currency, qlonglong>(
        [](const Currency& amount) { return QVariant(amount.toDouble()).toLongLong(); });
    QMetaType::registerConverter<Currency, int>(
        [](const Currency& amount) { return QVariant(amount.toDouble()).toInt(); });
    QMetaType::registerConverter<Currency, bool>(
        [](const Currency& amount) { return amount != Currency(); });
    return true;
}();

// A plain decimal as its significant digits and the count of its
// decimals: "0.00125" is 125 with 5 decimals; none for any other text or
// more than 38 significant digits.
struct Decimal {
    unsigned __int128 digits = 0;
    int decimals = 0;
};

template <class View> std::optional<Decimal> PlainDecimal(View text) {
    constexpr int kMostDigits = 38; // below 2^128; a product of two is checked
    Decimal value;
    int significant = 0;
    bool point = false;
    bool anyDigit = false;
    for (const auto c : text) {
        const char16_t code = CodeOf(c);
        if (code == u'.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(code))
            return std::nullopt;
        anyDigit = true;
        value.decimals += point ? 1 : 0;
        value.digits = value.digits * 10 + (code - u'0');
        if (value.digits != 0 && ++significant > kMostDigits)
            return std::nullopt;
    }
    if (!anyDigit)
        return std::nullopt;
    // Trailing decimal zeros change nothing and would only take room.
    for (; value.decimals > 0 && value.digits % 10 == 0; --value.decimals)
        value.digits /= 10;
    return value;
}

// Units to the fourth decimal of digits * 10^-decimals, rounded half away
// from zero (all magnitudes here, so up is away); none beyond the range.
std::optional<int64_t> ToUnits(unsigned __int128 digits, int decimals) {
    for (; decimals < Currency::kDecimals; ++decimals)
        if (__builtin_mul_overflow(digits, 10u, &digits))
            return std::nullopt;
    bool half = false;
    for (; decimals > Currency::kDecimals; --decimals) {
        half = digits % 10 >= 5; // only the last digit dropped decides
        digits /= 10;
    }
    if (half)
        ++digits;
    if (digits > uint64_t(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return int64_t(digits);
}

} // namespace

std::optional<Currency> Currency::productOf(QAnyStringView perUnit, QAnyStringView quantity) {
    const auto price = perUnit.visit([](auto view) { return PlainDecimal(view); });
    const auto count = quantity.visit([](auto view) { return PlainDecimal(view); });
    if (!price || !count)
        return std::nullopt;
    unsigned __int128 digits = 0;
    if (__builtin_mul_overflow(price->digits, count->digits, &digits))
        return std::nullopt;
    const auto units = ToUnits(digits, price->decimals + count->decimals);
    if (!units)
        return std::nullopt;
    return Currency(*units);
}

std::optional<Currency> Currency::tryParse(QAnyStringView text, Decimals decimals) {
    const Beyond beyond = decimals == Decimals::Round ? Beyond::Round : Beyond::Refuse;
    const Parsed parsed = text.visit([beyond](auto view) { return ParseNumeric(view, beyond); });
    if (parsed.fault != ParseFault::None)
        return std::nullopt;
    return Currency(parsed.units);
}

Currency Currency::parse(QAnyStringView text) {
    const Parsed parsed = text.visit([](auto view) { return ParseNumeric(view, Beyond::Refuse); });
    switch (parsed.fault) {
    case ParseFault::None:
        return Currency(parsed.units);
    case ParseFault::NotANumber:
        throw RuntimeError(kTypeMismatch,
                           QStringLiteral("\"%1\" is not an amount of money").arg(text.toString()));
    case ParseFault::TooManyDecimals:
        throw RuntimeError(
            kTypeMismatch,
            QStringLiteral("%1 has more than %2 decimals").arg(text.toString()).arg(kDecimals));
    case ParseFault::OutOfRange:
        break;
    }
    throw RuntimeError(
        kOverflow,
        QStringLiteral("%1 is beyond the range of an amount of money").arg(text.toString()));
}

QString Currency::toText() const {
    const uint64_t magnitude = Magnitude(units_);
    const uint64_t whole = magnitude / uint64_t(kUnitsPerWhole);
    const uint64_t fraction = magnitude % uint64_t(kUnitsPerWhole);
    return QStringLiteral("%1%2.%3")
        .arg(units_ < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(fraction, kDecimals, 10, QLatin1Char('0'));
}

QString Currency::toShortText() const {
    const uint64_t magnitude = Magnitude(units_);
    // Sign, 19 digits, point, 4 decimals.
    char text[32];
    char* p = text + sizeof text;
    uint64_t rest = magnitude;
    int fractionDigits = kDecimals;
    while (fractionDigits > 0 && rest % 10 == 0 && rest != 0) {
        rest /= 10;
        --fractionDigits;
    }
    if (rest == 0)
        fractionDigits = 0;
    for (int i = 0; i < fractionDigits; ++i) {
        *--p = char('0' + rest % 10);
        rest /= 10;
    }
    if (fractionDigits > 0)
        *--p = '.';
    do {
        *--p = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (units_ < 0)
        *--p = '-';
    return QString::fromLatin1(p, text + sizeof text - p);
}

double Currency::toDouble() const {
    // One division: the nearest double to the amount while its units fit 53 bits.
    return double(units_) / double(kUnitsPerWhole);
}

Currency Currency::rounded(int decimals) const {
    if (decimals >= kDecimals)
        return *this;
    const int64_t step = PowerOfTen(kDecimals - std::max(decimals, 0));
    const int64_t rest = units_ % step; // carries the sign of units_
    int64_t result = units_ - rest;
    if (Magnitude(rest) * 2 >= uint64_t(step) &&
        __builtin_add_overflow(result, rest < 0 ? -step : step, &result))
        ThrowOverflow();
    return Currency(result);
}

Currency Currency::operator-() const {
    if (units_ == std::numeric_limits<int64_t>::min())
        ThrowOverflow();
    return Currency(-units_);
}

// The amount is changed only when the result is in range.
Currency& Currency::operator+=(Currency other) {
    int64_t sum = 0;
    if (__builtin_add_overflow(units_, other.units_, &sum))
        ThrowOverflow();
    units_ = sum;
    return *this;
}

Currency& Currency::operator-=(Currency other) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(units_, other.units_, &difference))
        ThrowOverflow();
    units_ = difference;
    return *this;
}

Currency operator*(Currency price, int64_t quantity) {
    int64_t units = 0;
    if (__builtin_mul_overflow(price.units_, quantity, &units))
        ThrowOverflow();
    return Currency(units);
}

} // namespace qb
