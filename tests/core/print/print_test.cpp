/*
 * Prints lists and rich text into PDF files and checks the pages by reading them back with the
 * pdftotext program, which has to be installed. One fixture names the file on the session
 * beforehand; the other leaves it to a scripted save dialog and is skipped where a default printer
 * exists. Both fix the clock, so that the printed date is known. Margins are handed over in twips
 * while positions are read in points, 20 twips to the point. The last tests need no PDF: they
 * compare the text made from a list's model character by character.
 */
#include "qb/Clock.h"
#include "qb/CurrentError.h"
#include "qb/ListExport.h"
#include "qb/ReportPrinting.h"
#include "qb/ScriptedDialogs.h"
#include "qb/Session.h"

#include <QDir>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace qb;

// googletest finds PrintTo through the namespace of its argument, so it has to stand where QString
// does. The macros open that namespace if Qt was built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// ------------------------------------------------------------- PDF reading

struct Word {
    QString text;
    // y grows downwards from the top of the page, so yMin is the upper edge of the word.
    double xMin, yMin, xMax, yMax; // points
};

// Joins two readings of the same page: the size and words come from the -bbox output, the lines
// from the -layout output.
struct Page {
    double width = 0, height = 0;
    QList<Word> words;
    QStringList lines; // the page's text lines, blanks squeezed

    // Compares whole lines, so finding "Trader Qty Note" also shows that no other caption stands
    // on that line.
    bool hasLine(const QString& line) const { return lines.contains(line); }
    // Gives the first word with exactly this text, or null. The pointer leads into words, so the
    // page must outlive it, and a text with a blank in it finds nothing.
    const Word* find(const QString& text) const {
        for (const Word& word : words)
            if (word.text == text)
                return &word;
        return nullptr;
    }
};

QByteArray run(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // A failure here is recorded but does not stop the test; the caller goes on with whatever
    // output there is.
    EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

QString unescape(QString text) {
    // The ampersand comes last. A printed "&lt;" arrives as "&amp;lt;"; replacing &amp; first
    // would make it "&lt;" and the next step would wrongly turn that into "<".
    return text.replace("&lt;", "<")
        .replace("&gt;", ">")
        .replace("&quot;", "\"")
        .replace("&amp;", "&");
}

// Every page of a PDF with its lines of text and the boxes of its words.
QList<Page> readPdf(const QString& file) {
    QList<Page> pages;
    // pdftotext ends each page with a form feed, so piece i is the text of page i.
    const QStringList texts = QString::fromUtf8(run({"-layout", file, "-"})).split(u'\f');
    const QString html = QString::fromUtf8(run({"-bbox", file, "-"}));
    static const QRegularExpression pageRx(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
    // A "<" inside a word is written as an entity, so [^<]* takes in the word's whole text.
    static const QRegularExpression wordRx(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    const QStringList chunks = html.split(QStringLiteral("</page>"));
    // What follows the last </page> is the end of the document and no page: two pages give three
    // chunks, and i takes 0 and 1.
    for (int i = 0; i + 1 < chunks.size(); ++i) {
        Page page;
        const auto size = pageRx.match(chunks[i]);
        page.width = size.captured(1).toDouble();
        page.height = size.captured(2).toDouble();
        for (auto it = wordRx.globalMatch(chunks[i]); it.hasNext();) {
            const auto m = it.next();
            page.words.append({unescape(m.captured(5)), m.captured(1).toDouble(),
                               m.captured(2).toDouble(), m.captured(3).toDouble(),
                               m.captured(4).toDouble()});
        }
        // value(i) is an empty string if there is no such piece, so the page then simply has no
        // lines.
        for (const QString& line : texts.value(i).split(u'\n')) {
            // The blanks with which -layout imitates the columns vary with the widths. Squeezed, a
            // row always reads like "R001 1007 ok".
            const QString squeezed = line.simplified();
            if (!squeezed.isEmpty())
                page.lines.append(squeezed);
        }
        pages.append(page);
    }
    return pages;
}

class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("job.pdf");
        // Each job of this session writes the same file over the one before, so a test must read a
        // job's pages before it prints the next.
        SetPrintToFile(session, pdf);
        setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 3)));
    }
    // The fixed time holds for the whole program, not just this session, so it has to be lifted
    // after each test.
    void TearDown() override { setFixedNow(std::nullopt); }
    Session session;
    QTemporaryDir dir;
    QString pdf;
};

// -------------------------------------------------------------- list views

// Trader (100 px, left), Secret (hidden), Qty (80 px, right), Note (120 px, centred).
struct TradeList {
    QStandardItemModel model{0, 4};
    QTableView view;

    explicit TradeList(int rows) {
        const char* captions[] = {"Trader", "Secret", "Qty", "Note"};
        for (int c = 0; c < 4; ++c)
            model.setHeaderData(c, Qt::Horizontal, captions[c]);
        // Alignment is set on the captions only and not on the items, so a number printed flush
        // right shows that cells follow their column's caption.
        model.setHeaderData(2, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter),
                            Qt::TextAlignmentRole);
        model.setHeaderData(3, Qt::Horizontal, int(Qt::AlignHCenter | Qt::AlignVCenter),
                            Qt::TextAlignmentRole);
        // Row 1 reads R001, hush, 1007, ok. The number padded to three digits tells rows apart in
        // the PDF, and "hush" would give away a hidden column that was printed.
        for (int r = 1; r <= rows; ++r)
            model.appendRow({new QStandardItem(QStringLiteral("R%1").arg(r, 3, 10, QChar('0'))),
                             new QStandardItem("hush"),
                             new QStandardItem(QString::number(r * 1000 + 7)),
                             new QStandardItem("ok")});
        view.setModel(&model);
        view.setColumnWidth(0, 100);
        view.setColumnWidth(2, 80);
        view.setColumnWidth(3, 120);
        view.setColumnHidden(1, true);
        QFont font("DejaVu Sans");
        font.setPointSize(9);
        view.setFont(font);
    }
};

QStringList rowsOn(const Page& page) {
    QStringList rows;
    // A row is a line that begins with R and a digit, which keeps titles and captions out. The
    // size is checked first because line[1] needs a second character. Only the first word is kept:
    // "R001 1007 ok" gives "R001".
    for (const QString& line : page.lines)
        if (line.startsWith(u'R') && line.size() > 1 && line[1].isDigit())
            rows.append(line.section(u' ', 0, 0));
    return rows;
}

TEST_F(Printing, ListOfThreePagesCarriesTitleDateHeadersContinuationsAndPageNumbers) {
    // How many rows the first two pages take, from a long list.
    TradeList probe(200);
    PrintListView(session, "Margin Calls", &probe.view, 400, 400);
    const QList<Page> probePages = readPdf(pdf);
    ASSERT_GE(probePages.size(), 3);
    // How many rows fit depends on fonts and paper, so it is measured and not written down. If the
    // pages took, say, 30 and 32 rows, the list below would get 65 and leave three for its last
    // page.
    const auto onFirst = rowsOn(probePages[0]).size(), onSecond = rowsOn(probePages[1]).size();
    ASSERT_GT(onFirst, 10);
    ASSERT_GT(onSecond, onFirst) << "continuation pages have less above the rows";

    TradeList list(int(onFirst + onSecond + 3));
    PrintListView(session, "Margin Calls", &list.view, 400, 400);
    const QList<Page> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 3);

    QStringList printed;
    for (int i = 0; i < 3; ++i) {
        const Page& page = pages[i];
        SCOPED_TRACE(i + 1);
        EXPECT_GT(page.width, page.height) << "landscape";
        EXPECT_EQ(page.lines.last(), QStringLiteral("Page %1").arg(i + 1));
        EXPECT_TRUE(page.hasLine("Trader Qty Note"));
        EXPECT_EQ(page.lines.first(), i == 0 ? "Margin Calls" : "Margin Calls [Cont.]");
        // Compared with i == 0, so the date is required on the first page and forbidden on the
        // others.
        EXPECT_EQ(page.hasLine("(Printed on Tuesday, March 10, 2026)"), i == 0);
        EXPECT_EQ(page.find("Secret"), nullptr);
        EXPECT_EQ(page.find("hush"), nullptr);
        printed += rowsOn(page);
    }
    EXPECT_EQ(rowsOn(pages[2]).size(), 3);
    // The rows of all pages are strung together in order, so a row lost, repeated or moved at a
    // page break shows up here or in the loop below.
    ASSERT_EQ(printed.size(), list.model.rowCount());
    for (int r = 0; r < printed.size(); ++r)
        EXPECT_EQ(printed[r], list.model.item(r, 0)->text());
}

TEST_F(Printing, AFullFirstPageLeavesNoEmptyPageAndOneRowMoreStartsTheNext) {
    TradeList probe(200);
    PrintListView(session, "Open Rebates", &probe.view, 400, 400);
    // The measured count is the boundary itself: that many rows must end on one page, and a single
    // row more must open a second.
    const auto fit = rowsOn(readPdf(pdf).first()).size();

    TradeList exact(static_cast<int>(fit));
    PrintListView(session, "Open Rebates", &exact.view, 400, 400);
    QList<Page> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].lines.last(), "Page 1");

    TradeList more(int(fit + 1));
    PrintListView(session, "Open Rebates", &more.view, 400, 400);
    pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1].lines.first(), "Open Rebates [Cont.]");
    // Items count from 0, so index fit is the last row of the longer list: with 30 to a page it is
    // R031.
    EXPECT_EQ(rowsOn(pages[1]), QStringList{more.model.item(int(fit), 0)->text()});
    EXPECT_EQ(pages[1].lines.last(), "Page 2");
}

TEST_F(Printing, AnEmptyListPrintsOnePageWithTitleDateAndHeader) {
    TradeList list(0);
    PrintListView(session, "Overnight Shorts", &list.view, 360, 360);
    const QList<Page> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The whole list is compared, in order, so any further line of text on the page would fail the
    // test.
    EXPECT_EQ(pages[0].lines,
              QStringList({"Overnight Shorts", "(Printed on Tuesday, March 10, 2026)",
                           "Trader Qty Note", "Page 1"}));
}

TEST_F(Printing, ColumnsSitAtTheMarginHiddenOnesCloseUpAndAlignmentHolds) {
    TradeList list(2);
    // The margins of 400 twips are 20 points. Pixels become points at three quarters: 100 give 75,
    // 80 give 60 and 120 give 90.
    PrintListView(session, "Positions", &list.view, 400, 400);
    const Page page = readPdf(pdf).first();
    // Twips / 20 = points: the left margin is at 20, Trader is 75 wide, Qty 60, Note 90.
    const double tolerance = 1.5;
    const Word* trader = page.find("Trader");
    const Word* row = page.find("R001");
    ASSERT_TRUE(trader && row);
    EXPECT_NEAR(trader->xMin, 20, tolerance);
    EXPECT_NEAR(row->xMin, 20, tolerance);

    // With Secret closed up the columns lie end to end: Trader from 20 to 95, Qty from 95 to 155
    // and Note from 155 to 245, whose middle is 200. A gap left for the hidden column would push
    // Qty and Note to the right.
    const Word* qty = page.find("Qty");
    const Word* number = page.find("1007");
    ASSERT_TRUE(qty && number);
    EXPECT_NEAR(qty->xMax, 155, tolerance) << "right-aligned caption";
    EXPECT_NEAR(number->xMax, 155, tolerance) << "right-aligned number ends at the column's edge";

    const Word* note = page.find("Note");
    const Word* ok = page.find("ok");
    ASSERT_TRUE(note && ok);
    EXPECT_NEAR((note->xMin + note->xMax) / 2, 200, tolerance);
    EXPECT_NEAR((ok->xMin + ok->xMax) / 2, 200, tolerance);
    EXPECT_LT(trader->yMax, row->yMin) << "rows below the header";
}

// A QTreeView keeps its captions in header() where a QTableView has horizontalHeader(), so
// PrintListView has to deal with both.
TEST_F(Printing, ATreeViewPrintsLikeATable) {
    QStandardItemModel model(0, 2);
    model.setHeaderData(0, Qt::Horizontal, "Server");
    model.setHeaderData(1, Qt::Horizontal, "Port");
    model.appendRow({new QStandardItem("qs1"), new QStandardItem("9000")});
    QTreeView view;
    view.setModel(&model);
    PrintListView(session, "Server Settings", &view, 400, 400);
    const QList<Page> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].hasLine("Server Port"));
    EXPECT_TRUE(pages[0].hasLine("qs1 9000"));
}

// --------------------------------------------------------------- rich text

TEST_F(Printing, RichTextPrintsEveryLineOnAsManyPagesAsNeededAndLeavesTheBoxAlone) {
    QTextEdit box;
    QFont mono("DejaVu Sans Mono");
    mono.setPointSize(10);
    box.setFont(mono);
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines.append(QStringLiteral("L%1 Trader T%1    Shares %2")
                         .arg(i, 3, 10, QChar('0'))
                         .arg(i * 100, 8));
    box.setPlainText(lines.join(u'\n'));
    QTextCursor cursor = box.textCursor();
    // Selects characters 5 to 9. Together with the saved HTML this shows whether printing altered
    // the text, its formats or the selection of the box the user still has open.
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    box.setTextCursor(cursor);
    const QString html = box.toHtml();

    PrintRTF(session, &box, 360, 360, 360, 360);

    EXPECT_EQ(box.toHtml(), html);
    EXPECT_EQ(box.textCursor().selectionStart(), 5);
    EXPECT_EQ(box.textCursor().selectionEnd(), 9);

    const QList<Page> pages = readPdf(pdf);
    ASSERT_GT(pages.size(), 2);
    QStringList printed;
    for (const Page& page : pages) {
        EXPECT_GT(page.width, page.height) << "landscape";
        // Start values that the first word replaces. A page without words would keep left at 1e9
        // and fail the margin check.
        double top = 1e9, bottom = 0, left = 1e9;
        for (const Word& word : page.words) {
            top = std::min(top, word.yMin);
            bottom = std::max(bottom, word.yMax);
            left = std::min(left, word.xMin);
        }
        // 360 twips are 18 points, and one point of slack is allowed.
        EXPECT_GE(top, 18 - 1) << "top margin 360 twips";
        EXPECT_LE(bottom, page.height - 18 + 1) << "bottom margin";
        EXPECT_NEAR(left, 18, 1.5) << "left margin";
        for (const QString& line : page.lines)
            printed.append(line);
    }
    QStringList expected;
    for (const QString& line : lines)
        expected.append(line.simplified());
    // Both sides have their blanks squeezed, so this checks the wording and order of the 300 lines
    // and not their spacing. A line that was wrapped, lost or printed twice at a page break would
    // fail.
    EXPECT_EQ(printed.join(u'\n'), expected.join(u'\n'));
    // 7-point text: a line takes about 8 points.
    const Word* first = pages[0].find("L001");
    const Word* second = pages[0].find("L002");
    ASSERT_TRUE(first && second);
    // The box is set in 10 points, which would put its lines more than 10 points apart. A distance
    // near 8.2 shows that the print uses its own size.
    EXPECT_NEAR(second->yMin - first->yMin, 8.2, 1.0);
}

TEST_F(Printing, AnEmptyBoxPrintsOneBlankPage) {
    QTextEdit box;
    PrintRTF(session, &box, 360, 360, 360, 360);
    const QList<Page> pages = readPdf(pdf);
    // A job with nothing to print still makes a page, so there is a file to read.
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].words.isEmpty());
}

// A workstation without a printer: the pages go to a PDF named in the save
// dialog, whose folder the next job offers.
class PrintingWithoutPrinter : public ::testing::Test {
protected:
    // The skip leaves SetUp at once, before the environment and the clock are changed. TearDown
    // runs all the same and then only clears what was not set.
    void SetUp() override {
        if (!QPrinterInfo::defaultPrinter().isNull())
            GTEST_SKIP() << "this machine has a printer, and tests print only to files";
        ASSERT_TRUE(settings.isValid() && dir.isValid());
        // The settings go to a fresh folder of this test, so no earlier job's folder is remembered
        // when it starts.
        qputenv("QUELLBORNE_REGISTRY", settings.path().toUtf8());
        setFixedNow(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 3)));
    }
    void TearDown() override {
        setFixedNow(std::nullopt);
        qunsetenv("QUELLBORNE_REGISTRY");
    }
    Session session;
    QTemporaryDir settings;
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
};

TEST_F(PrintingWithoutPrinter, AListGoesToThePdfNamedInTheSaveDialogWhichItReturns) {
    TradeList list(2);
    const QString file = dir.filePath("calls.pdf");
    dialogs.answerSave(file);
    EXPECT_EQ(PrintListView(session, "Margin Calls 03/10/2026", &list.view, 400, 400), file);

    ASSERT_EQ(dialogs.fileDialogs().size(), 1u);
    const FileDialogRequest& asked = dialogs.fileDialogs()[0];
    // A slash cannot stand in a file name, so the proposal has hyphens. The title printed on the
    // page keeps its slashes, as checked below.
    EXPECT_EQ(asked.fileName, "Margin Calls 03-10-2026.pdf");
    // No job has been printed yet, so there is no last folder to offer and the dialog opens in the
    // home folder.
    EXPECT_EQ(asked.initialDir, QDir::homePath());
    EXPECT_EQ(asked.filter, "PDF file (*.pdf)|*.pdf");
    EXPECT_TRUE(dialogs.boxes().empty()); // the window says where it went
    const QList<Page> pages = readPdf(file);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].lines.first(), "Margin Calls 03/10/2026");
    EXPECT_TRUE(pages[0].hasLine("Trader Qty Note"));
    EXPECT_EQ(rowsOn(pages[0]), QStringList({"R001", "R002"}));
}

TEST_F(PrintingWithoutPrinter, TheNextJobOffersTheLastFolderAndANameWithoutSuffixGetsOne) {
    QTextEdit box;
    box.setPlainText("Overnight positions\nALICE  MSFT  100");
    const QString first = dir.filePath("first.pdf");
    dialogs.answerSave(first);
    EXPECT_EQ(PrintRTF(session, &box, 360, 360, 360, 360, "Overnight"), first);
    EXPECT_EQ(dialogs.fileDialogs().at(0).fileName, "Overnight.pdf");

    // The second job is saved one folder deeper, so its dialog can be seen to offer the first
    // job's folder and not the one chosen in it.
    QDir(dir.path()).mkdir("later");
    const QString second = dir.filePath("later/second");
    dialogs.answerSave(second);
    // No name is passed this time, so the dialog proposes Report.pdf. The chosen name has no
    // suffix; the call adds it and returns the path as written.
    EXPECT_EQ(PrintRTF(session, &box, 360, 360, 360, 360), second + ".pdf");
    EXPECT_EQ(dialogs.fileDialogs().at(1).initialDir, dir.path());
    EXPECT_EQ(dialogs.fileDialogs().at(1).fileName, "Report.pdf");
    const QList<Page> pages = readPdf(second + ".pdf");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].hasLine("Overnight positions"));
    EXPECT_TRUE(pages[0].hasLine("ALICE MSFT 100"));
}

TEST_F(PrintingWithoutPrinter, AFileSetForOneSessionLeavesTheJobsOfAnotherToThePrinter) {
    const QString file = dir.filePath("other.pdf");
    Session other;
    SetPrintToFile(other, file);
    TradeList list(1);
    // The job of the session without a file must ask for one. The dialog is cancelled, so the
    // other session's file could only appear if the setting were shared.
    dialogs.answerSave(std::nullopt);
    PrintListView(session, "Positions", &list.view, 400, 400);
    EXPECT_EQ(dialogs.fileDialogs().size(), 1u);
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(PrintingWithoutPrinter, ACancelledSaveDialogPrintsNothingAndSaysNothing) {
    TradeList list(1);
    dialogs.answerSave(std::nullopt);
    // The empty string is how a caller learns that nothing was printed, since no box tells the
    // user.
    EXPECT_EQ(PrintListView(session, "Positions", &list.view, 400, 400), "");
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// ---------------------------------------------------------- list to text

struct TaggedList {
    QStandardItemModel model;
    // Each column pairs its caption with the value stored under ColumnTagRole, from which
    // ListViewToText takes the width. It stays a variant so that a test can pass a number, a text
    // or nothing.
    TaggedList(QList<QPair<QString, QVariant>> columns, QList<QStringList> rows)
        : model(0, int(columns.size())) {
        for (int c = 0; c < columns.size(); ++c) {
            model.setHeaderData(c, Qt::Horizontal, columns[c].first);
            model.setHeaderData(c, Qt::Horizontal, columns[c].second, ColumnTagRole);
        }
        for (const QStringList& row : rows) {
            QList<QStandardItem*> items;
            for (const QString& cell : row)
                items.append(new QStandardItem(cell));
            // The model takes ownership of the items.
            model.appendRow(items);
        }
    }
};

// A column is as wide as its tag plus two blanks: tags 6 and 5 give 8 and 7 characters, and so 15
// dashes. A tag may also be a number written as text, with blanks around it: " 3 " gives 5.
TEST(ListViewToText, PadsEveryColumnToItsTag) {
    struct Case {
        const char* name;
        QList<QPair<QString, QVariant>> columns;
        QList<QStringList> rows;
        // Long texts are not cut. "Symbol" with tag 3 takes 6 characters instead of 5, and the
        // dashes follow the caption line, 6 + 4 = 10, although the row below has only 9. "ABCDE"
        // with tag 2 is followed directly by the next cell when it stands first, but by five
        // blanks in a later column.
        QString expected;
    } cases[] = {
        {"two columns",
         {{"Trader", 6}, {"Qty", 5}},
         {{"T1", "100"}},
         "Trader  Qty    \r\n---------------\r\nT1      100    \r\n"},
        {"caption longer than tag + 2",
         {{"Symbol", 3}, {"Px", "2"}},
         {{"A", "1"}},
         "SymbolPx  \r\n----------\r\nA    1   \r\n"},
        {"first cell three longer than its width runs into the next",
         {{"Id", 2}, {"N", 1}},
         {{"ABCDE", "7"}},
         "Id  N  \r\n-------\r\nABCDE7  \r\n"},
        {"further cell three longer than its width",
         {{"N", 1}, {"Id", 2}},
         {{"7", "ABCDE"}},
         "N  Id  \r\n-------\r\n7  ABCDE     \r\n"},
        {"empty list", {{"Trader", 6}}, {}, "Trader  \r\n--------\r\n"},
        {"tag as text with blanks", {{"A", " 3 "}}, {{"x"}}, "A    \r\n-----\r\nx    \r\n"},
    };
    for (const Case& c : cases) {
        TaggedList list(c.columns, c.rows);
        EXPECT_EQ(ListViewToText(&list.model), c.expected) << c.name;
    }
}

// Unlike the printed list, the text includes hidden columns: only the model is read, so the view's
// state does not count. Secret takes its 8 characters like Trader.
TEST(ListViewToText, HiddenColumnsAreWrittenAndTheViewIsReadThroughItsModel) {
    TaggedList list({{"Trader", 6}, {"Secret", 6}, {"Qty", 5}}, {{"T1", "hush", "100"}});
    QTableView view;
    view.setModel(&list.model);
    view.setColumnHidden(1, true);
    EXPECT_EQ(ListViewToText(&view),
              "Trader  Secret  Qty    \r\n-----------------------\r\nT1      hush    100    \r\n");
}

TEST(ListViewToText, AMissingOrWrongTagIsTypeMismatch) {
    // Null, empty and not a number. The first column's tag is good, so the error must also arise
    // for a later column, and no partial text is returned.
    for (const QVariant& tag : {QVariant(), QVariant(""), QVariant("wide")}) {
        TaggedList list({{"Trader", 6}, {"Qty", tag}}, {{"T1", "1"}});
        try {
            ListViewToText(&list.model);
            ADD_FAILURE() << "no error for tag " << tag.toString().toStdString();
        } catch (const RuntimeError& error) {
            EXPECT_EQ(error.number(), 13);
        }
    }
}

} // namespace
