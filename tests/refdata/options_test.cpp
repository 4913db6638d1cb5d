/*
 * Drives the option series window with real clicks on a seeded test database, then compares the
 * grid, the detail boxes, the stored rows and the audit trail. The fixture opens the window for
 * one underlying and waits until its series are loaded; one test instead reaches it through the
 * symbol list. Message boxes are scripted: the expected text and its answer are queued before the
 * click that raises the box. Typed symbols are checked twice, once as the grid shows them and once
 * as the table stores them, because the two can differ.
 */
#include "RefdataFixture.h"
#include "qb/OptionSeries.h"
#include "qb/WorkstationLocale.h"
#include "qb/frmOptionList.h"
#include "qb/frmStockPermissions.h"
#include "qbtest/Operations.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <memory>

using namespace qb;

namespace {

// Holds the one window a test works on and the helpers that read its rows from the grid's model or
// from the table.
class OptionSeriesTest : public RefdataTest {
protected:
    void SetUp() override {
        RefdataTest::SetUp();
        // Three series for IBM give a first, a middle and a last row, and 20.5 shows that a strike
        // keeps its fraction. MSFT has a single series, so that deleting it empties the grid, and
        // it must stay out of the IBM lists.
        db().exec("insert into tblDailyOptionList values "
                  "('IBM10', 'IBM', 'C', '2027-01-15', 10, 100), "
                  "('IBM20', 'IBM', 'P', '2027-02-19', 20.5, 100), "
                  "('IBM30', 'IBM', 'C', '2027-03-19', 30, 10), "
                  "('MSFT5', 'MSFT', 'P', '2027-01-15', 5, 100)");
    }
    void TearDown() override {
        // The window was built on the session, so it is destroyed before the base class tears its
        // part down.
        options_.reset();
        RefdataTest::TearDown();
    }

    // The underlying is set before the window is shown, and the wait follows the showing, so the
    // caller gets a filled grid. The pointer stays owned by options_; a second call in the same
    // test would destroy the first window.
    frmOptionList* window(const QString& root) {
        options_ = std::make_unique<frmOptionList>(session());
        options_->m_sRoot = root;
        options_->show();
        EXPECT_TRUE(qbtest::WaitForLoads(*options_));
        return options_.get();
    }

    static QStringList column(frmOptionList* options, int column = SeriesRow::OptionSymbol) {
        QStringList texts;
        for (int row = 0; row < options->series().rowCount(); ++row)
            texts << options->series().series(row).cells[size_t(column)];
        return texts;
    }
    static QString rowText(frmOptionList* options, int row) {
        QStringList cells;
        for (const QString& cell : options->series().series(row).cells)
            cells << cell;
        return cells.join('|');
    }
    static void clickRow(frmOptionList* options, int row) {
        // visualRect answers in the viewport's coordinates, so the click goes to the viewport and
        // not to the table itself. The row has to be scrolled into view for its centre to be hit.
        const QRect place = options->fgOptions->visualRect(options->series().index(row, 1));
        QTest::mouseClick(options->fgOptions->viewport(), Qt::LeftButton, {}, place.center());
    }
    // Fills the detail boxes as the administrator types them.
    static void fill(frmOptionList* options, const QString& symbol, const QString& type,
                     const QString& strike, const QString& size, QDate expiration) {
        options->txtOptionSymbol->setText(symbol);
        // The type is given as the box shows it, "Call" or "Put", not as the stored C or P. A text
        // the box lacks gives index -1, which leaves no type selected.
        options->cmbType->setCurrentIndex(options->cmbType->findText(type));
        options->txtStrikePrice->setText(strike);
        options->txtContractSize->setText(size);
        options->dtpExpirationDate->setDate(expiration);
    }
    QString stored(const QString& symbol) {
        // A symbol without a row comes back as an empty text, which the tests read as "not
        // stored". concat_ws skips nulls, so a null column would shorten the text and fail the
        // comparison.
        return scalar("select concat_ws('|', OptionSymbol, UnlySymbol, PutCallFlag, "
                      "ExpirationDate, StrikePrice, ContractSize) from tblDailyOptionList "
                      "where OptionSymbol = ?",
                      {symbol});
    }

    std::unique_ptr<frmOptionList> options_;
};

} // namespace

TEST_F(OptionSeriesTest, ListsTheSeriesOfTheUnderlyingAndAClickFillsTheDetails) {
    frmOptionList* options = window("IBM");
    EXPECT_EQ(options->windowTitle(), "OptionList");
    QStringList titles;
    for (int c = 0; c < SeriesRow::Columns; ++c)
        titles << options->series().headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"Option Symbol", "Put/Call", "Expiration Date", "Strike Price",
                                   "Contract Size"}));
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM20", "IBM30"}));
    // The stored 2027-02-19 is shown as month, day and year without leading zeros.
    EXPECT_EQ(rowText(options, 1), "IBM20|P|2/19/2027|20.5|100");

    clickRow(options, 1);
    // Column 4 is checked although the click landed in column 1: the highlight covers more than
    // the clicked cell.
    EXPECT_EQ(options->series().index(1, 4).data(Qt::BackgroundRole).value<QColor>(),
              QColor(100, 100, 100));
    EXPECT_EQ(options->txtOptionSymbol->text(), "IBM20");
    EXPECT_EQ(options->cmbType->currentText(), "Put");
    EXPECT_EQ(options->dtpExpirationDate->date(), QDate(2027, 2, 19));
    EXPECT_EQ(options->txtStrikePrice->text(), "20.5");
    EXPECT_EQ(options->txtContractSize->text(), "100");

    clickRow(options, 2);
    // The highlight moves with the click, so the earlier row must lose its colour.
    EXPECT_FALSE(options->series().index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(options->series().index(2, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(options->cmbType->currentText(), "Call");
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(OptionSeriesTest, AnUnderlyingWithoutSeriesShowsTheHeaderAloneUntilASave) {
    frmOptionList* options = window("NONE");
    EXPECT_EQ(options->series().rowCount(), 0);
    // With no rows there is nothing under this point, and the click must leave the details empty.
    QTest::mouseClick(options->fgOptions->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(options->txtOptionSymbol->text(), "");

    fill(options, "none1", "Call", "12", "100", QDate(2027, 6, 18));
    dialogs.expect("Symbol Saved");
    click(options->cmdAdd);
    EXPECT_EQ(column(options), QStringList({"NONE1"}));
    // The box still holds the typed symbol, so it is cleared first; only the click on the new row
    // can fill it again.
    options->txtOptionSymbol->clear();
    clickRow(options, 0);
    EXPECT_EQ(options->txtOptionSymbol->text(), "NONE1");
}

TEST_F(OptionSeriesTest, TheFiveChecksRefuseInTheirOrder) {
    frmOptionList* options = window("IBM");
    // The picker's minimum date stands for "no date chosen", as HoldsDate confirms. It stays that
    // way through the steps below, so the date check is the last one left to refuse.
    options->dtpExpirationDate->setDate(options->dtpExpirationDate->minimumDate());
    EXPECT_FALSE(options->HoldsDate());
    struct Step {
        std::function<void()> before;
        const char* text;
        const char* title;
    };
    // The steps build on each other: each one cures what the previous box complained about and
    // leaves a later field wrong, so the sequence of boxes proves the order of the checks. A
    // strike of "12,5" is refused, while " 12.5 " passes with its blanks.
    const Step steps[] = {
        {[&] { options->txtOptionSymbol->setText("   "); },
         "Please enter the option symbol you would like to save.", "Option Symbol"},
        {[&] { options->txtOptionSymbol->setText(" ibm40 "); },
         "Please select the option type you would like to save.", "Option Type"},
        {[&] {
             options->cmbType->setCurrentText("Put");
             options->txtStrikePrice->setText("12,5");
         },
         "Please supply the option's strike price.", "Strike Price"},
        {[&] {
             options->txtStrikePrice->setText(" 12.5 ");
             options->txtContractSize->setText("");
         },
         "Please supply the option's contract size.", "Contract Size"},
        {[&] { options->txtContractSize->setText("100"); },
         "Please supply the option's expiration date.", "Expiration Date"},
    };
    for (const Step& step : steps) {
        step.before();
        dialogs.expect(QString::fromLatin1(step.text));
        click(options->cmdAdd);
        EXPECT_EQ(dialogs.boxes().back().title, step.title);
    }
    // None of the five refusals may have stored anything.
    EXPECT_EQ(stored("IBM40"), "");

    options->dtpExpirationDate->setDate(QDate(2027, 4, 16));
    dialogs.expect("Symbol Saved");
    click(options->cmdAdd);
    // The typed " ibm40 " is stored trimmed and in capitals, and its row is added after the three
    // seeded ones.
    EXPECT_EQ(stored("IBM40"), "IBM40|IBM|P|2027-04-16|12.5|100");
    EXPECT_EQ(rowText(options, 3), "IBM40|P|4/16/2027|12.5|100");
}

TEST_F(OptionSeriesTest, AKnownSymbolIsAskedAboutAndUpdatedInPlace) {
    frmOptionList* options = window("IBM");
    fill(options, "ibm20", "Call", "21", "50", QDate(2027, 5, 21));
    dialogs.expect("The option symbol has already existed, do you want to update it?", vbNo);
    click(options->cmdAdd);
    EXPECT_EQ(dialogs.boxes().back().title, "Confirm Update");
    // Answering No leaves the stored row as it was, although every detail box holds a new value.
    EXPECT_EQ(stored("IBM20"), "IBM20|IBM|P|2027-02-19|20.5|100");

    dialogs.expect("The option symbol has already existed, do you want to update it?", vbYes)
        .expect("Symbol Saved");
    click(options->cmdAdd);
    EXPECT_EQ(stored("IBM20"), "IBM20|IBM|C|2027-05-21|21|50");
    // The updated series keeps its place as the second row and is not added again.
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM20", "IBM30"}));
    EXPECT_EQ(rowText(options, 1), "IBM20|C|5/21/2027|21|50");

    // A symbol that only starts like a listed one is new; the underlying's own is known.
    fill(options, "IBM1", "Put", "1", "100", QDate(2027, 5, 21));
    dialogs.expect("Symbol Saved");
    click(options->cmdAdd);
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM20", "IBM30", "IBM1"}));
    // "IBM" is no listed series, yet the question comes, because the underlying's own symbol
    // counts as taken.
    options->txtOptionSymbol->setText("ibm");
    dialogs.expect("The option symbol has already existed, do you want to update it?", vbNo);
    click(options->cmdAdd);
    // Adding and updating write no audit record; deleting a series does.
    EXPECT_TRUE(auditTrail().isEmpty());
}

TEST_F(OptionSeriesTest, ContractSizesAreRoundedHalfToEvenAndAnOutOfRangeSizeCallsNothing) {
    frmOptionList* options = window("IBM");
    // A half goes to the even neighbour: 100.5 becomes 100, 101.5 becomes 102 and -2.5 becomes -2.
    // 32767.4 still fits because it rounds down to 32767, and "1e2" is read as a number.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {{"100.5", "100"}, {"101.5", "102"},     {" 7 ", "7"},
                 {"-2.5", "-2"},   {"32767.4", "32767"}, {"1e2", "100"}};
    int n = 0;
    for (const auto& c : cases) {
        const QString symbol = QStringLiteral("IBMSZ%1").arg(++n);
        fill(options, symbol, "Call", "5", c.typed, QDate(2027, 1, 15));
        dialogs.expect("Symbol Saved");
        click(options->cmdAdd);
        EXPECT_EQ(
            scalar("select ContractSize from tblDailyOptionList where OptionSymbol = ?", {symbol}),
            c.sent)
            << c.typed;
        // The grid keeps the typed text, only trimmed: after "100.5" the cell shows 100.5 while
        // the table holds 100.
        EXPECT_EQ(options->series()
                      .series(options->series().rowOfSymbol(symbol))
                      .cells[SeriesRow::ContractSize],
                  Trim(c.typed));
    }
    // 40000 lies above 32767, the largest 16-bit size, so the conversion overflows before a row is
    // stored or listed.
    fill(options, "IBMBIG", "Call", "5", "40000", QDate(2027, 1, 15));
    dialogs.expect(errorBoxText(6, "Overflow"));
    click(options->cmdAdd);
    EXPECT_EQ(stored("IBMBIG"), "");
    EXPECT_EQ(options->series().rowOfSymbol("IBMBIG"), -1);
}

TEST_F(OptionSeriesTest, DeleteRemovesTheRowOfTheDeletedSymbolAndAudits) {
    frmOptionList* options = window("IBM");
    clickRow(options, 0); // IBM10 highlighted, then another symbol typed
    // The typed symbol decides what is deleted, not the highlighted row: IBM20 goes and IBM10
    // stays, still highlighted.
    options->txtOptionSymbol->setText(" ibm20 ");
    dialogs.expect("Delete option symbol IBM20 ?", vbYes).expect("Symbol has been deleted.");
    click(options->cmdDelete);
    EXPECT_EQ(dialogs.boxes()[0].title, "Delete Symbol");
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM30"}));
    EXPECT_EQ(stored("IBM20"), "");
    EXPECT_EQ(auditTrail(), QStringList({"95 Deleted option symbol: IBM20"}));
    EXPECT_TRUE(options->series().index(0, 0).data(Qt::BackgroundRole).isValid());

    // A symbol no row shows removes no row; the window stays.
    options->txtOptionSymbol->setText("IBM99");
    // The deletion is reported as done even though neither the table nor the grid has this symbol.
    dialogs.expect("Delete option symbol IBM99 ?", vbYes).expect("Symbol has been deleted.");
    click(options->cmdDelete);
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM30"}));
    EXPECT_TRUE(options->isVisible());

    // Deleted, the symbol is new again: no question.
    fill(options, "IBM20", "Put", "20", "100", QDate(2027, 2, 19));
    dialogs.expect("Symbol Saved");
    click(options->cmdAdd);
}

TEST_F(OptionSeriesTest, DeleteRefusalsAndFailuresChangeNothing) {
    frmOptionList* options = window("IBM");
    options->txtOptionSymbol->setText("  ");
    dialogs.expect("Please select the option symbol you would like to delete.");
    click(options->cmdDelete);
    EXPECT_EQ(dialogs.boxes().back().title, "Option Symbol Delete");
    options->txtOptionSymbol->setText("IBM10");
    dialogs.expect("Delete option symbol IBM10 ?", vbNo);
    click(options->cmdDelete);

    // The replaced procedure raises an error, so the deletion fails after the administrator has
    // confirmed it. The error box is queued without a text, and its content is checked afterwards.
    db().exec("create or replace function usp_DELDailySymbolList_OPT_V2(Symbol varchar(35)) "
              "returns void language plpgsql as $$ begin raise exception 'kept'; end $$");
    dialogs.expect("Delete option symbol IBM10 ?", vbYes).answer();
    click(options->cmdDelete);
    EXPECT_TRUE(dialogs.boxes().back().text.contains("kept"));
    EXPECT_EQ(column(options), QStringList({"IBM10", "IBM20", "IBM30"}));
    EXPECT_TRUE(auditTrail().isEmpty());
    // All four seeded rows remain, the MSFT one included.
    EXPECT_EQ(count("select count(*) from tblDailyOptionList"), 4);
}

TEST_F(OptionSeriesTest, DeletingTheLastSeriesClosesTheWindow) {
    // MSFT has one seeded series, so this deletion leaves the grid empty.
    frmOptionList* options = window("MSFT");
    clickRow(options, 0);
    dialogs.expect("Delete option symbol MSFT5 ?", vbYes).expect("Symbol has been deleted.");
    click(options->cmdDelete);
    EXPECT_FALSE(options->isVisible());
}

TEST_F(OptionSeriesTest, TheSymbolListOpensTheSeriesOfTheShownSymbolModally) {
    db().exec("insert into tblDailySymbolList values ('IBM', 'Big Blue', 'NYSE', 'N', 'N')");
    auto* list = open<frmStockPermissions>();
    EXPECT_TRUE(qbtest::WaitForLoads(*list));
    QTest::keyClicks(list->txtStock, "ibm");
    QTest::keyClick(list->txtStock, Qt::Key_Return); // shown: the button is enabled
    // The blanks are put in after the symbol has been shown; the series window must still receive
    // "IBM" as its underlying.
    list->txtStock->setText(" IBM ");
    QStringList seen;
    // This is set up before the click, because a modal window holds the click until it is closed.
    // The callback therefore does its checks inside and leaves through Exit. Had no window
    // appeared, seen would stay empty and the last comparison would fail.
    whenWindowShown<frmOptionList>([&](frmOptionList* options) {
        EXPECT_TRUE(qbtest::WaitForLoads(*options));
        seen << options->m_sRoot << column(options);
        EXPECT_TRUE(options->isModal());
        click(options->cmdExit);
    });
    click(list->cmdOption);
    EXPECT_EQ(seen, QStringList({"IBM", "IBM10", "IBM20", "IBM30"}));
}
