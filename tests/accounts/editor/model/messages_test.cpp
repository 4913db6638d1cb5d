#include "qb/LinkRules.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"

#include <gtest/gtest.h>

TEST(LinkTexts, DescriptionCutAfterTrimming) {
    const QString sixty = QString(60, QLatin1Char('x'));
    EXPECT_EQ(qb::links::LinkDescription(sixty), sixty.left(50));
    EXPECT_EQ(qb::links::LinkDescription("  " + QString(50, 'y') + "  "), QString(50, 'y'));
    EXPECT_EQ(qb::links::AddLinkQuestion("ABC", "XYZ", "desc"),
              "Process new Link with Source ID: ABC, Account ID: XYZ, description : desc?");
}

TEST(LinkTexts, ReturnCodes) {
    using qb::links::AddLinkOutcome;
    struct Case {
        int rc;
        bool done;
        QString text;
        int icon;
    };
    const Case cases[] = {
        {-10, false, "Source ID: ABC is invalid", qb::vbExclamation},
        {-11, false, "Account ID: XYZ is invalid", qb::vbExclamation},
        {-12, false, "Source ID: ABC and Account ID: XYZ relationship already exists",
         qb::vbExclamation},
        {-1, false, "Inserting a new link failed", qb::vbExclamation},
        {0, true, "New link inserted successfully", 0},
        {7, true, "New link inserted successfully", 0},
    };
    for (const Case& c : cases) {
        const auto o = AddLinkOutcome(c.rc, "ABC", "XYZ");
        EXPECT_EQ(o.done, c.done) << c.rc;
        EXPECT_EQ(o.text, c.text) << c.rc;
        EXPECT_EQ(o.style, c.icon) << c.rc;
    }
}
