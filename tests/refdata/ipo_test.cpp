/*
 * Drives the window for new IPO entries and follows an add through its stages: the symbol is
 * checked, the user is asked, UAD_InsertIPOStock_V2 is called, and on success the row is listed
 * and an audit entry written. The tests stop the add at different stages and check that nothing
 * after that stage has happened. Some put text into the symbol box by keys or paste, which pass
 * its filter, and others by setText, which goes round it.
 */
#include "RefdataFixture.h"
#include "qb/WorkstationLocale.h"
#include "qb/frmIPO.h"

#include <QClipboard>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace qb;

namespace {

class IpoTest : public RefdataTest {
protected:
    // One symbol is stored in small letters, which the test of listed symbols needs to show that
    // letter case does not matter.
    void SetUp() override {
        RefdataTest::SetUp();
        db().exec("insert into tblIPO (IPOSymbol, IPODate) values ('LUMQ', '2026-03-02'), "
                  "('brvx', '2026-03-09')");
    }

    frmIPO* window() { return open<frmIPO>(); }

    // Sends single keys so that the box turns them into capitals as it does for a user; setText
    // would leave the letters as given.
    static void type(frmIPO* ipo, const QString& text) {
        ipo->txtSymbol->clear();
        QTest::keyClicks(ipo->txtSymbol, text);
    }

    int audits() { return count("select count(*) from tblAudit where auditCode = 30"); }
};

} // namespace

TEST_F(IpoTest, ListsTheEntriesWithShortDatesAndPicksToday) {
    frmIPO* ipo = window();
    EXPECT_EQ(texts(ipo->lvIPO), QStringList({"LUMQ", "brvx"}));
    EXPECT_EQ(texts(ipo->lvIPO, 1), QStringList({"3/2/2026", "3/9/2026"}));
    EXPECT_EQ(ipo->dtIPODate->date(), QDate::currentDate());
    EXPECT_EQ(dialogs.mousePointer(), vbDefault);
    type(ipo, "abc");
    EXPECT_EQ(ipo->txtSymbol->text(), "ABC");
}

TEST_F(IpoTest, BlanksAndListedSymbolsAreRefused) {
    frmIPO* ipo = window();
    type(ipo, "   ");
    dialogs.expect("Please specify IPO symbol");
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Add");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);

    // Neither the blanks nor the capital B hide the match with the stored "brvx". The refusal also
    // selects the listed row, so the user sees what is in the way.
    ipo->txtSymbol->setText(" Brvx ");
    dialogs.expect("Specified IPO symbol has already been added");
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Add");
    ASSERT_EQ(ipo->lvIPO->selectedItems().size(), 1);
    EXPECT_EQ(ipo->lvIPO->selectedItems().first()->text(0), "brvx");
    EXPECT_EQ(count("select count(*) from tblIPO"), 2);
}

// The box takes only what a symbol holds, typed or pasted; a text that got
// in otherwise is refused at Add. Nothing else is stored.
TEST_F(IpoTest, TheSymbolBoxRefusesWhatASymbolCannotHold) {
    // The result type is left empty because the out parameter already determines it in PostgreSQL.
    spyOn("UAD_InsertIPOStock_V2", "Stock varchar(35), IPODate timestamp, out return_value integer",
          "", "Stock, IPODate");
    const QString rule = "A symbol holds only the capitals A to Z, the digits 0 to 9 and "
                         ". / - ! ^ + = # $ &";
    frmIPO* ipo = window();
    ipo->txtSymbol->setFocus();
    for (const char* pasted : {"X'; DROP TABLE TBLUSER; --", "Z\u00dcRICH", "AB\tC", "AB\nC"}) {
        SCOPED_TRACE(pasted);
        ipo->txtSymbol->setText("Q");
        // Counts taken before each paste, so that the check below sees only what this paste
        // caused.
        const int boxes = int(dialogs.boxes().size()), beeps = dialogs.beeps();
        QApplication::clipboard()->setText(QString::fromUtf8(pasted));
        // The third character decides which reaction is due: ";" in the first text and "R" in the
        // second are printable and bring the message, while the tab and the line break in the
        // others bring a beep.
        if (QString::fromUtf8(pasted).at(2).isPrint())
            dialogs.expect(rule);
        QTest::keyClick(ipo->txtSymbol, Qt::Key_V, Qt::ControlModifier);
        // A paste is taken whole or not at all: the valid letters in "AB\tC" do not get in either.
        EXPECT_EQ(ipo->txtSymbol->text(), "Q");
        // Exactly one reaction, a box or a beep, never both and never silence.
        EXPECT_EQ(int(dialogs.boxes().size()) - boxes + dialogs.beeps() - beeps, 1);
    }
    type(ipo, "b");
    dialogs.expect(rule).expect(rule);
    for (const QString& key : {QString(";"), QString::fromUtf8("\u00fc")}) {
        // Sent straight to the box with key code 0 and only the text set, so the character itself
        // is what gets judged.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(ipo->txtSymbol, &press);
    }
    // The paste is added to the "B" that the two refused keys left untouched, and its letters
    // become capitals. The blank at the end is let in, since Add trims it.
    QApplication::clipboard()->setText("rk/a- ");
    QTest::keyClick(ipo->txtSymbol, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ipo->txtSymbol->text(), "BRK/A- ");

    // Blanks inside, or any other character, set by other means: refused at Add.
    ipo->txtSymbol->setText("B RK");
    dialogs.expect(rule);
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Nothing to Add");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbExclamation);
    EXPECT_TRUE(calls("UAD_InsertIPOStock_V2").isEmpty());

    ipo->txtSymbol->setText(" BRK/A- ");
    dialogs.expect("Are you sure you want to add IPO entry for BRK/A-?", vbYes);
    click(ipo->cmdAdd);
    EXPECT_EQ(calls("UAD_InsertIPOStock_V2").size(), 1);
}

TEST_F(IpoTest, NoCallsNothing) {
    spyOn("UAD_InsertIPOStock_V2", "Stock varchar(35), IPODate timestamp, out return_value integer",
          "", "Stock, IPODate");
    frmIPO* ipo = window();
    type(ipo, "halo");
    // The question comes before the call, so No leaves the database alone and the symbol stays in
    // the box.
    dialogs.expect("Are you sure you want to add IPO entry for HALO?", vbNo);
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "New IPO Entry");
    EXPECT_TRUE(calls("UAD_InsertIPOStock_V2").isEmpty());
    EXPECT_EQ(ipo->txtSymbol->text(), "HALO");
}

TEST_F(IpoTest, ASuccessAppendsEmptiesTheBoxAndAuditsWithTheTrimmedSymbol) {
    spyOn("UAD_InsertIPOStock_V2", "Stock varchar(35), IPODate timestamp, out return_value integer",
          "", "Stock, IPODate");
    frmIPO* ipo = window();
    const QDate day(2026, 4, 17);
    ipo->dtIPODate->setDate(day);
    type(ipo, "  halo ");
    dialogs.expect("Are you sure you want to add IPO entry for HALO?", vbYes);
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().size(), 1u);
    // The symbol is sent trimmed and in capitals, and the date goes as midnight of the chosen day.
    EXPECT_EQ(calls("UAD_InsertIPOStock_V2"), QStringList({"HALO|2026-04-17 00:00:00"}));
    EXPECT_EQ(texts(ipo->lvIPO).last(), "HALO");
    EXPECT_EQ(texts(ipo->lvIPO, 1).last(), "4/17/2026");
    EXPECT_TRUE(ipo->txtSymbol->text().isEmpty());
    // Only the symbol is emptied. The date stays, ready for another entry on the same day.
    EXPECT_EQ(ipo->dtIPODate->date(), day);
    EXPECT_EQ(scalar("select auditDetails from tblAudit where auditCode = 30"),
              "IPO has been added for symbol HALO set to go public on " + ShortDate(day));
}

TEST_F(IpoTest, ARefusalIsNotAudited) {
    frmIPO* ipo = window();
    // Inserted after the window has filled its list, so the window's own check does not know the
    // symbol and the procedure has to refuse it.
    db().exec("insert into tblIPO (IPOSymbol, IPODate) values ('TRNW', '2026-05-01')"); // elsewhere
    type(ipo, "trnw");
    // The first box is the question, the second the refusal. No audit entry, no new row and the
    // symbol still in the box show that the steps for a success were skipped.
    dialogs.answer(vbYes).expect("Unable to add IPO symbol");
    click(ipo->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Operation Failed");
    EXPECT_EQ(dialogs.boxes().back().icon(), vbCritical);
    EXPECT_EQ(audits(), 0);
    EXPECT_EQ(ipo->lvIPO->topLevelItemCount(), 2);
    EXPECT_EQ(ipo->txtSymbol->text(), "TRNW");
}

TEST_F(IpoTest, AFailingAddShowsItsOwnMessage) {
    // Without the function the call itself fails, unlike a refusal, which comes back from a call
    // that worked. The error is shown with the name of the handler it came through.
    db().exec("drop function UAD_InsertIPOStock_V2");
    frmIPO* ipo = window();
    type(ipo, "halo");
    dialogs.answer(vbYes).answer(vbOK);
    click(ipo->cmdAdd);
    ASSERT_EQ(dialogs.boxes().size(), 2u);
    EXPECT_TRUE(dialogs.boxes().at(1).text.startsWith("Error "));
    EXPECT_TRUE(dialogs.boxes().at(1).text.endsWith(") in procedure cmdAdd_Click of Form frmIPO"));
    EXPECT_EQ(ipo->txtSymbol->text(), "HALO");
    EXPECT_EQ(audits(), 0);
}
