/*
 * Checks the texts behind two actions by calling their functions directly: logging a trader off
 * and adding a link. The log-off tests fix the exact bytes for both channels and the ids that are
 * refused. The link tests fix the cutting of the description, the question asked beforehand and
 * the outcome of each return code. The tests share no state.
 */
#include "qb/LinkRules.h"
#include "qb/TraderMessages.h"

#include "qb/CurrentError.h"
#include "qb/Dialogs.h"
#include "qb/Envelopes.h"

#include <gtest/gtest.h>

TEST(LogoffTexts, BothChannelsForOneTrader) {
    const qb::logoff::LogoffTexts t = qb::logoff::TraderLogoffTexts("  AB12 ");
    EXPECT_EQ(qb::WireBytes(t.update), QByteArray("AB12@|LO@|"));
    EXPECT_EQ(qb::WireBytes(t.admin), QByteArray("AB12|%LO|0|AB12@"));
    EXPECT_EQ(qb::logoff::LogoffMessage(4), "%LO|4");
}

// Blanks alone leave no id after trimming, and "A|B" would break the message into wrong fields;
// both throw instead of returning a text.
TEST(LogoffTexts, NoRecipientNoText) {
    EXPECT_THROW(qb::logoff::TraderLogoffTexts("   "), qb::RuntimeError);
    EXPECT_THROW(qb::logoff::TraderLogoffTexts("A|B"), qb::RuntimeError);
}

TEST(LinkTexts, DescriptionCutAfterTrimming) {
    const QString sixty = QString(60, QLatin1Char('x'));
    EXPECT_EQ(qb::links::LinkDescription(sixty), sixty.left(50));
    // Cutting before trimming would keep two blanks and only 48 of the 50 letters.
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
    // The code 7 shows that success is not tied to 0, and a success carries no icon.
    for (const Case& c : cases) {
        const auto o = AddLinkOutcome(c.rc, "ABC", "XYZ");
        EXPECT_EQ(o.done, c.done) << c.rc;
        EXPECT_EQ(o.text, c.text) << c.rc;
        EXPECT_EQ(o.style, c.icon) << c.rc;
    }
}
