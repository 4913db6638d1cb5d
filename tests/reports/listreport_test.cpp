// The list report frame on a window of its own: a procedure with two result
// sets, a NULL, a failure; Copy, Print, in-place edit, check boxes, Close.
#include "CoreDbFixture.h"
#include "qb/Currency.h"
#include "qb/Dialogs.h"
#include "qb/ListReportWindow.h"
#include "qb/ReportPrinting.h"
#include "qb/ReportText.h"
#include "qb/ServiceBoxes.h"
#include "qb/SharedLists.h"
#include "qbtest/Operations.h"
#include "qbtest/SharedLists.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <utility>

using namespace qb;

namespace {

// A list report reduced to what the tests need: one list that can be edited and checked, with its
// Copy, Print and Close buttons. The tests click these as a user would.
class frmListTest : public ListReportWindow {
public:
    explicit frmListTest(Session& session)
        : ListReportWindow(session, {"frmListTest", "List Test"}) {
        // The number after the field name is a least text width, and Copy adds two blanks to it:
        // trader 6 gives 8 characters, amount 10 gives 12. Only the symbol column also grows with
        // its contents.
        lvRows = AddList("lvRows",
                         {{"Trader", 1000, "trader", 6},
                          {"Symbol", 1000, "symbol", 4, {}, true},
                          {"Amount", 1400, "amount", 10, ReportFormats::Number(2)},
                          {"Note", 1000, "note", 1}},
                         {.inPlaceEdit = true, .checkBoxes = true});
        // Rows are kept by this field: those of a trader outside the administrator's offices are
        // dropped, as ZED's is.
        lvRows->traderField = "trader";
        cmdCopy = AddCopyButton("cmdCopy", "Copy", lvRows);
        // The title is made anew for each print, so its number shows how many prints were started.
        cmdPrint = AddPrintButton("cmdPrint", "Print", lvRows,
                                  [this] { return "Rows, print " + QString::number(++prints); });
        cmdClose = AddCloseButton();
    }
    // Returns only when the load has ended, so the list can be read straight away. Kind selects
    // the behaviour of the test procedure.
    void Load(int kind) {
        LoadLists(Db::Backup, {{"qb_test_ListRows", {{"Kind", ado::adInteger, 0, kind}}, lvRows}},
                  true);
        qbtest::WaitForOperations();
    }
    // Returns while the load is still running, for tests that act in the meantime.
    void StartLoad(int kind) {
        LoadLists(Db::Backup, {{"qb_test_ListRows", {{"Kind", ado::adInteger, 0, kind}}, lvRows}},
                  true);
    }
    ReportList* lvRows;
    QPushButton* cmdCopy;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    int prints = 0;
};

// Kind 1: two result sets; 2: a NULL note in the second; 3: the procedure fails;
// 4: it takes its time.
const char* kProcedure = R"(
create function qb_test_ListRows(Kind integer, out return_value integer,
                                 out rs1 refcursor, out rs2 refcursor)
language plpgsql as $$
begin
    if Kind = 3 then
        raise exception 'no rows today';
    end if;
    if Kind = 4 then
        perform pg_sleep(30);
    end if;
    return_value := 0;
    open rs1 for select * from (values ('  ALICE ', 'IBM ', 1234.5::float8, ' x'),
        ('ZED', 'MSFT', 1, 'y'), ('LONGTRAD', 'GE', -0.25, 'z')) v(trader, symbol, amount, note);
    open rs2 for select * from (values ('bob', 'LONGSYMBOLNAME', 1000000::float8,
        case when Kind = 2 then null else 'w' end), ('bob', 'LAST', 1, 'v'))
        v(trader, symbol, amount, note);
end $$)";

// The 40 dashes are the column widths added up: 8 for the trader, 14 + 2 = 16 for the longest
// symbol, LONGSYMBOLNAME, 12 for the amount and 4 for the last caption.
const QString kHeader = "Trader  Symbol          Amount      Note\r\n" + QString(40, '-') + "\r\n";
const QString kAlice = "ALICE   IBM             1,234.50    x  \r\n";
// Eight characters fill the trader column, so the symbol follows without a blank.
const QString kLong = "LONGTRADGE              -0.25       z  \r\n";

// Needs the pdftotext program on the machine. The final "-" sends the text to standard output, and
// -layout keeps the columns side by side. A timeout is recorded as a failure, but the caller still
// gets whatever was read.
QString pdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(process.waitForFinished(60000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class ListReportTest : public CoreDbTest {
protected:
    void SetUp() override {
        QB_REQUIRE_DATABASE();
        CoreDbTest::SetUp();
        // ALICE, BOB and LONGTRAD belong to NYC01, the office in the second list, and ZED to
        // MIA01, which is only in the first. That is what the filtering tests rely on.
        seedOffices({"NYC01", "MIA01"}, {"NYC01"});
        db().exec("insert into tblUser (TraderID, AccountCode) values ('ALICE', 'NYC01'), "
                  "('BOB', 'NYC01'), ('LONGTRAD', 'NYC01'), ('ZED', 'MIA01')");
        db().exec(kProcedure);
        qbtest::TestSession().sReplicationDB = db().connectionString();
        // Comes after the users are inserted, since the trader list loaded here decides which rows
        // a report keeps.
        qbtest::LoadLists(qbtest::TestSession(), {qbtest::List::Offices, qbtest::List::Traders});
        window = new frmListTest(qbtest::TestSession());
        window->show();
    }
    void TearDown() override {
        // Does nothing if the test has already closed the window, because the pointer is null by
        // then. The window goes before the database it was loaded from.
        delete window.data();
        // The session outlives the test, so its print file and replication database are reset for
        // the next one.
        SetPrintToFile(qbtest::TestSession(), {});
        qbtest::TestSession().sReplicationDB.clear();
        CoreDbTest::TearDown();
    }
    // Goes through a real click and the clipboard, so it checks the button as well as the text.
    QString copied() {
        QTest::mouseClick(window->cmdCopy, Qt::LeftButton);
        return QApplication::clipboard()->text();
    }

    // Clears itself when the window is deleted, which is how the closing tests see that it is
    // gone.
    QPointer<frmListTest> window;
};

TEST_F(ListReportTest, RowsOfBothResultSetsTrimmedFormattedAndFiltered) {
    window->Load(1);
    // The rows of the second set follow those of the first, and "bob" is kept although the user is
    // stored as BOB. The amount 1,000,000.00 already fills its 12 characters, so its note starts
    // four places further right than the others.
    EXPECT_EQ(copied(), kHeader + kAlice + kLong +
                            "bob     LONGSYMBOLNAME  1,000,000.00    w  \r\n"
                            "bob     LAST            1.00        v  \r\n");
    // Copying must not change the widths or the rows, so a second copy gives the same text.
    EXPECT_EQ(copied(), copied());
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(ListReportTest, CopyBeforeAnyLoadRunsTheCaptionsTogether) {
    // No column has its padded width before a load, so the rule is just the captions' length: 6 +
    // 6 + 6 + 4 = 22.
    EXPECT_EQ(copied(), "TraderSymbolAmountNote\r\n" + QString(22, '-') + "\r\n");
}

TEST_F(ListReportTest, ANullStopsTheLoadWithTheRowsSoFar) {
    // Registered before the load that raises it. The null is in the first row of the second set,
    // so neither that row nor the one after it is added, and the rule is 8 + 6 + 12 + 4 = 30 long.
    dialogs.expect(errorBoxText(94, "Invalid use of Null"));
    window->Load(2);
    // The symbol's width grew only with the rows added.
    EXPECT_EQ(copied(), "Trader  SymbolAmount      Note\r\n" + QString(30, '-') +
                            "\r\nALICE   IBM   1,234.50    x  \r\n"
                            "LONGTRADGE    -0.25       z  \r\n");
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST_F(ListReportTest, AFailedProcedureShowsItsErrorsAndLeavesTheListEmpty) {
    // Fills the list first, so that the count of zero below shows the failed load cleared it.
    window->Load(1);
    dialogs.answer();
    window->Load(3);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    const QString box = dialogs.boxes()[0].text;
    EXPECT_TRUE(box.startsWith("The following Error occurred:")) << box.toStdString();
    EXPECT_TRUE(box.contains("no rows today")) << box.toStdString();
    EXPECT_TRUE(box.contains("Database Errors")) << box.toStdString();
    EXPECT_EQ(window->lvRows->rowCount(), 0);
    EXPECT_EQ(MousePointer(), vbDefault);
}

TEST_F(ListReportTest, PrintOfAnEmptyListAndWithoutAPrinter) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("list.pdf");
    SetPrintToFile(qbtest::TestSession(), pdf);
    // Even without rows the page carries the title, the print date, the captions and a page
    // number.
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    const QString text = pdfText(pdf);
    for (const QString& expected :
         {QString("Rows, print 1"), "(Printed on " + LongDateText(QDate::currentDate()) + ")",
          QString("Trader"), QString("Symbol"), QString("Amount"), QString("Note"),
          QString("Page 1")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();

    window->Load(1);
    // The folder does not exist, so the file cannot be written. The error must leave the window
    // open and its four rows in place.
    SetPrintToFile(qbtest::TestSession(), dir.filePath("no-such-folder/list.pdf"));
    dialogs.answer();
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.contains("Printer error"))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(window->lvRows->rowCount(), 4);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ListReportTest, WithoutAPrinterTheReportGoesToThePdfNamedInTheSaveDialog) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer, and tests print only to files";
    usePrivateRegistry();
    window->Load(1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("rows.pdf");
    // Both the file name and the expected message are set up before the click, as the dialogs come
    // up while it is being handled.
    dialogs.answerSave(pdf).expect(
        "No printer is installed. The pages were saved as a PDF file:\r\n" + pdf);
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);

    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    // The suggested name is the report title with .pdf added.
    EXPECT_EQ(dialogs.fileDialogs()[0].fileName, "Rows, print 1.pdf");
    EXPECT_EQ(dialogs.boxes().at(0).icon(), vbInformation);
    const QString text = pdfText(pdf);
    // Runs of blanks are reduced to one before comparing, so these lines test the order of the
    // texts and not their spacing.
    for (const QString& expected :
         {QString("Rows, print 1"), QString("Trader Symbol Amount Note"),
          QString("ALICE IBM 1,234.50 x"), QString("LONGTRAD GE -0.25 z"),
          QString("bob LONGSYMBOLNAME 1,000,000.00 w"), QString("Page 1")})
        EXPECT_TRUE(text.simplified().contains(expected)) << expected.toStdString() << "\n"
                                                          << text.toStdString();
}

TEST_F(ListReportTest, TheEditedFirstColumnIsCopiedAndEachRowHasACheckBox) {
    window->Load(1);
    ReportList* list = window->lvRows;
    list->setFocus();
    list->selectRow(0);
    // F2 opens the editor on the current cell as a child of the viewport, where the next line
    // looks for it.
    QTest::keyClick(list, Qt::Key_F2);
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keySequence(editor, QKeySequence(QKeySequence::SelectAll));
    QTest::keyClicks(editor, "CARL");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits through a queued call
    EXPECT_EQ(list->text(0, 0), "CARL");
    // Copy must take the edited text, padded to the column's eight characters like any other.
    EXPECT_TRUE(copied().contains("\r\nCARL    IBM ")) << copied().toStdString();

    // Space checks the box of the current row only, so the second row must stay unchecked.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(list->rows()->isChecked(0));
    EXPECT_FALSE(list->rows()->isChecked(1));
}

TEST_F(ListReportTest, CloseUnloadsTheWindow) {
    QTest::mouseClick(window->cmdClose, Qt::LeftButton);
    // The window is deleted later through a posted event, which has to be sent by hand because no
    // event loop runs here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ListReportTest, ClosingWhileTheLoadRunsGivesThePointerBack) {
    // Kind 4 sleeps for 30 seconds, so the load is still under way when the window is closed. The
    // hourglass check makes sure of that.
    window->StartLoad(4);
    ASSERT_EQ(MousePointer(), vbHourglass);
    QTest::mouseClick(window->cmdClose, Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(MousePointer(), vbDefault);
}

// Rows kept by trader that come while the trader list still loads (as just
// after the login) are added once it is in, and only the administrator's.
TEST_F(ListReportTest, RowsKeptByTraderWaitForATraderListStillLoading) {
    // Drops the list that SetUp loaded, so that the report has no traders to filter by yet.
    qbtest::TestSession().traders = {};
    // Must be in place before the trader list starts to load, or that load could finish before the
    // report's.
    TraderListHold hold(db());
    StartLoadingTraderList(qbtest::TestSession(), qbtest::TestSession().cnCurrent.twin(),
                           &ShowListReports);
    window->StartLoad(1);
    // The report may not finish without the trader list. Once the hold is released both run to the
    // end, and the result is the same as with a list loaded beforehand, ZED left out.
    EXPECT_TRUE(window->load().isRunning());
    hold.release();
    EXPECT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(copied(), kHeader + kAlice + kLong +
                            "bob     LONGSYMBOLNAME  1,000,000.00    w  \r\n"
                            "bob     LAST            1.00        v  \r\n");
    EXPECT_EQ(MousePointer(), vbDefault);
    EXPECT_TRUE(dialogs.boxes().empty());
}

// A number column rounds the half of its last digit up, from an amount, a
// double or a text alike: a double 1.005 or 2.675 no longer falls below it.
TEST(ListReportFormats, NumbersRoundTheirWrittenDigits) {
    const ReportFormat twoPlaces = ReportFormats::Number(2);
    // Halves go away from zero, so -0.125 gives -0.13. The double nearest to 1.005 is slightly
    // below it and would give 1.00 if its binary value were rounded. Rounding happens once:
    // 0.124999 gives 0.12 and does not pass through 0.125. A text that reads as a number is
    // formatted like one, and other text such as n/a is returned unchanged.
    const std::pair<QVariant, const char*> cases[] = {
        {QVariant::fromValue(Currency::parse("1.005")), "1.01"},
        {QVariant::fromValue(Currency::parse("-1234.565")), "-1,234.57"},
        {QVariant(1.005), "1.01"},
        {QVariant(2.675), "2.68"},
        {QVariant(-0.125), "-0.13"},
        {QVariant(0.124999), "0.12"},
        {QVariant(1e20), "100,000,000,000,000,000,000.00"},
        {QVariant(QString("0.125")), "0.13"},
        {QVariant(QString("1e3")), "1,000.00"},
        {QVariant(QString("n/a")), "n/a"},
        {QVariant(7), "7.00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(twoPlaces(value), text) << value.toString().toStdString();
}
