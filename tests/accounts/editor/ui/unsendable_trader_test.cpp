// A loaded trader whose id the servers could not read: the editor's log-off
// and its buying-power pushes are refused in a box naming the field before
// anything is asked, written or sent.
#include "AccountFixture.h"

#include "qb/AuditCode.h"
#include "qb/fraFutures.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QPushButton>
#include <QTest>

#include <functional>

using namespace qb;

namespace {

// Stores a trader with "|" in the id, in the user table and in the futures table, with a buying
// power of 5000 in each. The cases try to set 4000, so an amount that is still 5000 shows that
// nothing was written.
class UnsendableTraderTest : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        db().exec(R"(
            insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance, Name)
                values ('Q|1', 'NYC01', 'QBTR', 5000, 'Quinn Pipe');
            insert into tblFutTraders (TraderID, FUTAccount, FutMember, FutBP, FutEquity,
                                       FutRequirment, Delta, Multiple)
                values ('Q|1', 'F-300', 'SPEC', 5000, 2500, 1200, 0, 1);
        )");
        // Reads the shared trader list again after the insert; a list loaded earlier would not
        // hold Q|1.
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Traders});
    }
    fraFutures& futures() { return *editor().sectionOf<fraFutures>(); }
    void typeFuturesAmount(const QString& amount) {
        QLineEdit* box = futures().txtFuturesBuyingPower;
        box->setFocus();
        // Selecting the old amount lets the typed keys replace it instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, amount);
        qbtest::WaitForOperations();
    }
};

const QString kRefusal =
    "The trader id cannot contain \"|\": it separates the fields of a message.";

} // namespace

TEST_F(UnsendableTraderTest, RefusedBeforeAnythingIsAskedWrittenOrSent) {
    startMessaging();
    const struct {
        const char* name;
        std::function<void()> act;
        size_t boxes; // the save question comes before the refusal
    } cases[] = {
        {"the log-off",
         [&] {
             loadTrader("Q|1");
             // The expected box is queued before the click, because the click is what opens it.
             dialogs.expect(kRefusal);
             click(editor().cmdLogoff);
         },
         1},
        {"the buying power of the account save",
         [&] {
             showAccount("Q|1");
             retype(account().txtBuyingPower, "4000");
             save({kRefusal});
         },
         2},
        {"the futures buying power of the save",
         [&] {
             showSection("Q|1", 9);
             typeFuturesAmount("4000");
             // Two boxes in order: the save question is answered with Yes, and only then does the
             // refusal appear.
             dialogs.answer(vbYes).expect(kRefusal);
             click(editor().cmdUpdate);
         },
         2},
        {"the futures buying power on the fly",
         [&] {
             // The loaded trader is ALICE, whose id is sendable. The refused id comes from the
             // prompt, so the check has to cover typed ids as well as the loaded one.
             showSection("ALICE", 9);
             const PromptAnswers answers({"Q|1", "4000"});
             dialogs.expect(kRefusal);
             click(futures().cmdFBPOnFly);
             EXPECT_EQ(answers.prompts_,
                       (QStringList{"Enter trader id:", "Enter new buying power:"}));
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // No answer left over means that the queued boxes did appear; the count after it rules out
        // additional ones and guards the call of back().
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        ASSERT_EQ(dialogs.boxes().size(), c.boxes);
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
        EXPECT_TRUE(nothingSent());
        EXPECT_TRUE(audits(AuditLogoff).isEmpty());
        EXPECT_TRUE(audits(AuditTraderChange).isEmpty());
        EXPECT_EQ(storedText("BeginningBalance", "Q|1"), "5000.0000");
        EXPECT_EQ(scalar("select FutBP from tblFutTraders where TraderID = 'Q|1'"), "5000");
        // The next case starts with the editor afresh, nothing marked.
        delete &editor();
        qbtest::WaitForOperations();
        // Boxes and traffic are judged per case, so both records are emptied after the old
        // editor's operations have ended.
        dialogs.clearRecords();
        peers.clear();
    }
}
