/*
 * Exercises the way one line takes to a trader's executor: his address is looked up, a send is
 * started, and its outcome comes back later through a callback. The send() helper joins these
 * steps and collects the outcomes in unsent, while the fixture's executor plays the receiving
 * side. Since the callback writes into the fixture, a test waits for sendsEnded() before it reads
 * unsent or the audit trail.
 */
#include "TradeEntryFixture.h"

#include "qb/ExecutorLink.h"

using namespace qb;

namespace {
// A complete manual report. The 77 before the @ is its report id, the part that tells two lines
// apart.
const QString kLine = "E|0|0|T1|ABC|100|B|12.5|NONE|XYZ|A|300|Y|x|M|77|@\r\n";
}

class ExecutorTest : public TradeEntryTest {
protected:
    // The trader's executor looked up, then the send started; false without an address.
    bool send(const QString& trader, const QString& line) {
        const Access access = Access::Of(qbtest::TestSession());
        const Outcome<std::optional<QString>> found = FindTradeExecutor(access, trader);
        EXPECT_TRUE(found.isDone());
        // EXPECT_TRUE does not stop the function, so a failed lookup is caught again here before
        // its value is read.
        if (!found.isDone() || !found.value())
            return false;
        // Returns before the line has arrived, so true from this helper means started, not
        // delivered.
        StartExecutorSend(
            access, *found.value(), line,
            [this](const Outcome<Nothing>& written, const std::optional<QString>& text) {
                EXPECT_TRUE(written.isDone());
                // A send that reached the executor has no text and adds an empty entry, so the
                // size of the list is the number of ended sends.
                unsent << text.value_or(QString());
            });
        return true;
    }
    // Per ended send, the text of one that did not reach the executor (else empty).
    QStringList unsent;
};

TEST_F(ExecutorTest, ATraderWithoutAnExecutorHasNoAddress) {
    // The lookup succeeds and finds nothing: a trader without an executor is an empty value, not a
    // failure. The message names him without the blanks around the id.
    const Outcome<std::optional<QString>> found =
        FindTradeExecutor(Access::Of(qbtest::TestSession()), " NOEXEC ");
    ASSERT_TRUE(found.isDone());
    EXPECT_FALSE(found.value().has_value());
    EXPECT_EQ(NoExecutorAddressText(" NOEXEC "), "Unable to retrieve executor ip for NOEXEC");
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(ExecutorTest, TheLineArrivesAndIsAuditedOnce) {
    ASSERT_TRUE(send("T1", kLine));
    ASSERT_TRUE(executor->waitForReceived(0, kLine.toLatin1()));
    ASSERT_TRUE(sendsEnded());
    EXPECT_EQ(auditTrail(),
              (QStringList{"4 Successfully added trade " + kLine + " to executor " + address}));
    // One entry, and an empty one: the send ended once and has nothing to report.
    EXPECT_EQ(unsent, QStringList{QString()});
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ExecutorTest, ARefusedConnectionGivesOneRecordAndItsBox) {
    // Must come before the send, so that the connection finds nobody listening.
    executor->stopListening();
    const QString details = "Unable to add trade " + kLine + " to executor " + address;
    ASSERT_TRUE(send("T1", kLine));
    ASSERT_TRUE(sendsEnded());
    // The same words go to the audit trail and to the caller, so the record and the text meant for
    // the user cannot differ.
    EXPECT_EQ(auditTrail(), (QStringList{"4 " + details}));
    EXPECT_EQ(unsent, QStringList{details});
}

TEST_F(ExecutorTest, TwoQuickSendsEachArriveAndEachAreAudited) {
    // Another report id makes the two lines, and so their audit records, distinguishable.
    const QString second = QString(kLine).replace("|77|", "|78|");
    ASSERT_TRUE(send("T1", kLine));
    ASSERT_TRUE(send("T1", second));
    // Each send opens its own connection, so two are expected even though the lines go to the same
    // executor.
    ASSERT_TRUE(executor->waitForConnections(2));
    ASSERT_TRUE(sendsEnded());
    QStringList trail = auditTrail();
    // Either send may end first. Sorting puts the record with 77 before the one with 78 whatever
    // the order.
    trail.sort();
    EXPECT_EQ(trail,
              (QStringList{"4 Successfully added trade " + kLine + " to executor " + address,
                           "4 Successfully added trade " + second + " to executor " + address}));
    // A connection can be accepted before its bytes are read, so the received lines are waited
    // for, in any order.
    EXPECT_TRUE(test::WaitUntil([&] {
        return executor->received().contains(kLine.toLatin1()) &&
               executor->received().contains(second.toLatin1());
    }));
}
