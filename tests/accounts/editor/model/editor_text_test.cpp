/*
 * Checks when a firm and clearing account are refused together: for one firm name, matched with
 * its exact case, 5001 and an empty account are refused and 4001 passes, while the other firms
 * pass with 5001.
 */
#include "qb/EditorText.h"

#include <gtest/gtest.h>

using namespace qb;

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
            ClearingAccountRefusal(QString::fromLatin1(c.firm), QString::fromLatin1(c.account))
                .has_value(),
            c.refused)
            << c.firm << " / " << c.account;
    const auto refusal = ClearingAccountRefusal("Jvevir Ozur", "5001");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "This is not valid account for Vevir Ozur firm,\r\n"
                             "contact tech support for further information.");
    // The refusal is shown as information with a single OK button, not with the critical style of
    // the number checks.
    EXPECT_EQ(refusal->style, vbOKOnly + vbInformation);
}
