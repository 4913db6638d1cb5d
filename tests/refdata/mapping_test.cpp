/*
 * Drives the symbol mapping window, where the text in the trading symbol box decides what can be
 * done: an exact match offers Update and Remove, anything else offers Add. A confirmed write is
 * followed by a reload, after which the first mapping is shown. The loads do not finish within the
 * call that starts them, so the tests wait after opening the window and after each successful
 * write before they read the list. The last test reaches the same window from the symbol list.
 */
#include "RefdataFixture.h"
#include "qb/RowsModel.h"
#include "qb/frmStockPermissions.h"
#include "qb/frmVevirozurMapping.h"
#include "qbtest/Operations.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <memory>

using namespace qb;

namespace {

class MappingTest : public RefdataTest {
protected:
    // The small letters of "brk.b" matter: they tell apart a sort that ignores letter case from
    // one that does not.
    void SetUp() override {
        RefdataTest::SetUp();
        db().exec("insert into tblDIVOSymbolMapping values "
                  "('MSFT', 'MSFT.C', '2026-11-02 09:15:00', 'SUPER'), "
                  "('IBM', 'IBM.C', '2026-11-03 16:45:52', 'SUPER'), "
                  "('brk.b', 'BRK B', '2026-11-04 08:00:00', 'SUPER')");
    }
    void TearDown() override {
        // The window was built on session(), so it is destroyed before the base class takes its
        // own state down.
        mapping_.reset();
        RefdataTest::TearDown();
    }

    // The fixture owns the window and the caller gets a plain pointer, valid until TearDown or the
    // next call, which replaces the window. EXPECT is used because the ASSERT macros cannot be
    // used in a function that returns a value.
    frmVevirozurMapping* window() {
        mapping_ = std::make_unique<frmVevirozurMapping>(session());
        mapping_->show();
        mapping_->activateWindow();
        EXPECT_TRUE(qbtest::WaitForLoads(*mapping_));
        return mapping_.get();
    }
    // Waits for the reload a write starts.
    static void reloaded(frmVevirozurMapping* mapping) {
        EXPECT_TRUE(qbtest::WaitForLoads(*mapping));
    }

    // Reads through the view's own model, so the rows come in the order the user sees.
    static QStringList column(frmVevirozurMapping* mapping, int column = 0) {
        QStringList texts;
        QAbstractItemModel* shown = mapping->lvVevirozurMapping->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            texts << shown->index(row, column).data().toString();
        return texts;
    }
    // Empty unless exactly one row is selected, so a selection of several rows fails a comparison
    // as well.
    static QString selected(frmVevirozurMapping* mapping) {
        const QModelIndexList rows = mapping->lvVevirozurMapping->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().data().toString() : QString();
    }
    // The focus is set each time because a match found while typing moves it to the list.
    static void typeFrom(frmVevirozurMapping* mapping, const QString& text) {
        mapping->txtFrom->setFocus();
        mapping->txtFrom->clear();
        QTest::keyClicks(mapping->txtFrom, text);
    }
    // Finds the symbol in its exact letters and gives one line, such as "aapl|AAPL.C|ADMIN|t", or
    // an empty text when there is no such row. The last part is t when the row's date is later
    // than one hour ago, which shows that a write has set it.
    QString stored(const QString& symbol) {
        return scalar("select concat_ws('|', TradingSymbol, ClearingSymbol, sysuser, "
                      "sysDate > localtimestamp - interval '1 hour') from tblDIVOSymbolMapping "
                      "where TradingSymbol = ?",
                      {symbol});
    }

    std::unique_ptr<frmVevirozurMapping> mapping_;
};

} // namespace

TEST_F(MappingTest, ListsTheMappingsSortedAndShowsTheFirst) {
    frmVevirozurMapping* mapping = window();
    EXPECT_EQ(mapping->windowTitle(), "Vevirozur Mapping");
    QStringList titles;
    for (int c = 0; c < 4; ++c)
        titles << mapping->lvVevirozurMapping->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Trading Symol", "Clearing Symol", "Date", "User"}));
    // Sorted without regard to letter case. By character codes "brk.b" would come last, after the
    // capitals.
    EXPECT_EQ(column(mapping), QStringList({"brk.b", "IBM", "MSFT"}));
    // Row 1 is IBM, stored as 16:45:52, so the list uses the 12-hour clock and keeps the seconds.
    EXPECT_EQ(column(mapping, 2).at(1), "11/3/2026 4:45:52 PM");
    EXPECT_EQ(mapping->txtFrom->text(), "brk.b");
    EXPECT_EQ(mapping->txtTo->text(), "BRK B");
    EXPECT_EQ(selected(mapping), "brk.b");
    EXPECT_EQ(mapping->cmdAddEdit->text(), "&Update");
    EXPECT_TRUE(mapping->cmdRemove->isEnabled());
}

TEST_F(MappingTest, TheCaseSensitiveLookupDrivesTheCaptionAndRemove) {
    frmVevirozurMapping* mapping = window();
    typeFrom(mapping, "IBM");
    EXPECT_EQ(selected(mapping), "IBM");
    EXPECT_EQ(mapping->txtTo->text(), "IBM.C");
    EXPECT_TRUE(mapping->lvVevirozurMapping->hasFocus());
    EXPECT_EQ(mapping->cmdAddEdit->text(), "&Update");
    EXPECT_TRUE(mapping->cmdRemove->isEnabled());

    // IBM is mapped but "ibm" counts as a new symbol, so the window offers to add it and there is
    // nothing to remove.
    typeFrom(mapping, "ibm");
    EXPECT_EQ(mapping->cmdAddEdit->text(), "&Add");
    EXPECT_FALSE(mapping->cmdRemove->isEnabled());
    EXPECT_EQ(mapping->txtTo->text(), "IBM.C"); // left as it was

    // A click on a row shows it as the lookup does.
    const QRect msft =
        mapping->lvVevirozurMapping->visualRect(mapping->lvVevirozurMapping->model()->index(2, 0));
    QTest::mouseClick(mapping->lvVevirozurMapping->viewport(), Qt::LeftButton, {}, msft.center());
    EXPECT_EQ(mapping->txtFrom->text(), "MSFT");
    EXPECT_EQ(mapping->txtTo->text(), "MSFT.C");
    EXPECT_EQ(mapping->cmdAddEdit->text(), "&Update");
}

TEST_F(MappingTest, AnEmptyTradingSymbolIsRefusedWithoutAQuestionAnEmptyClearingSymbolAfterIt) {
    frmVevirozurMapping* mapping = window();
    typeFrom(mapping, "  ");
    dialogs.expect("Please specify a trading symbol.");
    click(mapping->cmdAddEdit);
    EXPECT_EQ(dialogs.boxes().back().title, "Error");

    // The question repeats the text as typed, so the leading blank gives two blanks after "add".
    // The clearing symbol is checked only after the Yes, and the count below shows that nothing
    // was written.
    typeFrom(mapping, " aapl");
    mapping->txtTo->setText("   ");
    dialogs.expect("You are about to add  aapl.\r\nAre you sure you want to proceed?", vbYes)
        .expect("Please specify a clearing symbol.");
    click(mapping->cmdAddEdit);
    EXPECT_EQ(dialogs.boxes()[1].title, "Warning");
    EXPECT_EQ(dialogs.boxes()[1].buttons(), vbYesNo);
    EXPECT_EQ(dialogs.boxes().back().title, "Error");
    EXPECT_EQ(count("select count(*) from tblDIVOSymbolMapping"), 3);
}

TEST_F(MappingTest, AddAndUpdateWriteTheAdministratorAndReloadShowingTheFirstMapping) {
    frmVevirozurMapping* mapping = window();
    typeFrom(mapping, "aapl ");
    mapping->txtTo->setText(" AAPL.C ");
    dialogs.expect("You are about to add aapl .\r\nAre you sure you want to proceed?", vbYes);
    click(mapping->cmdAddEdit);
    reloaded(mapping);
    // Both symbols are trimmed but keep their letter case, and the row carries the administrator's
    // name.
    EXPECT_EQ(stored("aapl"), "aapl|AAPL.C|ADMIN|t");
    EXPECT_EQ(column(mapping), QStringList({"aapl", "brk.b", "IBM", "MSFT"}));
    EXPECT_EQ(mapping->txtFrom->text(), "aapl");
    EXPECT_EQ(selected(mapping), "aapl");

    typeFrom(mapping, "IBM");
    mapping->txtTo->setText("IBM.NEW");
    dialogs.expect("You are about to update IBM.\r\nAre you sure you want to proceed?", vbYes);
    click(mapping->cmdAddEdit);
    reloaded(mapping);
    EXPECT_EQ(stored("IBM"), "IBM|IBM.NEW|ADMIN|t");
    // The reload goes back to the first mapping, not to the IBM that was just updated.
    EXPECT_EQ(mapping->txtFrom->text(), "aapl");
    EXPECT_EQ(count("select count(*) from tblAudit"), 0);
}

TEST_F(MappingTest, AnAddOfAMappedSymbolInOtherLettersIsRefusedByTheDatabase) {
    frmVevirozurMapping* mapping = window();
    // The window's lookup respects letter case and offers Add for "msft". The database does not
    // tell it from MSFT and refuses, leaving the old clearing symbol in place.
    typeFrom(mapping, "msft");
    mapping->txtTo->setText("OTHER");
    dialogs.expect("You are about to add msft.\r\nAre you sure you want to proceed?", vbYes)
        .answer();
    click(mapping->cmdAddEdit);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("mapped already"));
    EXPECT_EQ(stored("MSFT"), "MSFT|MSFT.C|SUPER|f");
}

TEST_F(MappingTest, RemoveAsksAndNoKeepsTheMapping) {
    frmVevirozurMapping* mapping = window();
    typeFrom(mapping, "MSFT");
    dialogs.expect("You are about to delete MSFT.\r\nAre you sure you want to proceed?", vbNo);
    click(mapping->cmdRemove);
    EXPECT_EQ(count("select count(*) from tblDIVOSymbolMapping"), 3);

    dialogs.expect("You are about to delete MSFT.\r\nAre you sure you want to proceed?", vbYes);
    click(mapping->cmdRemove);
    reloaded(mapping);
    EXPECT_EQ(stored("MSFT"), "");
    // The removed row is gone from the list only after the reload, hence the wait before this
    // check.
    EXPECT_EQ(column(mapping), QStringList({"brk.b", "IBM"}));
    EXPECT_EQ(mapping->txtFrom->text(), "brk.b");
}

TEST_F(MappingTest, TheSymbolListOpensTheMappingModally) {
    auto* list = open<frmStockPermissions>();
    EXPECT_TRUE(qbtest::WaitForLoads(*list));
    QStringList seen;
    // Set up before the click, because the click does not return while the modal window is open.
    // The callback reads the list and then closes the window; without the close the test would
    // hang.
    whenWindowShown<frmVevirozurMapping>([&](frmVevirozurMapping* mapping) {
        EXPECT_TRUE(qbtest::WaitForLoads(*mapping));
        // Copied out while the window is open, so that the check can be made after the click has
        // returned.
        seen << column(mapping);
        mapping->close();
    });
    click(list->cmdSymbolMapping);
    EXPECT_EQ(seen, QStringList({"brk.b", "IBM", "MSFT"}));
}
