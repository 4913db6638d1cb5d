/*
 * Drives the dialog that sets traders' buying power from pasted or typed lines, each a trader id,
 * a TAB and an amount. Text goes in through real key events, the update button is clicked, and the
 * outcome is read from the message box, the dialog's iResult and Data, and the tblUser rows. Three
 * outcomes are told apart: a written update closes the dialog with iResult 1, a refused line
 * closes it with 2, and a failure or an empty update leaves it open. A box has to be announced on
 * the dialogs member before the click that raises it.
 */
#include "CoreDbFixture.h"
#include "qb/frmBeginningBalances.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qb;

namespace {

// The fixture hands each test a dialog that is already visible. Tests that need a second paste
// replace it, because a successful paste hides the text box and shows the preview instead.
class MassBPDialog : public CoreDbTest {
protected:
    // The order matters: rows go in after the base fixture is up, and the session gets its traders
    // and connection strings before the dialog is built from it.
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        db().exec("insert into tblOffices (AccountCode, Name, BrSeq) values ('NYC01', 'New York', "
                  "'001')");
        db().exec("insert into tblMPID (MPID, ClearingFirm, ClearingCode) values "
                  "('QBTR', 'Apex', '0158'), ('NITE', 'Apex', '0158')");
        // ABC and GHI belong to QBTR and DEF to NITE, whose limits follow below. So 1,000,000 is
        // fine for ABC, while 60,000 for DEF is over the 50,000 of NITE.
        db().exec("insert into tblUser (TraderID, AccountCode, Firm, BeginningBalance) values "
                  "('ABC', 'NYC01', 'QBTR', 100), ('DEF', 'NYC01', 'NITE', 200), ('GHI', 'NYC01', "
                  "'QBTR', 300)");
        db().exec("insert into tblTraderThreshold (MPID, MaxBP) values ('QBTR', 2000000), ('NITE', "
                  "50000)");
        qbtest::TestSession().traders = TraderList::OfIds({"ABC", "DEF", "GHI"});
        // Both strings name the same test database, so the dialog works on the rows seeded above.
        qbtest::TestSession().sProductionDB = db().connectionString();
        qbtest::TestSession().sReplicationDB = db().connectionString();
        dialog_ = std::make_unique<frmBeginningBalances>(qbtest::TestSession());
        dialog_->show();
    }
    // The dialog goes first, while the session still has its connections. The session outlives the
    // fixture, so its strings are cleared rather than left to the next test.
    void TearDown() override {
        dialog_.reset();
        qbtest::TestSession().sProductionDB.clear();
        qbtest::TestSession().sReplicationDB.clear();
        CoreDbTest::TearDown();
    }

    // Sends Ctrl+V instead of setting the text, since it is the paste that switches the dialog to
    // its preview.
    void paste(const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        dialog_->txtBeginningBalances->setFocus();
        QTest::keyClick(dialog_->txtBeginningBalances, Qt::Key_V, Qt::ControlModifier);
    }
    // Waits for the started work to end, so the checks that follow see the final state of both the
    // dialog and the table.
    void update() {
        QTest::mouseClick(dialog_->cmdUpdate, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForOperations());
    }

    // Asks the database, not the dialog, so it proves what was stored.
    double balance(const char* id) {
        ado::Recordset rs =
            cn().execute("select BeginningBalance from tblUser where TraderID = ?", {QString(id)});
        return rs.field("BeginningBalance").toDouble();
    }
    // These are the balances from SetUp. A partial write shows up too: if ABC had become 5 before
    // a later line was refused, the first check would fail.
    void expectNothingWritten() {
        EXPECT_EQ(balance("ABC"), 100);
        EXPECT_EQ(balance("DEF"), 200);
        EXPECT_EQ(balance("GHI"), 300);
    }

    std::unique_ptr<frmBeginningBalances> dialog_;
};

} // namespace

TEST_F(MassBPDialog, PasteShowsTheLinesAndUpdateWritesThemAll) {
    EXPECT_EQ(dialog_->iResult, 2);
    EXPECT_TRUE(dialog_->Data.isEmpty());
    EXPECT_TRUE(dialog_->txtBeginningBalances->isVisible());
    EXPECT_FALSE(dialog_->lvBeginningBalances->isVisible());

    // Covers ids in any case, thousands separators, blanks around the amount and a decimal
    // fraction. The blanks in " 2,500 " are gone in the preview and the stored value is 2500.
    paste("abc\t1,000,000\r\nDEF\t 2,500 \r\nGhi\t7.5\r\n");
    EXPECT_FALSE(dialog_->txtBeginningBalances->isVisible());
    ASSERT_TRUE(dialog_->lvBeginningBalances->isVisible());
    ASSERT_EQ(dialog_->lvBeginningBalances->topLevelItemCount(), 3);
    EXPECT_EQ(dialog_->lvBeginningBalances->topLevelItem(0)->text(0), "abc");
    EXPECT_EQ(dialog_->lvBeginningBalances->topLevelItem(1)->text(1), "2,500");

    dialogs.expect("Buying Power Updated!");
    update();
    EXPECT_EQ(dialogs.boxes().at(0).title, "QuellborneAdmin");
    EXPECT_EQ(dialog_->iResult, 1);
    EXPECT_FALSE(dialog_->isVisible());
    // Data keeps the lines as they were pasted, blanks included. The break after the third line
    // yields the empty fourth entry.
    EXPECT_EQ(dialog_->Data, QStringList({"abc\t1,000,000", "DEF\t 2,500 ", "Ghi\t7.5", ""}));
    EXPECT_EQ(balance("ABC"), 1000000);
    EXPECT_EQ(balance("DEF"), 2500);
    EXPECT_EQ(balance("GHI"), 7.5);
}

TEST_F(MassBPDialog, LastLineWithoutItsBreakIsALineToo) {
    paste("ABC\t10\nDEF\t20");
    EXPECT_EQ(dialog_->lvBeginningBalances->topLevelItemCount(), 2);
    dialogs.expect("Buying Power Updated!");
    update();
    EXPECT_EQ(balance("ABC"), 10);
    EXPECT_EQ(balance("DEF"), 20);
    // The paste had no final break, yet Data ends in an empty entry just as if it had one.
    EXPECT_EQ(dialog_->Data, QStringList({"ABC\t10", "DEF\t20", ""}));
}

TEST_F(MassBPDialog, TypedLinesAreReadAsPastedOnes) {
    dialog_->txtBeginningBalances->setFocus();
    QTest::keyClicks(dialog_->txtBeginningBalances, "a");
    // Typing keeps the box: only a paste turns it into the preview.
    EXPECT_TRUE(dialog_->txtBeginningBalances->isVisible());
    EXPECT_FALSE(dialog_->lvBeginningBalances->isVisible());
    QTest::keyClicks(dialog_->txtBeginningBalances, "bc\t2,500");
    // Return makes the line break, which toPlainText gives as a bare \n.
    QTest::keyClick(dialog_->txtBeginningBalances, Qt::Key_Return);
    QTest::keyClicks(dialog_->txtBeginningBalances, "DEF\t260");
    EXPECT_EQ(dialog_->txtBeginningBalances->toPlainText(), "abc\t2,500\nDEF\t260");
    dialogs.expect("Buying Power Updated!");
    update();
    EXPECT_EQ(dialog_->iResult, 1);
    EXPECT_EQ(dialog_->Data, QStringList({"abc\t2,500", "DEF\t260", ""}));
    EXPECT_EQ(balance("ABC"), 2500);
    EXPECT_EQ(balance("DEF"), 260);
}

// A refused line closes the dialog, unlike the failures in the next test, and the good lines
// before it are not written either.
TEST_F(MassBPDialog, RefusedLinesReturnWithNothingWritten) {
    struct Case {
        const char* pasted;
        const char* box;
        const char* title;
    };
    // The line number counts from 1, and an unknown id is reported in capitals. The line is split
    // at its first TAB, so "ABC\t100\tx" reports "100\tx" as the balance. The last case has valid
    // lines but breaks the limit of NITE, hence its other title.
    const Case cases[] = {
        {"ABC\t5\r\nDEF\t6\r\nzzz\t7\r\n", "Trader Not Found!\r\nLine: 3\r\nData: ZZZ", "Error"},
        {"ABC\t5 000\r\n", "Invalid balance!\r\nLine: 1\r\nData: 5 000", "Error"},
        {"ABC\t-5\r\n", "Invalid balance!\r\nLine: 1\r\nData: -5", "Error"},
        {"ABC\t100\tx\r\n", "Invalid balance!\r\nLine: 1\r\nData: 100\tx", "Error"},
        {"ABC\t5\r\nDEF\t1.2.3\r\n", "Invalid balance!\r\nLine: 2\r\nData: 1.2.3", "Error"},
        {"ABC\t\r\n", "Invalid balance!\r\nLine: 1\r\nData: ", "Error"},
        {"ABC\t5\r\nDEF\t60,000\r\n",
         "Buying power 60,000 of DEF exceeds the max buying power of firm NITE", "Update failed"},
    };
    for (const Case& c : cases) {
        dialog_ = std::make_unique<frmBeginningBalances>(qbtest::TestSession());
        dialog_->show();
        paste(c.pasted);
        dialogs.expect(c.box);
        update();
        // Stops here if no box came up, because back() on an empty list is undefined.
        ASSERT_FALSE(dialogs.boxes().empty());
        EXPECT_EQ(dialogs.boxes().back().title, c.title) << c.pasted;
        EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical) << c.pasted;
        EXPECT_EQ(dialog_->iResult, 2) << c.pasted;
        EXPECT_TRUE(dialog_->Data.isEmpty()) << c.pasted;
        EXPECT_FALSE(dialog_->isVisible()) << c.pasted;
        expectNothingWritten();
    }
}

TEST_F(MassBPDialog, FailuresKeepTheDialogOpen) {
    // "ABC" and "abc" count as the same key, so the second line collides with the first.
    const QString duplicate =
        errorBoxText(457, "This key is already associated with an element of this collection");
    const QString noTab =
        errorBoxText(5, "Line 2 holds no TAB between the trader id and the buying power");
    for (const auto& [pasted, box] :
         {std::pair<QString, QString>{"ABC\t5\r\nabc\t6\r\n", duplicate},
          std::pair<QString, QString>{"ABC\t5\r\nDEF 6\r\n", noTab}}) {
        dialog_ = std::make_unique<frmBeginningBalances>(qbtest::TestSession());
        dialog_->show();
        paste(pasted);
        dialogs.expect(box);
        update();
        EXPECT_TRUE(dialog_->isVisible());
        EXPECT_EQ(dialog_->iResult, 2);
        expectNothingWritten();
    }

    // The update itself fails: the error box, and the dialog stays for another try.
    db().exec("drop function usp_UPDUserBP");
    // The pasted line is valid this time, so the error can come from the missing database function
    // alone.
    dialog_ = std::make_unique<frmBeginningBalances>(qbtest::TestSession());
    dialog_->show();
    paste("ABC\t5\r\n");
    // No text is given in advance here; the start of the message is checked after the update.
    dialogs.answer();
    update();
    EXPECT_TRUE(dialogs.boxes().back().text.startsWith("The following Error occurred:"));
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(dialog_->iResult, 2);
    expectNothingWritten();
}

TEST_F(MassBPDialog, NothingPastedAndCancel) {
    // An update that would change no row does not claim it did.
    const QString nothing = "Nothing was updated: there is no line of a trader id, a TAB and a "
                            "buying power.";
    // Both passes use the same dialog, which the first one must leave open. Blanks around a TAB
    // still make no line.
    for (const char* typed : {"", " \t "}) {
        QTest::keyClicks(dialog_->txtBeginningBalances, typed);
        dialogs.expect(nothing);
        update();
        EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
        EXPECT_EQ(dialog_->iResult, 2);
        EXPECT_TRUE(dialog_->Data.isEmpty());
        EXPECT_TRUE(dialog_->isVisible());
    }

    dialog_ = std::make_unique<frmBeginningBalances>(qbtest::TestSession());
    dialog_->show();
    paste("ABC\t5\r\n");
    // After the paste the preview is the visible widget, so Escape is sent there. Cancelling
    // leaves iResult at its starting value of 2.
    QTest::keyClick(dialog_->lvBeginningBalances, Qt::Key_Escape);
    EXPECT_EQ(dialog_->iResult, 2);
    EXPECT_TRUE(dialog_->Data.isEmpty());
    EXPECT_FALSE(dialog_->isVisible());
    expectNothingWritten();
}

TEST_F(MassBPDialog, APasteOfNothingOrOfNoTextLeavesTheBoxAsItWas) {
    QTest::keyClicks(dialog_->txtBeginningBalances, "ABC");
    auto image = new QMimeData;
    // The length is given because the bytes are data, not a string. What counts is that the
    // clipboard offers a format but no text.
    image->setData("image/png", QByteArray("\x89PNG", 4));
    for (QMimeData* offered : {new QMimeData, image}) {
        // The clipboard takes ownership of the object, so it is neither deleted here nor offered
        // twice.
        QGuiApplication::clipboard()->setMimeData(offered);
        dialog_->txtBeginningBalances->setFocus();
        QTest::keyClick(dialog_->txtBeginningBalances, Qt::Key_V, Qt::ControlModifier);
        // Shift+Insert is the other paste key and must be ignored in the same way.
        QTest::keyClick(dialog_->txtBeginningBalances, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(dialog_->txtBeginningBalances->toPlainText(), "ABC");
        EXPECT_TRUE(dialog_->txtBeginningBalances->isVisible());
        EXPECT_FALSE(dialog_->lvBeginningBalances->isVisible());
    }
}
