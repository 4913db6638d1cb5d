// Windows that open where and as big as they were left, and lists that keep
// the widths, order and sort their administrator gave them, in this run and
// in the next (a new process reads the settings from their files).
#include "qb/WindowMemory.h"
#include "qb/cRegistry.h"
#include "qbtest/NextRun.h"
#include "qbtest/ProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace qb;

namespace {

// The order fixes the column numbers used throughout: 0 is DateTime, 1 Symbol, 2 Qty.
const QStringList kTitles{QStringLiteral("DateTime"), QStringLiteral("Symbol"),
                          QStringLiteral("Qty")};

// A console window with a sortable list, as the tool windows have them.
class frmSample : public QWidget {
public:
    explicit frmSample(bool fixedSize = false) : QWidget(nullptr, Qt::Window) {
        // The object names are the names the settings are kept under: "frmSample" for the window
        // and "frmSample.lvRows" for its list.
        setObjectName(QStringLiteral("frmSample"));
        // Closing deletes the window, so each reopening in a test builds a new one that can know
        // its place only from the settings.
        setAttribute(Qt::WA_DeleteOnClose);
        lvRows = new QTreeWidget(this);
        lvRows->setObjectName(QStringLiteral("lvRows"));
        lvRows->setHeaderLabels(kTitles);
        lvRows->setRootIsDecorated(false);
        // By time the symbols read MSFT, AAPL, IBM, which is neither their rising nor their
        // falling order, so a sort by symbol is always visible.
        for (const QStringList& row :
             {QStringList{"09:31", "MSFT", "100"}, QStringList{"09:32", "AAPL", "300"},
              QStringList{"09:33", "IBM", "200"}})
            lvRows->addTopLevelItem(new QTreeWidgetItem(row));
        lvRows->setSortingEnabled(true);
        // This is the list's own layout, which a list that nobody rearranged must come back to.
        lvRows->sortByColumn(0, Qt::AscendingOrder);
        (new QVBoxLayout(this))->addWidget(lvRows);
        if (fixedSize)
            setFixedSize(400, 300);
        else
            resize(500, 400);
    }
    QTreeWidget* lvRows;

    // Sorting a tree widget reorders its items, so reading them by index gives the symbols in the
    // order shown.
    QStringList symbols() const {
        QStringList shown;
        for (int row = 0; row < lvRows->topLevelItemCount(); ++row)
            shown.append(lvRows->topLevelItem(row)->text(1));
        return shown;
    }
};

// Gives each test a settings folder of its own, named by an environment variable, so no test finds
// places another one left. Tests open a window, change it, close it and open a new one to see what
// was kept.
class WindowMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        qputenv("QUELLBORNE_REGISTRY", folder_.path().toUtf8());
    }
    void TearDown() override {
        // Flushes while the variable still names the folder and the folder still exists; folder_
        // is removed only when the fixture is destroyed, after this.
        FlushUserSettings(10000);
        qunsetenv("QUELLBORNE_REGISTRY");
    }

    // As the window factory's finish gives it.
    void remember(QWidget& window) {
        // Passes a function instead of the name, so it gives whatever `administrator` holds when
        // it is called. A test changes the member before opening the next window.
        RememberWindow(window, [this] { return administrator; });
    }

    // Remembering comes before show(), so that the kept place is there when the window appears.
    // The window belongs to itself and goes when closed, so end it with closeAndWait() and drop
    // the pointer.
    frmSample* open(bool fixedSize = false) {
        auto* window = new frmSample(fixedSize);
        remember(*window);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    static void closeAndWait(QWidget* window) {
        QPointer<QWidget> guard(window);
        window->close();
        // Delete on close only posts a deferred delete, and no event loop runs here to carry it
        // out, so it is delivered by hand. The guard then proves the window is gone.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }

    // Drags the right edge of a column's title by `by` pixels, as the mouse does.
    static void widen(QTreeWidget& list, int column, int by) {
        QHeaderView* header = list.header();
        QWidget* titles = header->viewport();
        // The last pixel that belongs to the column: one that starts at 100 and is 80 wide is
        // gripped at 179. Pressing there starts a resize instead of a click on the title.
        const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
        const int middle = header->height() / 2;
        QTest::mousePress(titles, Qt::LeftButton, {}, QPoint(edge, middle));
        QTest::mouseMove(titles, QPoint(edge + by / 2, middle));
        QTest::mouseMove(titles, QPoint(edge + by, middle));
        QTest::mouseRelease(titles, Qt::LeftButton, {}, QPoint(edge + by, middle));
    }

    static void clickTitle(QTreeWidget& list, int column) {
        QHeaderView* header = list.header();
        // The middle keeps clear of both edges, where a press would start a resize. The position
        // is looked up by column number, so it is right for moved columns too.
        const QPoint middle(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    QString administrator = QStringLiteral("ADMIN");

private:
    QTemporaryDir folder_;
};

TEST_F(WindowMemoryTest, AWindowReopensWhereAndAsBigAsItWasLeftInThisRunAndTheNext) {
    frmSample* first = open();
    first->move(210, 160);
    first->resize(720, 480);
    closeAndWait(first);

    frmSample* again = open();
    EXPECT_EQ(again->pos(), QPoint(210, 160));
    EXPECT_EQ(again->size(), QSize(720, 480));
    // Only moved this time: the next opening must show the new place together with the size kept
    // from before.
    again->move(40, 30);
    closeAndWait(again);

    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    frmSample* next = open();
    EXPECT_EQ(next->pos(), QPoint(40, 30));
    EXPECT_EQ(next->size(), QSize(720, 480));
    closeAndWait(next);

    // Maximized, it opens maximized, its normal place kept.
    frmSample* big = open();
    // The window is closed while maximized, so its normal rectangle has to be kept beside the
    // state; keeping only the current geometry would lose 40,30 and 720 by 480.
    big->setWindowState(Qt::WindowMaximized);
    closeAndWait(big);
    frmSample* maximized = open();
    EXPECT_TRUE(maximized->isMaximized());
    EXPECT_EQ(maximized->normalGeometry(), QRect(40, 30, 720, 480));
    closeAndWait(maximized);

    // Another administrator at the same workstation has his own places.
    administrator = QStringLiteral("SUPER");
    frmSample* his = open();
    // 500 by 400 is the size the constructor gives, so nothing of the first administrator's has
    // reached this one.
    EXPECT_EQ(his->size(), QSize(500, 400));
    closeAndWait(his);
}

// The console itself started anew: a process of its own, with nothing of this one.
TEST_F(WindowMemoryTest, AWindowLeftByOneProcessOpensThereInTheNext) {
    // The child inherits the environment, and with it the settings folder set in SetUp(). Waiting
    // for its end keeps the runs in order, so each one finds what the one before it left. With a
    // place given the child prints nothing, and the result is empty.
    const auto run = [](const QStringList& arguments) {
        QProcess child;
        child.start(qbtest::NextToProgram(QB_WINDOWMEMORY_CHILD), arguments);
        EXPECT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromLatin1(child.readAllStandardOutput()).trimmed();
    };
    run({"ADMIN", "210,160,720,480"});
    EXPECT_EQ(run({"ADMIN"}), "210,160,720,480");
    EXPECT_NE(run({"SUPER"}), "210,160,720,480"); // his own places
    run({"ADMIN", "1900,1500,720,480"});          // left on a bigger screen
    // The kept size fits and stays, while the corner moves back until the window ends at the
    // screen's edges: 1280 - 720 = 560 and 1024 - 480 = 544. The numbers hold for a screen of 1280
    // by 1024.
    EXPECT_EQ(run({"ADMIN"}), "560,544,720,480");
}

TEST_F(WindowMemoryTest, APlaceOffAScreenThatShrankIsPutBackOnIt) {
    const QString section = AdministratorSection(administrator, QStringLiteral("Windows"));
    // Written straight into the settings before the window opens, as x, y, width and height, in
    // place of a run on a bigger screen.
    ASSERT_TRUE(WriteUserSettings(section, {{"frmSample", "1700,1300,640,480"}}));
    frmSample* window = open();
    const QRect screen = window->screen()->availableGeometry();
    // The frame is checked, not just the inside, so the title bar must be within reach as well.
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << window->x() << "," << window->y();
    EXPECT_EQ(window->size(), QSize(640, 480));
    closeAndWait(window);

    // Bigger than the screen: as big as the screen.
    ASSERT_TRUE(WriteUserSettings(section, {{"frmSample", "-300,-200,3000,2000"}}));
    window = open();
    EXPECT_EQ(window->geometry(), screen);
    closeAndWait(window);
}

TEST_F(WindowMemoryTest, AWindowOfFixedSizeTakesOnlyItsPlace) {
    const QString section = AdministratorSection(administrator, QStringLiteral("Windows"));
    ASSERT_TRUE(WriteUserSettings(section, {{"frmSample", "100,120,900,700"}}));
    frmSample* window = open(true);
    EXPECT_EQ(window->pos(), QPoint(100, 120));
    // The 900 by 700 in the settings is passed over, since the window's fixed size wins.
    EXPECT_EQ(window->size(), QSize(400, 300));
    closeAndWait(window);
}

TEST_F(WindowMemoryTest, AListKeepsTheWidthsOrderAndSortItWasGiven) {
    frmSample* first = open();
    // The starting width depends on style and font, so it is measured and the 60 dragged pixels
    // are added to it.
    const int symbolWidth = first->lvRows->header()->sectionSize(1);
    widen(*first->lvRows, 1, 60);
    ASSERT_EQ(first->lvRows->header()->sectionSize(1), symbolWidth + 60);
    clickTitle(*first->lvRows, 1);
    ASSERT_EQ(first->symbols(), (QStringList{"AAPL", "IBM", "MSFT"}));
    // The columns now show as Symbol, Qty, DateTime. Column numbers do not change with the move,
    // so Symbol is still 1 below.
    first->lvRows->header()->moveSection(0, 2); // DateTime shown last
    closeAndWait(first);

    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    frmSample* next = open();
    QHeaderView* header = next->lvRows->header();
    EXPECT_EQ(header->sectionSize(1), symbolWidth + 60);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(next->symbols(), (QStringList{"AAPL", "IBM", "MSFT"}));
    // Takes the place shown and gives the column there: the last place holds column 0, DateTime.
    EXPECT_EQ(header->logicalIndex(2), 0);

    // A second click sorts down, and that is kept too.
    clickTitle(*next->lvRows, 1);
    EXPECT_EQ(next->symbols(), (QStringList{"MSFT", "IBM", "AAPL"}));
    closeAndWait(next);
    frmSample* third = open();
    EXPECT_EQ(third->symbols(), (QStringList{"MSFT", "IBM", "AAPL"}));
    closeAndWait(third);
}

TEST_F(WindowMemoryTest, AListTheAdministratorLeftAloneKeepsItsOwnLayout) {
    frmSample* first = open();
    // Width and sort are changed by code here, not with the mouse as widen() and clickTitle() do
    // it. Such changes are not the administrator's and must not be kept.
    first->lvRows->header()->resizeSection(1, 333); // the window's own fitting
    first->lvRows->sortByColumn(2, Qt::DescendingOrder);
    closeAndWait(first);

    frmSample* again = open();
    EXPECT_NE(again->lvRows->header()->sectionSize(1), 333);
    EXPECT_EQ(again->lvRows->header()->sortIndicatorSection(), 0);
    closeAndWait(again);
}

TEST_F(WindowMemoryTest, ColumnsThatComeWithTheRowsTakeTheirWidthsWhenTheyCome) {
    const QString section = AdministratorSection(administrator, QStringLiteral("Windows"));
    QTreeWidget sample;
    sample.setHeaderLabels(kTitles);
    sample.header()->resizeSection(0, 90);
    sample.header()->resizeSection(1, 140);
    // The same widths in the form of Qt's own header state, so that the loop tries both the plain
    // text and this one.
    const QString qtForm = QString::fromLatin1(sample.header()->saveState().toBase64());
    for (const QString& kept : {QStringLiteral("widths=90,140,0;order=0,1,2"), qtForm}) {
        SCOPED_TRACE(kept.toStdString());
        ASSERT_TRUE(WriteUserSettings(section, {{"frmSample.lvRows", kept}}));
        auto* window = new frmSample;
        remember(*window);
        window->lvRows->clear();
        // Takes the columns away before the window is shown, so the kept widths have nothing to
        // apply to yet. They must wait until the labels below bring the columns.
        window->lvRows->setColumnCount(0);
        window->show();
        window->lvRows->setHeaderLabels(kTitles); // the load's columns
        EXPECT_EQ(window->lvRows->header()->sectionSize(0), 90);
        EXPECT_EQ(window->lvRows->header()->sectionSize(1), 140);
        closeAndWait(window);
    }
}

// What an older console kept in texts of its own puts the window and its list
// back once; the window's close writes both anew in Qt's own forms, which put
// them back the same.
TEST_F(WindowMemoryTest, AValueLeftByAnOlderConsoleIsReadOnceThenKeptInQtsForm) {
    const QString section = AdministratorSection(administrator, QStringLiteral("Windows"));
    // In the list's text the widths go by column number, `order` puts Symbol first, and `sort=1,d`
    // means column 1 downwards, which gives MSFT, IBM, AAPL.
    ASSERT_TRUE(
        WriteUserSettings(section, {{"frmSample", "120,90,640,420"},
                                    {"frmSample.lvRows", "widths=90,140,0;order=1,0,2;sort=1,d"}}));
    // Run on the window opened from the old texts and again on the one opened from what its close
    // wrote, so both forms must give the same result.
    const auto keptAsLeft = [](frmSample& window) {
        EXPECT_EQ(QRect(window.pos(), window.size()), QRect(120, 90, 640, 420));
        QHeaderView* header = window.lvRows->header();
        EXPECT_EQ(header->sectionSize(0), 90);
        EXPECT_EQ(header->sectionSize(1), 140);
        EXPECT_EQ(header->logicalIndex(0), 1);
        EXPECT_EQ(header->sortIndicatorSection(), 1);
        EXPECT_EQ(window.symbols(), (QStringList{"MSFT", "IBM", "AAPL"}));
    };
    frmSample* first = open();
    keptAsLeft(*first);
    closeAndWait(first);

    // Decoding stops at the first character that is not base64. The old texts contain commas, so a
    // value that was not rewritten fails here instead of yielding stray bytes.
    const auto keptForm = [&section](const char* name) {
        return QByteArray::fromBase64Encoding(ReadUserSetting(section, name, {}).toLatin1(),
                                              QByteArray::AbortOnBase64DecodingErrors);
    };
    const auto place = keptForm("frmSample");
    const auto list = keptForm("frmSample.lvRows");
    ASSERT_TRUE(place && list);
    // A missing setting decodes to no bytes at all, which Qt refuses to restore, so these checks
    // catch that case too.
    EXPECT_TRUE(QWidget().restoreGeometry(*place));
    EXPECT_TRUE(QHeaderView(Qt::Horizontal).restoreState(*list));

    const qbtest::NextRun nextRun;
    ASSERT_TRUE(nextRun.ok());
    frmSample* again = open();
    keptAsLeft(*again);
    closeAndWait(again);
    EXPECT_TRUE(FlushUserSettings(10000)); // before the next run's folder goes
}

TEST_F(WindowMemoryTest, ADialogReopensWhereItWasLeftRatherThanOverItsOwner) {
    // On the stack although frmSample deletes itself on close, so the owner must not be closed in
    // this test.
    frmSample owner;
    remember(owner);
    owner.show();
    // The dialog itself is never handed to remember(); only its owner is, and that has to be
    // enough for its place to be kept.
    const auto openDialog = [&owner] {
        auto* dialog = new QDialog(&owner);
        dialog->setObjectName(QStringLiteral("dlgSample"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(300, 200);
        dialog->show();
        return dialog;
    };
    QDialog* first = openDialog();
    first->move(900, 700);
    closeAndWait(first);
    QDialog* again = openDialog();
    EXPECT_EQ(again->pos(), QPoint(900, 700));
    closeAndWait(again);
}

TEST(WindowPlace, LiesWholeOnTheScreen) {
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        QRect saved;
        bool fixed;
        QRect expected;
    };
    // A window past an edge is moved back by its own size: 1280 - 600 = 680 and 1024 - 400 = 624.
    // A fixed one too big for the screen starts at the top left corner and runs over the other
    // edges.
    const Case cases[] = {
        {{100, 100, 600, 400}, false, {100, 100, 600, 400}},   // on the screen: as it was
        {{1000, 900, 600, 400}, false, {680, 624, 600, 400}},  // past the right and bottom
        {{-50, -20, 600, 400}, false, {0, 0, 600, 400}},       // past the left and top
        {{2500, 1800, 600, 400}, false, {680, 624, 600, 400}}, // off a bigger screen
        {{10, 10, 1600, 1200}, false, {0, 0, 1280, 1024}},     // bigger than the screen
        {{10, 10, 1600, 1200}, true, {0, 0, 1600, 1200}},      // fixed: its size stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreen(c.saved, screen, c.fixed), c.expected) << c.saved.x();
}

} // namespace
