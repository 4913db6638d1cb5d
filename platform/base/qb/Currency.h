#pragma once
// An exact amount of money, the value of an adCurrency: a whole number of
// ten-thousandths in 64 bits, the four decimals the databases keep
// (qb_money), from -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
// It never passes through a binary fraction.
#include <QAnyStringView>
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace qb {

class Currency {
public:
    static constexpr int kDecimals = 4;
    static constexpr int64_t kUnitsPerWhole = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(int64_t tenThousandths) { return Currency(tenThousandths); }

    // The text of a numeric as the database writes it: an optional "-",
    // digits, and optionally "." with decimals ("12", "-0.5", "1234.5000").
    // Decimals beyond the fourth are taken only when they are zeros, so
    // nothing is rounded. Throws qb::RuntimeError 13 for any other text
    // (blanks, "+", grouping, exponents, "NaN", five significant decimals)
    // and 6 for an amount beyond the range.
    static Currency parse(QAnyStringView text);
    // What to do with decimals beyond the fourth that are not zeros.
    enum class Decimals { Refuse, Round };
    // The same forms without throwing: nullopt for a text parse() refuses.
    // Decimals::Round takes more decimals, rounded half away from zero
    // ("1.00005" gives 1.0001), as a wider numeric is read.
    static std::optional<Currency> tryParse(QAnyStringView text,
                                            Decimals decimals = Decimals::Refuse);

    // A price per unit times a quantity, both plain decimals without a sign
    // ("0.00125", "3", ".5", "7."), computed exactly and rounded half away
    // from zero to four decimals: "0.00125" times "3" gives 0.0038. None for
    // any other text or a product beyond the range.
    static std::optional<Currency> productOf(QAnyStringView perUnit, QAnyStringView quantity);

    constexpr int64_t units() const { return units_; }
    // Four decimals, no grouping, "-" before a negative amount: "-1234.5000".
    // parse() reads it back.
    QString toText() const;
    // Without trailing decimal zeros, as the console writes a number in
    // general: "12.5", "-0.0001", "3".
    QString toShortText() const;
    // Only for what takes a binary fraction (a double column or parameter);
    // money itself never goes through it.
    double toDouble() const;

    // Rounded to `decimals` (0 to 4) decimals, a half away from zero as the
    // console's number pictures round: 1.005 gives 1.01, -1.005 gives -1.01.
    // More than 4 decimals leave the amount as it is.
    Currency rounded(int decimals) const;

    // Arithmetic throws qb::RuntimeError 6 ("Overflow") beyond the range.
    Currency operator-() const;
    Currency& operator+=(Currency other);
    Currency& operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // A price times a quantity.
    friend Currency operator*(Currency price, int64_t quantity);
    friend Currency operator*(int64_t quantity, Currency price) { return price * quantity; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr std::strong_ordering operator<=>(Currency, Currency) = default;

private:
    constexpr explicit Currency(int64_t units) : units_(units) {}
    int64_t units_ = 0;
};

} // namespace qb

// A QVariant holding an amount converts to double, qlonglong, int, bool and
// QString (the short text) for readers that want those.
Q_DECLARE_METATYPE(qb::Currency)
