/*
 * Checks the update, admin and configuration texts that log off one trader or a group, byte for
 * byte, and the refusals that take their place when an id is unusable.
 */
#include "qb/Envelopes.h"
#include "qb/LogoffMessages.h"
#include "qb/VbRuntime.h"

#include <gtest/gtest.h>

using namespace qb;

TEST(LogoffTexts, OneTraderPerFrontEnd) {
    struct Case {
        int frontEnd;
        QByteArray admin;
    };
    for (const Case& c : {Case{0, "AB12|%LO|0|AB12@"}, Case{4, "AB12|%LO|4|AB12@"}}) {
        const logoff::LogoffTexts t = logoff::TraderLogoffTexts("  AB12 ", c.frontEnd).value();
        EXPECT_EQ(WireBytes(t.update), QByteArray("AB12@|LO@|"));
        EXPECT_EQ(WireBytes(t.admin), c.admin);
        EXPECT_EQ(WireBytes(t.config), c.admin);
    }
}

TEST(LogoffTexts, GroupOfTraders) {
    const logoff::LogoffTexts t = logoff::GroupLogoffTexts({"T1", "T2"}, 7).value();
    EXPECT_EQ(WireBytes(t.update), QByteArray("T1@T2@|LO@|"));
    EXPECT_EQ(WireBytes(t.admin), QByteArray("T1|T2|%LO|7@"));
    // The configuration text repeats the whole message per trader, closed by that trader's id; the
    // other two name the group once.
    EXPECT_EQ(WireBytes(t.config), QByteArray("T1|%LO|7|T1@T2|%LO|7|T2@"));
}

TEST(LogoffTexts, NoRecipientNoText) {
    // Three spaces trim to an empty id.
    EXPECT_EQ(logoff::TraderLogoffTexts("   ").reason(), "No trader to log off");
    EXPECT_TRUE(logoff::TraderLogoffTexts("A|B").isRefused());
    EXPECT_EQ(logoff::GroupLogoffTexts({"A", "B@C"}, 1).reason(),
              "The recipient id B@C cannot contain \"@\": it ends a message.");
}
