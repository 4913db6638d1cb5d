// The Margin Calls section: today's calls as the two fixed text blocks.
#include "SectionsFixture.h"

#include "qb/WorkstationLocale.h"
#include "qb/fraAccount.h"
#include "qb/fraMarginCalls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace qb;

namespace {

// Seeds margin calls and futures margin calls in the database, opens the editor's section 5 for
// ALICE and compares the two text boxes with the exact text expected. The tests cover today's
// calls, no calls, a box the administrator may not read, a failing query and the effect of the
// locale. An empty box and a "No outstanding" text mean different things here: the first stands
// for a withheld or failed read, the second for a read that found nothing.
class MarginTest : public SectionsTest {
protected:
    // Dereferences the section at once, so the tests call it after the section has been opened.
    fraMarginCalls& calls() { return *editor().sectionOf<fraMarginCalls>(); }
    // The expected texts are written with CRLF, but a plain text edit hands its lines back
    // separated by "\n" alone.
    static QString boxText(const QString& crlf) { return QString(crlf).replace("\r\n", "\n"); }
};

} // namespace

TEST_F(MarginTest, TodaysCallsInTheirBlocks) {
    // The rows carry traps: spaces round ' NY1 ' and ' House call ' have to be trimmed, and the
    // calls dated one and two days back must not appear.
    db().exec(R"(
        insert into tblMarginCalls (TraderID, Branch, Type, Amount, TradeDate, Description) values
            ('ALICE', ' NY1 ', 'FED', 12500, current_date, 'Reg T call'),
            ('ALICE', 'NY1', 'HOUSE', 3250.75, current_date, ' House call '),
            ('ALICE', 'NY1', 'FED', 9, current_date - 1, 'yesterday');
        insert into tblFuturesMarginCalls (TraderID, FUTAccount, FuturesCallAmount, CallDate) values
            ('ALICE', 'F-100', 1234.5, current_date), ('ALICE', 'F-100', 7, current_date - 2);
    )");
    showSection("ALICE", 5);
    const QDate today = QDate::currentDate();
    const QString date = today.toString("MM/dd/yyyy");
    EXPECT_EQ(calls().txtMargin->toPlainText(),
              boxText("BRANCH - NY1\r\nTYPE       - FED\r\nAMOUNT - 12500\r\nDATE       - " + date +
                      "\r\nDESCR    - Reg T call\r\n\r\n"
                      "BRANCH - NY1\r\nTYPE       - HOUSE\r\nAMOUNT - 3250.75\r\nDATE       - " +
                      date + "\r\nDESCR    - House call\r\n\r\n"));
    // The futures block has its own formats: 1234.5 is shown as 1,234.50 where the other block
    // leaves 12500 plain, and the fifth of March would read 3/5 here but 03/05 there.
    EXPECT_EQ(calls().txtFutureMargins->toPlainText(),
              boxText("Account #: F-100\r\nAmount: 1,234.50\r\nDate: " +
                      today.toString("M/d/yyyy") + "\r\n\r\n"));
}

TEST_F(MarginTest, NoCalls) {
    showSection("ALICE", 5);
    EXPECT_EQ(calls().txtMargin->toPlainText(), "No outstanding margin calls");
    EXPECT_EQ(calls().txtFutureMargins->toPlainText(), "No outstanding future margin calls");
}

TEST_F(MarginTest, OnlyTheBoxesTheAdministratorMayRead) {
    // A call is stored so that the empty box can only come from the revoked right.
    db().exec("insert into tblMarginCalls (TraderID, Branch, Type, Amount, Description) "
              "values ('ALICE', 'NY1', 'FED', 1, 'x')");
    revoke("txtMargin");
    showSection("ALICE", 5);
    EXPECT_TRUE(calls().txtMargin->toPlainText().isEmpty());
    EXPECT_EQ(calls().txtFutureMargins->toPlainText(), "No outstanding future margin calls");
}

TEST_F(MarginTest, FailureShowsTheErrorBoxAndEmptiesTheEquityBox) {
    db().exec("insert into tblMarginCalls (TraderID, Branch, Type, Amount, Description) "
              "values ('ALICE', 'NY1', 'FED', 1, 'x'); "
              "drop function UAd_FuturesMarginCallToday");
    // Answered without naming the text, as only its opening words are fixed; these are checked
    // below.
    dialogs.answer(vbOK);
    showSection("ALICE", 5);
    ASSERT_FALSE(dialogs.boxes().empty());
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    // The margin call is in its table, yet its box is emptied too when the futures query fails.
    EXPECT_TRUE(calls().txtMargin->toPlainText().isEmpty());
    EXPECT_TRUE(calls().txtFutureMargins->toPlainText().isEmpty());
}

// The tests run with LC_ALL=C.UTF-8, as a container does: the console's
// locale then shows what en_US shows.
TEST_F(MarginTest, ACLocaleShowsWhatEnUsShows) {
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    db().exec(R"(
        insert into tblMarginCalls (TraderID, Branch, Type, Amount, TradeDate, Description) values
            ('ALICE', 'NY1', 'FED', 12500, current_date, 'Reg T call');
        insert into tblFuturesMarginCalls (TraderID, FUTAccount, FuturesCallAmount, CallDate) values
            ('ALICE', 'F-100', 1234.5, current_date);
        insert into tblLastLogin (TraderID, LastLoginTime) values ('ALICE', '2026-12-14 14:05:09');
    )");
    // Loads the trader anew on each call, so the texts are formatted under the locale that is the
    // default at that moment. The margin texts are collected before node 1 switches to the account
    // section.
    auto shown = [&] {
        loadTrader("ALICE");
        clickNode(5);
        const QString margins =
            calls().txtMargin->toPlainText() + "|" + calls().txtFutureMargins->toPlainText();
        clickNode(1);
        const fraAccount& account = *editor().sectionOf<fraAccount>();
        return margins + "|" + account.txtBuyingPower->text() + "|" + account.lblLastLogin->text();
    };
    const QString enUs = shown();
    QLocale::setDefault(WorkstationLocale());
    const QString workstation = shown();
    // The default locale belongs to the whole process, so it is set to US English before the
    // checks and does not carry over into later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(workstation, enUs);
    const QString date = QDate::currentDate().toString("MM/dd/yyyy");
    EXPECT_TRUE(enUs.contains("DATE       - " + date)) << enUs.toStdString();
    // The stored 14:05:09 is shown on the twelve-hour clock as 2:05:09, with a two-digit year.
    EXPECT_TRUE(enUs.contains("250,000|12/14/26 2:05:09")) << enUs.toStdString();
}
