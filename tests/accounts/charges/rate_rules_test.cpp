/*
 * Runs two tables of inputs through two plain functions, one that decides whether a typed text is
 * a rate and one that turns a shown liquidity label into its code. Each check names its input in
 * the failure message.
 */
#include "qb/RateRules.h"

#include <gtest/gtest.h>

using namespace qb::rates;

// Outer blanks are trimmed and the rest comes back as typed, so " -1.5 " gives "-1.5" and "7."
// keeps its dot.
TEST(RateRules, ARateReadsWithADotWhateverTheLocale) {
    const struct {
        const char* text;
        const char* number; // nullptr: not a number
    } cases[] = {
        {"0.0025", "0.0025"}, {" -1.5 ", "-1.5"}, {"+.5", "+.5"},    {"10", "10"},
        {"7.", "7."},         {"", nullptr},      {"   ", nullptr},  {"abc", nullptr},
        {"1,5", nullptr},     {"1,000", nullptr}, {"1e3", nullptr},  {"1.2.3", nullptr},
        {"-", nullptr},       {".", nullptr},     {"$5", nullptr},   {"5%", nullptr},
        {"\u0665", nullptr},  {"- 5", nullptr},   {"0x10", nullptr}, {"1 000", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QString> number = RateNumber(QString::fromUtf8(c.text));
        if (c.number)
            EXPECT_EQ(number.value_or("(none)"), QString::fromLatin1(c.number)) << c.text;
        else
            EXPECT_FALSE(number.has_value()) << c.text;
    }
}

// Labels match exactly, case included: "Add" gives A, while "add" is not in the table and comes
// back unchanged.
TEST(RateRules, LiquidityCodes) {
    const struct {
        const char* cell;
        const char* code;
    } cases[] = {
        {"Add", "A"},      {"Non-Billable", "A"},  {"Remove", "R"},
        {"Billable", "R"}, {"N/A", "N"},           {"add", "add"},
        {"X", "X"},        {"Partial", "Partial"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LiquidityCode(QString::fromLatin1(c.cell)), QString::fromLatin1(c.code))
            << c.cell;
}
