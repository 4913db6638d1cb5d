/*
 * Checks the texts around adding a link: the shortened description, the confirming question, and
 * the refusal picked from a return code.
 */
#include "qb/LinkRules.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"

#include <gtest/gtest.h>

TEST(LinkTexts, DescriptionCutAfterTrimming) {
    const QString sixty = QString(60, QLatin1Char('x'));
    EXPECT_EQ(qb::links::LinkDescription(sixty), sixty.left(50));
    // Trimming has to come first. This text is 54 characters long, and cutting it to 50 before
    // trimming would leave only 48 of the y's.
    EXPECT_EQ(qb::links::LinkDescription("  " + QString(50, 'y') + "  "), QString(50, 'y'));
    EXPECT_EQ(qb::links::AddLinkQuestion("ABC", "XYZ", "desc"),
              "Process new Link with Source ID: ABC, Account ID: XYZ, description : desc?");
}

TEST(LinkTexts, ReturnCodes) {
    using qb::links::AddLinkRefusal;
    struct Case {
        int rc;
        QString refused; // empty: the link was written
    };
    // Only the four negative codes listed here refuse. 0 and the positive 7 both count as written,
    // so success is not tied to 0.
    const Case cases[] = {
        {-10, "Source ID: ABC is invalid"},
        {-11, "Account ID: XYZ is invalid"},
        {-12, "Source ID: ABC and Account ID: XYZ relationship already exists"},
        {-1, "Inserting a new link failed"},
        {0, ""},
        {7, ""},
    };
    for (const Case& c : cases) {
        const auto refusal = AddLinkRefusal(c.rc, "ABC", "XYZ");
        ASSERT_EQ(refusal.has_value(), !c.refused.isEmpty()) << c.rc;
        if (refusal) {
            EXPECT_EQ(refusal->text, c.refused) << c.rc;
            EXPECT_EQ(refusal->style, qb::vbExclamation) << c.rc;
        }
    }
}
