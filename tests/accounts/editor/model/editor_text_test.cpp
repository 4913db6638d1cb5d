#include "qb/EditorText.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(EditorText, WholeNumbersRoundAndGroup) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"25000", "25,000"},
        {"12345.6", "12,346"},
        {"-2500.75", "-2,501"},
        {" 0.4 ", "0"},
        {"-0.4", "0"},
        {"1234567.5", "1,234,568"},
        {"abc", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWholeNumber(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(EditorText, ClearingAccountRule) {
    const struct {
        const char* firm;
        const char* account;
        bool refused;
    } cases[] = {
        {"Jvevir Ozur", "5001", true},
        {"Jvevir Ozur", "", true},
        {"Jvevir Ozur", "4001", false},
        {"jvevir ozur", "5001", false},
        {"Training", "5001", false},
        {"Apex", "5001", false},
        {"", "5001", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ClearingAccountRefused(QString::fromLatin1(c.firm), QString::fromLatin1(c.account)),
            c.refused)
            << c.firm << " / " << c.account;
}
