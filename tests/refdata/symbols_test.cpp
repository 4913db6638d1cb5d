/*
 * Tests the daily symbol window: loading its list, finding, saving and deleting symbols, and
 * closing. Rows reach the window through a stored procedure and in the background, so window()
 * waits for the load before a test touches the list. Some tests replace a procedure to supply
 * awkward rows, failures or a slow load; most of those replacements must be in place before the
 * window opens. Saves and deletes are checked in the table, the audit trail, the list and the
 * boxes, which have to agree.
 */
#include "RefdataFixture.h"
#include "qb/StockList.h"
#include "qb/frmStockPermissions.h"
#include "qbtest/Operations.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

using namespace qb;

namespace {

class SymbolListTest : public RefdataTest {
protected:
    void SetUp() override {
        RefdataTest::SetUp();
        // IBM is inserted before AAPL, so the insertion order differs from the sorted order the
        // tests expect. SPY has no name and is the only ETF among the three.
        db().exec("insert into tblDailySymbolList (Symbol, SymbolName, SymbolListing, isETF, "
                  "Preferred) values ('IBM', 'Big Blue', 'NYSE', 'N', 'Y'), "
                  "('AAPL', 'Apple', 'Nasdaq', 'N', 'N'), ('SPY', null, 'ARCA', 'Y', 'N')");
    }

    // The window shown, its list loaded.
    frmStockPermissions* window() {
        auto* list = open<frmStockPermissions>();
        EXPECT_TRUE(qbtest::WaitForLoads(*list));
        return list;
    }

    static QStringList entries(const frmStockPermissions* list) {
        QStringList shown;
        for (int row = 0; row < list->lstStocks->model()->rowCount(); ++row)
            shown << list->lstStocks->model()->index(row, 0).data().toString();
        return shown;
    }
    // No selection and a selection of several entries both give an empty string, so an empty
    // result does not tell them apart.
    static QString selected(const frmStockPermissions* list) {
        const QModelIndexList chosen = list->lstStocks->selectionModel()->selectedIndexes();
        return chosen.size() == 1 ? chosen.first().data().toString() : QString();
    }
    static void clickEntry(frmStockPermissions* list, const QString& entry) {
        QAbstractItemModel* model = list->lstStocks->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data().toString() == entry) {
                // A real mouse click at the middle of the entry, so the view's own selection
                // handling runs. Nothing scrolls here: the entry has to be in the visible part of
                // the list.
                const QRect place = list->lstStocks->visualRect(model->index(row, 0));
                QTest::mouseClick(list->lstStocks->viewport(), Qt::LeftButton, {}, place.center());
                return;
            }
        // Records a failure but does not end the test, so the checks after the call still run and
        // may fail as well.
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }
    static void typeSymbol(frmStockPermissions* list, const QString& keys) {
        list->txtStock->clear();
        QTest::keyClicks(list->txtStock, keys);
    }
    // What the boxes show: symbol|name|listing|ETF|preferred.
    static QString shown(const frmStockPermissions* list) {
        // The listing is empty when no entry of the combo box is chosen, so cleared boxes read
        // |||N|N.
        return QStringList{list->txtStock->text(), list->txtName->text(),
                           list->cmbListing->currentText(), list->chkETF->isChecked() ? "Y" : "N",
                           list->chkPreferred->isChecked() ? "Y" : "N"}
            .join('|');
    }
    QString stored(const QString& symbol) {
        // concat_ws leaves out null arguments, which would shift the fields. The marker keeps the
        // place and shows that the name is null rather than empty. A symbol that is not in the
        // table gives an empty result.
        return scalar("select concat_ws('|', Symbol, coalesce(SymbolName, '<null>'), "
                      "SymbolListing, isETF, Preferred) from tblDailySymbolList where Symbol = ?",
                      {symbol});
    }
};

} // namespace

TEST_F(SymbolListTest, TheListIsSortedKeepsTheFirstRowOfASymbolAndShowsANullNameEmpty) {
    // The signature stays the same, since a changed one would create a second function instead of
    // replacing this one. The column n fixes the order of the rows: 'IBM ' and 'ibm' count as one
    // symbol, and the first to arrive is kept.
    db().exec(R"(create or replace function usp_SELDailySymbolList_OPT_V3(listing integer,
                     symbol varchar(35) default null, out return_value integer, out rs1 refcursor)
                 language plpgsql as $$ begin
                     open rs1 for select * from (values
                         ('IBM ', 'First', 'NYSE', 'Y', 'N', 1), ('ZVZZT', null, 'OTCBB', 'N', 'N', 2),
                         ('ibm', 'Second', 'AMEX', 'N', 'Y', 3), ('brk', 'Lower', 'NYSE', 'N', 'N', 4))
                         as t (symbol, SymbolName, SymbolListing, isETF, Preferred, n) order by n;
                     return_value := 0; end $$)");
    frmStockPermissions* list = window();
    // Sorting ignores case: by byte value the lower-case brk would come after ZVZZT. It is also
    // shown as stored, while the space after IBM is gone.
    EXPECT_EQ(entries(list), QStringList({"brk", "IBM", "ZVZZT"}));
    EXPECT_FALSE(list->cmdOption->isEnabled());

    clickEntry(list, "IBM");
    EXPECT_EQ(shown(list), "IBM|First|NYSE|Y|N");
    // With the text selected, the next key typed replaces the symbol instead of extending it.
    EXPECT_EQ(list->txtStock->selectedText(), "IBM");
    EXPECT_TRUE(list->cmdOption->isEnabled());
    clickEntry(list, "ZVZZT");
    EXPECT_EQ(shown(list), "ZVZZT||OTCBB|N|N");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SymbolListTest, ANullOtherThanTheNameStopsTheLoadAtItsRowWithTheErrorBox) {
    db().exec(R"(create or replace function usp_SELDailySymbolList_OPT_V3(listing integer,
                     symbol varchar(35) default null, out return_value integer, out rs1 refcursor)
                 language plpgsql as $$ begin
                     open rs1 for select * from (values ('AAA', 'A', 'NYSE', 'N', 'N', 1),
                         ('BBB', 'B', null, 'N', 'N', 2), ('CCC', 'C', 'NYSE', 'N', 'N', 3))
                         as t (symbol, SymbolName, SymbolListing, isETF, Preferred, n) order by n;
                     return_value := 0; end $$)");
    // Queued before the window opens, because the load itself raises the error.
    dialogs.expect(errorBoxText(94, "Invalid use of Null"));
    frmStockPermissions* list = window();
    // AAA was read before the bad row and stays; CCC comes after it and is not loaded. The save
    // button is enabled again, so a failed load does not lock the window.
    EXPECT_EQ(entries(list), QStringList({"AAA"}));
    EXPECT_TRUE(list->cmdSave->isEnabled());
}

TEST_F(SymbolListTest, TheSymbolBoxTypesCapitalsAndEnterOrSpaceFindOnlyTheExactSymbol) {
    frmStockPermissions* list = window();
    // IB is the beginning of IBM, so a search by prefix would select an entry here.
    typeSymbol(list, "ib");
    EXPECT_EQ(list->txtStock->text(), "IB");
    QTest::keyClick(list->txtStock, Qt::Key_Return);
    EXPECT_EQ(selected(list), "");
    EXPECT_EQ(list->txtName->text(), "");

    typeSymbol(list, "ibm");
    QTest::keyClick(list->txtStock, Qt::Key_Return);
    EXPECT_EQ(selected(list), "IBM");
    EXPECT_EQ(shown(list), "IBM|Big Blue|NYSE|N|Y");

    // Space finds too, then goes into the box over the selected symbol.
    typeSymbol(list, "aapl");
    QTest::keyClick(list->txtStock, Qt::Key_Space);
    EXPECT_EQ(selected(list), "AAPL");
    EXPECT_EQ(list->txtName->text(), "Apple");
    // The find selected the text AAPL, and the space was then typed over it, which leaves the
    // space alone in the box.
    EXPECT_EQ(list->txtStock->text(), " ");
}

TEST_F(SymbolListTest, SavingANewSymbolAuditsAddedAndSelectsItInItsSortedPlace) {
    frmStockPermissions* list = window();
    typeSymbol(list, "msft");
    // The spaces are trimmed by the save: the table and, after the save, the name box hold the
    // bare name.
    list->txtName->setText(" Microsoft ");
    list->cmbListing->setCurrentText("Nasdaq");
    dialogs.expect("Symbol Saved");
    click(list->cmdSave);
    EXPECT_EQ(dialogs.boxes().back().icon(), vbInformation);
    EXPECT_EQ(dialogs.boxes().back().title, kAppTitle);
    EXPECT_EQ(stored("MSFT"), "MSFT|Microsoft|Nasdaq|N|N");
    EXPECT_EQ(auditTrail(), QStringList({"93 Added MSFT, Nasdaq, N"}));
    EXPECT_EQ(entries(list), QStringList({"AAPL", "IBM", "MSFT", "SPY"}));
    EXPECT_EQ(selected(list), "MSFT");
    EXPECT_EQ(shown(list), "MSFT|Microsoft|Nasdaq|N|N");
}

TEST_F(SymbolListTest, APasteIsUpperCasedAndAnOverLongOneIsRefusedNotCut) {
    frmStockPermissions* list = window();
    EXPECT_EQ(count("select count(*) from tblDailySymbolList"), 3);
    list->txtStock->setFocus();
    // This text is 18 characters long and the box holds 10. It is refused whole, so the box stays
    // empty instead of keeping the first 10.
    QApplication::clipboard()->setText("'; drop table x;--");
    dialogs.expect("Symbol can hold at most 10 characters; with the pasted text it would hold 18.");
    QTest::keyClick(list->txtStock, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->txtStock->text(), "");
    QApplication::clipboard()->setText("brk.b");
    QTest::keyClick(list->txtStock, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->txtStock->text(), "BRK.B");
    list->cmbListing->setCurrentText("NYSE");
    dialogs.expect("Symbol Saved");
    click(list->cmdSave);
    // The name box was left empty, and the save stores that as null, not as an empty string.
    EXPECT_EQ(stored("BRK.B"), "BRK.B|<null>|NYSE|N|N");
    EXPECT_EQ(count("select count(*) from tblDailySymbolList"), 4);
    EXPECT_EQ(count("select count(*) from tblDailySymbolList where Symbol <> upper(Symbol)"), 0);
    EXPECT_EQ(entries(list), QStringList({"AAPL", "BRK.B", "IBM", "SPY"}));
}

TEST_F(SymbolListTest, SavingAHeldSymbolAuditsModifiedAndKeepsOneEntry) {
    frmStockPermissions* list = window();
    clickEntry(list, "IBM");
    list->chkETF->setChecked(true);
    list->chkPreferred->setChecked(false);
    list->cmbListing->setCurrentText("AMEX");
    dialogs.expect("Symbol Saved");
    click(list->cmdSave);
    EXPECT_EQ(stored("IBM"), "IBM|Big Blue|AMEX|Y|N");
    EXPECT_EQ(auditTrail(), QStringList({"94 Modified IBM, AMEX, Y"}));
    EXPECT_EQ(entries(list), QStringList({"AAPL", "IBM", "SPY"}));
    // Going to another entry and back fills the boxes from the list again, so the next check sees
    // the values the list holds and not those left from the editing.
    clickEntry(list, "SPY");
    clickEntry(list, "IBM");
    EXPECT_EQ(shown(list), "IBM|Big Blue|AMEX|Y|N");
}

TEST_F(SymbolListTest, ASaveNeedsASymbolAndAListing) {
    frmStockPermissions* list = window();
    typeSymbol(list, "   ");
    dialogs.expect("Please enter the symbol you would like to save.");
    click(list->cmdSave);
    EXPECT_EQ(dialogs.boxes().back().title, "Symbol");
    // No listing is chosen in a freshly opened window, so with a symbol present the second check
    // is the one that refuses.
    typeSymbol(list, "new");
    dialogs.expect("Please supply a symbol listing.");
    click(list->cmdSave);
    EXPECT_EQ(dialogs.boxes().back().title, "Symbol Listing");
    EXPECT_EQ(count("select count(*) from tblDailySymbolList"), 3);
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(SymbolListTest, AFailingCallShowsOnlyTheErrorBox) {
    frmStockPermissions* list = window();
    // Both procedures are made to fail after the list has loaded, so the errors can only come from
    // the two clicks.
    db().exec(
        "create or replace function usp_UPDDailySymbolList_V4(Symbol varchar(10), "
        "SymbolListing varchar(6), isETF char(1), preferred char(1), StockName varchar(10)) "
        "returns void language plpgsql as $$ begin raise exception 'no writes today'; end $$");
    db().exec(
        "create or replace function usp_DELDailySymbolList_V3(Symbol varchar(10)) "
        "returns void language plpgsql as $$ begin raise exception 'no deletes today'; end $$");
    typeSymbol(list, "msft");
    list->cmbListing->setCurrentText("Nasdaq");
    dialogs.answer();
    click(list->cmdSave);
    clickEntry(list, "IBM");
    // The question is answered first, and the open answer then takes the error box that follows
    // it.
    dialogs.expect("Delete symbol IBM?", vbYes).answer();
    click(list->cmdDelete);

    // The boxes are the error of the save, the delete question and the error of the delete, in
    // that order. A success message would make a fourth.
    ASSERT_EQ(dialogs.boxes().size(), 3u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("no writes today"));
    EXPECT_TRUE(dialogs.boxes()[2].text.startsWith("The following Error occurred:"));
    EXPECT_TRUE(dialogs.boxes()[2].text.contains("no deletes today"));
    EXPECT_TRUE(auditTrail().isEmpty());
    EXPECT_EQ(entries(list), QStringList({"AAPL", "IBM", "SPY"}));
}

TEST_F(SymbolListTest, DeleteAsksFirstThenAuditsAndShowsTheFirstSymbol) {
    frmStockPermissions* list = window();
    dialogs.expect("Please select a symbol from the list.");
    click(list->cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete Symbol");

    clickEntry(list, "IBM");
    // Answering no changes neither table nor list and keeps IBM selected, so the second delete
    // needs no new click on the entry.
    dialogs.expect("Delete symbol IBM?", vbNo);
    click(list->cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Delete Symbol");
    EXPECT_EQ(dialogs.boxes().back().buttons(), vbYesNo);
    EXPECT_EQ(count("select count(*) from tblDailySymbolList"), 3);
    EXPECT_EQ(entries(list).size(), 3);

    // Two boxes appear in turn: the question, then the confirmation.
    dialogs.expect("Delete symbol IBM?", vbYes).expect("Symbol has been deleted.");
    click(list->cmdDelete);
    EXPECT_EQ(auditTrail(), QStringList({"95 Deleted symbol: IBM"}));
    EXPECT_EQ(stored("IBM"), "");
    EXPECT_EQ(entries(list), QStringList({"AAPL", "SPY"}));
    // The selection moves to the first symbol of the list, and the boxes follow it instead of
    // showing the deleted one.
    EXPECT_EQ(selected(list), "AAPL");
    EXPECT_EQ(shown(list), "AAPL|Apple|Nasdaq|N|N");
}

TEST_F(SymbolListTest, DeletingTheLastSymbolClearsTheBoxesAndSelectsNothing) {
    // Runs before the window opens, so SPY is the only entry it loads.
    db().exec("delete from tblDailySymbolList where Symbol <> 'SPY'");
    frmStockPermissions* list = window();
    clickEntry(list, "SPY");
    dialogs.expect("Delete symbol SPY?", vbYes).expect("Symbol has been deleted.");
    click(list->cmdDelete);
    EXPECT_TRUE(entries(list).isEmpty());
    EXPECT_EQ(shown(list), "|||N|N");
    // The index tells no choice at all from an entry whose text is empty.
    EXPECT_EQ(list->cmbListing->currentIndex(), -1);
    // With nothing selected, another delete is refused before the question is asked.
    dialogs.expect("Please select a symbol from the list.");
    click(list->cmdDelete);
}

TEST_F(SymbolListTest, AListingOutsideTheSixStopsTheDisplayAfterTheName) {
    // GS is not a listing the window can show. Both flags are set to Y, so the unchecked boxes
    // below prove that the display stopped before it reached them.
    db().exec("insert into tblDailySymbolList values ('ODD', 'Oddity', 'GS', 'Y', 'Y')");
    frmStockPermissions* list = window();
    clickEntry(list, "ODD");
    EXPECT_EQ(list->txtStock->text(), "ODD");
    EXPECT_EQ(list->txtName->text(), "Oddity");
    EXPECT_FALSE(list->chkETF->isChecked());
    EXPECT_FALSE(list->chkPreferred->isChecked());
    EXPECT_FALSE(list->cmdOption->isEnabled());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(SymbolListTest, CloseHidesTheWindowWithWhatItShows) {
    frmStockPermissions* list = window();
    clickEntry(list, "SPY");
    click(list->cmdExit);
    EXPECT_FALSE(list->isVisible());
    // The row is added while the window is hidden. Showing it again starts no load, so LATE stays
    // out of the list.
    db().exec("insert into tblDailySymbolList values ('LATE', null, 'NYSE', 'N', 'N')");
    list->show();
    EXPECT_FALSE(qbtest::Loading(*list));
    EXPECT_EQ(entries(list), QStringList({"AAPL", "IBM", "SPY"}));
    EXPECT_EQ(selected(list), "SPY");
    EXPECT_EQ(shown(list), "SPY||ARCA|Y|N");
}

TEST_F(SymbolListTest, TheFirstSymbolsShowWhileTheRestLoadAndUnloadingCancelsTheLoad) {
    // The last row takes a minute to come: the window must not wait for it.
    db().exec(R"(create or replace function usp_SELDailySymbolList_OPT_V3(listing integer,
                     symbol varchar(35) default null, out return_value integer, out rs1 refcursor)
                 language plpgsql as $$ begin
                     open rs1 for select 'S' || lpad(g::text, 5, '0') as symbol, null as SymbolName,
                         'NYSE' as SymbolListing, 'N' as isETF, 'N' as Preferred
                       from generate_series(1, 5000) g where g < 5000 or (select true from pg_sleep(60));
                     return_value := 0; end $$)");
    // Built directly, because window() would wait for the whole load. The first 4999 rows pass on
    // g < 5000, and only row 5000 needs the sleep. The test owns the window and deletes it below.
    auto* list = new frmStockPermissions(session());
    list->show();
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->lstStocks->model()->rowCount() >= 500; }));
    EXPECT_TRUE(qbtest::Loading(*list));
    EXPECT_GE(list->lstStocks->model()->rowCount(), 500);
    EXPECT_EQ(list->lstStocks->model()->index(0, 0).data().toString(), "S00001");
    // Saving and deleting wait for the complete list, while finding a symbol already works on the
    // rows that have arrived.
    EXPECT_FALSE(list->cmdSave->isEnabled());
    EXPECT_FALSE(list->cmdDelete->isEnabled());
    typeSymbol(list, "s00002");
    QTest::keyClick(list->txtStock, Qt::Key_Return);
    EXPECT_EQ(selected(list), "S00002");

    QElapsedTimer unloading;
    unloading.start();
    delete list;
    // Half of the 60 seconds the last row takes: a window that waited for its query when deleted
    // would exceed this limit. The cancelled load must not show an error box either.
    EXPECT_LT(unloading.elapsed(), 30000);
    EXPECT_TRUE(dialogs.boxes().empty());
}
