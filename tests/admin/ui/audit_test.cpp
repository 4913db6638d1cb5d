// The audit log viewer over a handful of records around today.
#include "CoreDbFixture.h"
#include "qb/Heap.h"
#include "qb/ReportPrinting.h"
#include "qb/RowsModel.h"
#include "qb/frmAudit.h"
#include "qbtest/Operations.h"
#include "qbtest/TestSession.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace qb;

namespace {

// Opens the audit viewer on eight records placed around today and checks its filters, layout,
// search, printing, copying and clean-up. SetUp() stores the records and points the session at the
// test database before it creates the window, because the window fills its filter boxes from them
// while loading. Tests then go through getDetails(), which clicks the button and waits for the
// load, and read the result with shown(). The session outlives a test, so TearDown() resets what
// was changed in it.
class AuditTest : public CoreDbTest {
protected:
    void SetUp() override {
        // The base sets up the database that the insert below needs.
        CoreDbTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // Today's records, one on each bound, and one just outside each.
        db().exec(R"(
            insert into tblAudit (auditDate, auditSource, auditMachine, auditUser, auditCode, auditDetails) values
                (current_date - interval '1 second', 'ADM', '10.0.0.1', 'ADMIN', 10, 'yesterday'),
                (current_date, 'ADM', '10.0.0.1', 'ADMIN', 92, 'Login at midnight'),
                (current_date + interval '9 hours', 'ADM', '10.0.0.1', 'ADMIN', 10,
                 'T1, Modi-flyed Buying Power = 0' || chr(13) || chr(10)),
                (current_date + interval '10 hours', 'WEB', '10.0.0.2', 'SUPER', 6,
                 'Modified O''Neil: trade trader Trade'),
                (current_date + interval '11 hours', 'SRV ', '  ', 'OPS', 6, '100% sure_thing trade'),
                (current_date + interval '12 hours', 'ADM', null, null, 92, null),
                (current_date + interval '23:59:59.5', 'ADM', '10.0.0.1', 'ADMIN', 92, 'last second'),
                (current_date + interval '1 day', 'ADM', '10.0.0.1', 'ADMIN', 92, 'tomorrow');
        )");
        // Must be set before the window is created, as it connects and starts loading at once.
        qbtest::TestSession().sProductionDB = db().connectionString();
        qbtest::TestSession().sReplicationDB = db().connectionString();
        window = std::make_unique<frmAudit>(qbtest::TestSession());
        window->show();
        window->activateWindow();
        // The filter boxes are filled in the background; a test that chose an entry earlier could
        // find them empty.
        ASSERT_TRUE(qbtest::WaitForOperations());
    }
    void TearDown() override {
        // The window goes first, while its connection strings and the database are still there.
        window.reset();
        qbtest::TestSession().sProductionDB.clear();
        qbtest::TestSession().sReplicationDB.clear();
        // An empty path ends printing to a file, so the next test does not inherit this one.
        SetPrintToFile(qbtest::TestSession(), QString());
        CoreDbTest::TearDown();
    }

    // Waits for the load to end, so that a caller may read the records straight away.
    void getDetails() {
        QTest::mouseClick(window->cmdDetail, Qt::LeftButton);
        EXPECT_TRUE(qbtest::WaitForLoads(*window));
    }
    QStringList shown() const {
        QStringList details;
        // Details are trimmed, so a line break stored at the end of a record does not count in
        // comparisons.
        for (long row = 0; row < window->rtfDetail->recordCount(); ++row)
            details << window->rtfDetail->record(row).details.trimmed();
        return details;
    }
    // Picks an entry with the Down key, as a user would. It only moves downwards, so the box has
    // to stand above the entry; callers set it back to index 0 before the next choice.
    static void choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setFocus();
        while (box->currentIndex() < index)
            QTest::keyClick(box, Qt::Key_Down);
    }
    void f3() { QTest::keyClick(window->txtFind, Qt::Key_F3); }
    // Turns a printed PDF into text with the pdftotext program, which must be installed; "-" sends
    // its text to standard output.
    QString pdfText(const QString& pdf) {
        QProcess process;
        process.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(process.waitForFinished(60000));
        // Ligatures back to their letters.
        return QString::fromUtf8(process.readAllStandardOutput())
            .replace(QChar(0xFB01), "fi")
            .replace(QChar(0xFB02), "fl");
    }

    QTemporaryDir dir;
    std::unique_ptr<frmAudit> window;
};

// Today's records in order of time, without "yesterday" and "tomorrow". Index 4 is empty because
// that record's details are null.
const QStringList kToday = {"Login at midnight",
                            "T1, Modi-flyed Buying Power = 0",
                            "Modified O'Neil: trade trader Trade",
                            "100% sure_thing trade",
                            "",
                            "last second"};

TEST_F(AuditTest, FiltersAreListedAndEachNarrowsTheRecords) {
    auto items = [](const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    EXPECT_EQ(window->DTStart->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(window->DTEnd->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    EXPECT_EQ(window->cmbFilter->itemText(0), "<None>");
    EXPECT_EQ(window->cmbFilter->itemData(window->cmbFilter->findText("Admin Modify")).toInt(), 6);
    // "SRV " is listed without its trailing blank, and each application once however many records
    // it has.
    EXPECT_EQ(items(window->cmbApp), (QStringList{"<None>", "ADM", "SRV", "WEB"}));
    // Neither the blank machine of the SRV record nor the null one gets an entry.
    EXPECT_EQ(items(window->cmbMachine), (QStringList{"<None>", "10.0.0.1", "10.0.0.2"}));
    EXPECT_EQ(items(window->cmbUser), (QStringList{"<None>", "ADMIN", "OPS", "SUPER"}));

    getDetails();
    // "last second" is stamped 23:59:59.5, half a second after the end time shown, and still
    // belongs to the day: the last second counts in full.
    EXPECT_EQ(shown(), kToday);
    EXPECT_TRUE(window->rtfDetail->isEnabled());

    struct Case {
        QComboBox* box;
        const char* entry;
        QStringList expected;
    };
    // Each case sets one filter and leaves the others open. "Admin Modify" stands for code 6,
    // which the records at 10 and 11 o'clock have, and "SRV" also finds the value stored with a
    // blank.
    for (const Case& c : {Case{window->cmbFilter, "Admin Modify", {kToday[2], kToday[3]}},
                          Case{window->cmbApp, "SRV", {kToday[3]}},
                          Case{window->cmbMachine, "10.0.0.1", {kToday[0], kToday[1], kToday[5]}},
                          Case{window->cmbUser, "SUPER", {kToday[2]}}}) {
        choose(c.box, c.entry);
        getDetails();
        EXPECT_EQ(shown(), c.expected) << c.entry;
        // Back to "<None>", so that the filters do not add up and choose() can walk down again.
        c.box->setCurrentIndex(0);
    }

    // Text typed into the user box without picking an entry does not filter.
    window->cmbUser->setFocus();
    QTest::keyClicks(window->cmbUser->lineEdit(), "OPS");
    getDetails();
    EXPECT_EQ(shown(), kToday);
    window->cmbUser->setCurrentIndex(0);

    // The text is trimmed first, so "  100%sure " becomes "100%sure", whose "%" covers the blank
    // in "100% sure_thing". In the same way "_" covers the blank in "Modified O'Neil".
    for (const auto& [typed, expected] :
         {std::pair<QString, QStringList>{"O'Neil", {kToday[2]}},
          std::pair<QString, QStringList>{"  100%sure ", {kToday[3]}}, // "%" stays a wildcard
          std::pair<QString, QStringList>{"Modified_O", {kToday[2]}},  // so does "_"
          std::pair<QString, QStringList>{"no such text", {}}}) {
        window->txtDesc->setText(typed);
        getDetails();
        EXPECT_EQ(shown(), expected) << typed.toStdString();
    }
    window->txtDesc->clear();

    // Start after end: empty, and no box.
    window->DTStart->setDateTime(QDateTime(QDate::currentDate(), QTime(12, 0, 1)));
    // One second before the start, which is the smallest reversed range these boxes can show.
    window->DTEnd->setDateTime(QDateTime(QDate::currentDate(), QTime(12, 0, 0)));
    getDetails();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(AuditTest, EachRecordIsLaidOutWithBoldLabels) {
    getDetails();
    const QString day = QDate::currentDate().toString("MM/dd/yy");
    // The stored details end in a line break of their own, hence one more empty line than in the
    // next record.
    EXPECT_EQ(audit::RecordText(window->rtfDetail->record(1)),
              "Date: " + day +
                  " 09:00:00 \nApplication: ADM\nMachine: 10.0.0.1\nUser: ADMIN\n"
                  "Details: \nT1, Modi-flyed Buying Power = 0\n\n\n");
    EXPECT_EQ(audit::RecordText(window->rtfDetail->record(3)),
              "Date: " + day +
                  " 11:00:00 \nApplication: SRV\nMachine: \nUser: OPS\n"
                  "Details: \n100% sure_thing trade\n\n");
    // Null columns are laid out as empty text, and their labels still appear.
    EXPECT_EQ(audit::RecordText(window->rtfDetail->record(4)),
              "Date: " + day + " 12:00:00 \nApplication: ADM\nMachine: \nUser: \nDetails: \n\n\n");

    const std::unique_ptr<QTextDocument> document = window->rtfDetail->wholeDocument();
    int bold = 0, labels = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // A fragment is a run of text in one format, so a bold label is split from the plain
            // value that follows it.
            const QTextFragment fragment = it.fragment();
            // The blank after the colon is part of the label. "Modified O'Neil: trade" has a colon
            // inside but does not end with it, so it is not counted.
            const bool isLabel = fragment.text().endsWith(": ");
            labels += isLabel;
            bold += isLabel && fragment.charFormat().fontWeight() == QFont::Bold;
            if (!isLabel) {
                EXPECT_NE(fragment.charFormat().fontWeight(), QFont::Bold)
                    << fragment.text().toStdString();
            }
        }
    // Six records with five labels each: Date, Application, Machine, User and Details.
    EXPECT_EQ(labels, 6 * 5);
    EXPECT_EQ(bold, labels);
}

TEST_F(AuditTest, F3WalksTheMatchesAndWrapsAround) {
    // Nothing to search yet, then nothing to look for.
    const QString title = "User Admin";
    // Get Details has not run yet, so there is no output to search.
    dialogs.expect("The search window is empty");
    f3();
    getDetails();
    // Now there are records, but the search box is still empty.
    dialogs.expect("Please type word in the search box");
    f3();
    for (const auto& box : dialogs.boxes()) {
        EXPECT_EQ(box.title, title);
        EXPECT_EQ(box.icon(), vbExclamation);
    }
    // Forgets the two boxes checked above.
    dialogs.clearRecords();

    // Whole words, letter case ignored: "trade" thrice, never "trader".
    window->txtFind->setFocus();
    // The blanks around the word are ignored in the search but stay in the box, as the check of
    // its selected text shows.
    QTest::keyClicks(window->txtFind, " trade ");
    // Two hits lie in "trade trader Trade" and one in "100% sure_thing trade"; counting "trader"
    // would make four.
    for (int i = 0; i < 3; ++i) {
        f3();
        EXPECT_EQ(window->rtfDetail->foundText().toLower(), "trade") << i;
    }
    dialogs.expect("The specified region has been searched");
    f3();
    EXPECT_EQ(window->txtFind->selectedText(), " trade ");
    // After the message the search begins again from the first match.
    f3(); // from the top again
    EXPECT_EQ(window->rtfDetail->foundText(), "trade");
    EXPECT_TRUE(window->rtfDetail->hasSelection());

    // Match Case: "Trade" also inside words, its letter case counting.
    QTest::mouseClick(window->optMatch, Qt::LeftButton);
    window->txtFind->setText("Trade");
    f3();
    EXPECT_EQ(window->rtfDetail->foundText(), "Trade");
    // With letter case counting, "Trade" occurs once, so the second F3 runs into the end.
    dialogs.expect("The specified region has been searched");
    f3();
    // Only a part of a word, which the whole-word search above would not find.
    window->txtFind->setText("rade");
    f3();
    EXPECT_EQ(window->rtfDetail->foundText(), "rade");

    // Enter runs Get Details again: the search starts from the top.
    QTest::keyClick(window->txtFind, Qt::Key_Return);
    EXPECT_TRUE(qbtest::WaitForLoads(*window));
    // The reload replaces the records and drops the old match.
    EXPECT_FALSE(window->rtfDetail->hasSelection());
    EXPECT_EQ(shown(), kToday);
    f3();
    EXPECT_EQ(window->rtfDetail->foundText(), "rade");
}

TEST_F(AuditTest, PrintsTheSelectionOrEverything) {
    const QString pdf = dir.filePath("audit.pdf");
    SetPrintToFile(qbtest::TestSession(), pdf);
    getDetails();

    // The second value chooses between the selection, true, and everything, false.
    dialogs.answerPrint({true, false});
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(dialogs.printDialogs().size(), 1u);
    EXPECT_FALSE(dialogs.printDialogs()[0].allowPageRanges);
    // Nothing is selected yet, so the dialog does not propose printing the selection.
    EXPECT_FALSE(dialogs.printDialogs()[0].selectionPreset);
    const QString all = pdfText(pdf);
    for (const QString& details : kToday)
        EXPECT_TRUE(all.contains(details)) << details.toStdString();
    // Each record has one "Application:" label, so counting the label counts the records.
    EXPECT_EQ(all.count("Application:"), 6);

    // The search leaves its match selected, and that selection is what gets printed.
    window->txtFind->setText("O'Neil");
    QTest::keyClick(window->txtFind, Qt::Key_F3);
    dialogs.answerPrint({true, true});
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(dialogs.printDialogs().size(), 2u);
    EXPECT_TRUE(dialogs.printDialogs()[1].selectionPreset);
    // Only the match itself is printed, without the labels or the rest of its record.
    EXPECT_EQ(pdfText(pdf).trimmed(), "O'Neil");

    // The selection preset, but "All" chosen: everything.
    dialogs.answerPrint({true, false});
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(pdfText(pdf).count("Application:"), 6);
}

TEST_F(AuditTest, CopyAndPrintOfTheWholeSelectionTakeEachRecordOnce) {
    const QString pdf = dir.filePath("selection.pdf");
    SetPrintToFile(qbtest::TestSession(), pdf);
    getDetails();
    // Emptied first, so that the text read below can only come from this copy.
    QApplication::clipboard()->clear();
    window->rtfDetail->setFocus();
    QTest::keyClick(window->rtfDetail, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window->rtfDetail, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    // Six labels for six records: a record taken twice would raise the count, and one left out
    // would lower it.
    EXPECT_EQ(copied.count("Application:"), 6);
    for (const QString& details : {kToday[0], kToday[1], kToday[5]})
        EXPECT_EQ(copied.count(details), 1) << details.toStdString();

    dialogs.answerPrint({true, true});
    QTest::mouseClick(window->cmdPrint, Qt::LeftButton);
    // Selecting everything with Ctrl+A counts as a selection for the print dialog too.
    ASSERT_TRUE(dialogs.printDialogs().back().selectionPreset);
    const QString printed = pdfText(pdf);
    EXPECT_EQ(printed.count("Application:"), 6);
    EXPECT_EQ(printed.count(kToday[0]), 1);
}

TEST_F(AuditTest, AFailedQueryShowsTheErrorBoxAndLeavesTheOutputEmpty) {
    getDetails();
    // Renamed after a successful load, so that there are old records which the failed query has to
    // clear away.
    db().exec("alter table tblAudit rename to tblAuditGone");
    dialogs.answer();
    getDetails();
    ASSERT_EQ(dialogs.boxes().size(), 1u);
    EXPECT_TRUE(dialogs.boxes()[0].text.startsWith("The following Error occurred:"));
    // The earlier records must not stay on show after an error, as they could pass for the new
    // result.
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_FALSE(window->rtfDetail->isEnabled());
}

} // namespace

// The records a second Get Details replaces, and those shown when the
// window closes, are freed off the interface thread.
TEST_F(AuditTest, ReplacedAndClosedRecordsAreFreedOffTheInterfaceThread) {
    getDetails();
    // QPointer turns null when the model is destroyed, so it can be asked after the reload without
    // touching freed memory.
    QPointer<QAbstractItemModel> first = window->rtfDetail->model();
    // Only differences of this counter are compared, because earlier loads may already have raised
    // it.
    const int asked = ReleasesAsked();
    getDetails();
    // The old model is gone by the time the second load has ended.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(shown(), kToday);
    const int replaced = ReleasesAsked();
    EXPECT_GT(replaced, asked);

    QPointer<QAbstractItemModel> second = window->rtfDetail->model();
    // Destroys the window while its records are shown, which must ask for a release just as a
    // reload does.
    window.reset();
    EXPECT_TRUE(second.isNull());
    EXPECT_GT(ReleasesAsked(), replaced);
}
