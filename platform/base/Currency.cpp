#include "qb/Currency.h"

#include "qb/CurrentError.h"

#include <QChar>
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

template <class View> Parsed ParseNumeric(View text) {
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
        for (; at != end; ++at) {
            const char16_t c = CodeOf(*at);
            if (!IsDigit(c))
                return {ParseFault::NotANumber};
            weight /= 10;
            if (weight == 0 && c != u'0')
                beyondUnits = true;
            else if (weight > 0 && !AppendDigit(magnitude, c, weight))
                return {ParseFault::OutOfRange};
        }
        if (beyondUnits)
            return {ParseFault::TooManyDecimals};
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

} // namespace

Currency Currency::parse(QAnyStringView text) {
    const Parsed parsed = text.visit([](auto view) { return ParseNumeric(view); });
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
