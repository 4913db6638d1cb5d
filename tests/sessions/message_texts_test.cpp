/*
 * Checks the texts the messaging code builds: both forms of an admin message, the cutting of long
 * recipient lists, the reserved characters and the server codes. The functions are called
 * directly, with no window or database, and their results are compared with literal strings. The
 * chunk tests build id lists whose lengths fall right on the limits.
 */
#include "qb/Envelopes.h"
#include "qb/MessageTexts.h"

#include <gtest/gtest.h>

using namespace qb;
using namespace qb::messages;

TEST(AdminTextMessage, BothForms) {
    const AdminTexts hello = AdminTextMessage({"T1", "T2"}, "Hello").value();
    EXPECT_EQ(WireBytes(hello.legacy), QByteArray("T1@T2@|SM@Hello@|"));
    EXPECT_EQ(WireBytes(hello.current), QByteArray("T1|T2|%SM|Hello@"));
    // An empty text still gives a message: the separators stay, with nothing between the code and
    // the closing "@".
    const AdminTexts empty = AdminTextMessage({"T1"}, "").value();
    EXPECT_EQ(empty.legacy, "T1@|SM@@|");
    EXPECT_EQ(empty.current, "T1|%SM|@");
    EXPECT_EQ(LegacyRecipientPart({"T1", "T2"}), "T1@T2@|");
}

// Ids of `length` characters, `count` of them: the legacy part is
// count * (length + 1) + 1 characters long.
static QStringList Ids(int count, int length) {
    QStringList ids;
    // Zero-padded base 36 keeps the ids distinct and of equal length while count stays within 36
    // to the power of length, 46656 for three characters.
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("%1").arg(i, length, 36, QChar(u'0'));
    return ids;
}

TEST(RecipientChunks, WholeUpTo5000CharactersThenChunksPast4000) {
    QStringList exactly5000 = Ids(1249, 3); // 4996 + 1 = 4997
    exactly5000 << "AB";                    // + 3 = 5000
    ASSERT_EQ(LegacyRecipientPart(exactly5000).size(), 5000);
    EXPECT_EQ(RecipientChunks(exactly5000).size(), 1);

    QStringList just5001 = exactly5000;
    just5001.last() = "ABC"; // 5001
    ASSERT_EQ(LegacyRecipientPart(just5001).size(), 5001);
    const QList<QStringList> chunks = RecipientChunks(just5001);
    ASSERT_EQ(chunks.size(), 2);
    // The first chunk closes at the id that takes it past 4000: 1001 ids of 4.
    EXPECT_EQ(chunks[0].size(), 1001);
    // 3003 characters of ids plus one separator each. At 1000 ids the sum is exactly 4000, which
    // does not close the chunk yet.
    EXPECT_EQ(chunks[0].join(QString()).size() + chunks[0].size(), 4004);
    EXPECT_EQ(chunks[0] + chunks[1], just5001);
}

TEST(RecipientChunks, NoEmptyChunkWhenTheLastIdClosesOne) {
    const QStringList ids = Ids(2000, 3); // chunks of 1001 ids, then 999
    const QList<QStringList> chunks = RecipientChunks(ids);
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[1].size(), 999);
    // The last id closes the second chunk, so a third one would be empty.
    const QStringList ids2002 = Ids(2002, 3); // 1001 + 1001, nothing left over
    EXPECT_EQ(RecipientChunks(ids2002).size(), 2);
}

TEST(MessageTexts, ReservedCharactersAndServerCodes) {
    for (const char* text : {"a|b", "a@b", "50%"})
        EXPECT_TRUE(HoldsReservedCharacter(text)) << text;
    EXPECT_FALSE(HoldsReservedCharacter("Markets close early"));
    EXPECT_EQ(ServerChangeCode(ServerKind::QuoteServer), "%QC|");
    EXPECT_EQ(ServerChangeCode(ServerKind::Executor), "%XC|");
    EXPECT_EQ(ServerChangeCode(ServerKind::ChartServer), "%CC|");
    EXPECT_TRUE(ServerChangeCode(ServerKind::None).isEmpty());
}
