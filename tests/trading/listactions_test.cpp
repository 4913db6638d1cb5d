// What the trade list's actions send and check, without a window: the
// executor texts, the order ids and addresses they accept, the print header.
#include "qb/ListActions.h"

#include <gtest/gtest.h>

using namespace qb;

// Kill sends the cancel command and the kill command in one text, so "4711" gives
// "C|4711@K|4711@". The characters | and @ delimit fields and commands there, so an id such as
// "4711@K|1" would read as a second command if it were let through.
TEST(ExecutorTexts, OrderIdsAreWholeNumbersSentTrimmedInOneText) {
    struct Case {
        const char* rowId;
        const char* cancel; // "" when the id is refused
        const char* kill;
    } cases[] = {
        {"4711", "C|4711@", "C|4711@K|4711@"},
        {"  4711 ", "C|4711@", "C|4711@K|4711@"},
        {"0", "C|0@", "C|0@K|0@"},
        {"47|11", "", ""},
        {"4711@K|1", "", ""},
        {"%BP|4711", "", ""},
        {"-5", "", ""},
        {"12.5", "", ""},
        {"", "", ""},
        {"12345678901", "", ""}, // beyond the order ids' range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowId);
        const std::optional<QString> id = ExecutorOrderId(QString::fromLatin1(c.rowId));
        // An empty expected text marks a refused id. The assert ends the test on a mismatch,
        // before the id is dereferenced or an empty text is compared.
        ASSERT_EQ(id.has_value(), *c.cancel != '\0');
        if (!id)
            continue;
        EXPECT_EQ(OrderMessage(OrderAction::Cancel, *id), QByteArray(c.cancel));
        EXPECT_EQ(OrderMessage(OrderAction::Kill, *id), QByteArray(c.kill));
    }
    // The audit keeps the id as the row holds it.
    EXPECT_EQ(OrderAuditText(OrderAction::Cancel, " 4711 "), "Canceled Order ID# 4711 ");
    // The text puts no blank after the #; the one expected just above comes from the row's
    // untrimmed id.
    EXPECT_EQ(OrderAuditText(OrderAction::Kill, "4711"), "Killed Order ID#4711");
}

TEST(ExecutorTexts, AnAddressIsAnIpAddressOrAHostNameWhateverItsLength) {
    struct Case {
        const char* address;
        bool accepted;
    } cases[] = {
        {"127.0.0.1", true},  {"10.20.30.40", true}, {"::1", true},         {"ex1.local", true},
        {"ex-1", true},       {"a.b", true},         {"executor7", true},   {"", false},
        {"ex 1", false},      {"ex1|C|5@", false},   {"-ex1", false},       {"ex1..local", false},
        {"1.2.3.4.5", false}, {"999.1.1.1", false},  {"ex_1.local", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsExecutorAddress(QString::fromLatin1(c.address)), c.accepted) << c.address;
}

TEST(ExecutorTexts, BoxesNameTheOrderItsUserAndExecutor) {
    EXPECT_EQ(OrderConfirmText(OrderAction::Kill, "4711", "ALICE", "127.0.0.1"),
              "Order to Kill - 4711 for user - ALICE\r\non Executor 127.0.0.1");
    EXPECT_EQ(LostConnectionText(OrderAction::Cancel, "4711", "ALICE", "127.0.0.1"),
              "Not connected to the executor, unable to cancel order - 4711 for user - "
              "ALICE\r\non Executor 127.0.0.1");
    EXPECT_EQ(SendFailedText(OrderAction::Kill, "4711", "ALICE", "127.0.0.1"),
              "Failed killing order - 4711 for user - ALICE\r\non Executor 127.0.0.1");
    EXPECT_EQ(NoConnectionText("127.0.0.1"),
              "Connection to executor 127.0.0.1 was not established.\r\n"
              "Close this form and try again");
}
