#include "qb/BackgroundQuery.h"
#include "qb/Heap.h"
#include "qb/ListCopy.h"
#include "qb/ListExport.h"
#include "qb/RowsModel.h"
#include "qb/ScriptedDialogs.h"
#include "qbtest/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <numeric>
#include <string>

using namespace qb;

namespace {

// A query whose last row waits for an advisory lock that the test holds: the
// rows before it stream while the query has not ended.
const QString kGatedRows = QStringLiteral(
    "select n as \"TraderId\", 'Trader ' || n as \"Name\", n * 1.5 as \"Amount\" "
    "from generate_series(1, ?) n "
    "where case when n < ? then true else (select false from pg_advisory_lock(4711 + n * 0)) end");

class Lists : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        gate = db().connect();
    }
    void closeGate() { gate.execute("select pg_advisory_lock(4711)"); }
    void openGate() { gate.execute("select pg_advisory_unlock(4711)"); }
    // Runs the event loop until the condition holds (or fails after 30 s).
    static void waitFor(const std::function<bool()>& condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_TRUE(condition());
    }
    // Of this test's database only: tests in other databases run at the same time.
    long waitingBackends() {
        return gate
            .execute(
                "select count(*) from pg_locks where locktype = 'advisory' and not granted "
                "and database = (select oid from pg_database where datname = current_database())")
            .field(0)
            .toInt();
    }

    test::ScriptedDialogs dialogs;
    ado::Connection gate;
};

// The resident size (kB): a list's rows live in memory of their own, outside
// the heap.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

TEST_F(Lists, RowsStreamIntoAViewAndTheFirstAreShownBeforeTheQueryEnds) {
    closeGate();
    RowsModel model({{"TraderId", "Trader ID", 8, Qt::AlignRight}, {"Name", "Name", 20}});
    RowsSortProxy sorted(&model);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&sorted);
    view.resize(400, 300);
    view.show();
    BackgroundQuery load;
    QSignalSpy progress(&load, &BackgroundQuery::progress);
    model.load(load, cn(), kGatedRows, {100001, 100001});
    EXPECT_EQ(MousePointer(), vbArrowHourglass);

    // Every batch but the one that needs the last row arrives and the list
    // shows while the query still waits.
    waitFor([&] { return load.rowsReceived() > 50000; });
    EXPECT_TRUE(load.isRunning());
    EXPECT_GT(progress.count(), 2); // in batches
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LT(model.rowCount(), load.rowsReceived()); // the rest waits for the view to ask
    EXPECT_EQ(view.indexAt(QPoint(5, 5)).data().toString(), "1");

    openGate();
    EXPECT_EQ(load.wait(), async::Ended::Done);
    EXPECT_EQ(MousePointer(), vbDefault);
    view.scrollToBottom(); // the view fetches as it scrolls
    for (int i = 0; i < 100 && model.canFetchMore(); ++i) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(model.key(99999), "100000");
    EXPECT_TRUE(dialogs.boxes().empty());

    // Sorting by display text, as a list view sorts: "99999" before "100000".
    sorted.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(sorted.index(0, 0).data().toString(), "99999");
    EXPECT_EQ(sorted.index(99999, 0).data().toString(), "1");
    view.header()->setSortIndicator(1, Qt::AscendingOrder);
    sorted.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(sorted.index(0, 1).data().toString(), "Trader 1");
    EXPECT_EQ(sorted.index(1, 1).data().toString(), "Trader 10");
}

TEST_F(Lists, CancelStopsTheTransferAndKeepsWhatWasShown) {
    closeGate();
    RowsModel model;
    BackgroundQuery load;
    QSignalSpy finished(&load, &BackgroundQuery::finished);
    model.load(load, cn(), kGatedRows, {5000, 3000});
    waitFor([&] { return load.rowsReceived() > 0 && waitingBackends() == 1; });
    const int shown = model.rowCount();
    load.cancel();
    EXPECT_EQ(load.wait(), async::Ended::Cancelled);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(model.rowCount(), shown);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Trader 1");
    EXPECT_EQ(waitingBackends(), 0); // the server stopped the query
    EXPECT_TRUE(dialogs.boxes().empty());
    EXPECT_EQ(MousePointer(), vbDefault);

    // Cancel while rows pour in: the transfer stops far short of the end.
    model.load(load, cn(), "select n, repeat('x', 40) from generate_series(1, 5000000) n", {});
    waitFor([&] { return load.rowsReceived() > 0; });
    load.cancel();
    EXPECT_EQ(load.wait(), async::Ended::Cancelled);
    EXPECT_LT(model.receivedCount(), 5000000);
}

// A long list's Ctrl+C builds its text off the GUI thread; the clipboard then
// holds what the list shows, as a short list's copy gives it: shown columns
// in their order, the shown sort, the chosen rows.
TEST_F(Lists, ALongListsCopyIsBuiltAsideAndIsWhatTheListShows) {
    RowsModel model;
    model.setFetchAll(true);
    RowsSortProxy sorted(&model);
    QTreeView view;
    view.setModel(&sorted);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.show();
    GiveListCopy(&view); // as the window factory gives a window's lists
    BackgroundQuery load;
    model.load(load, cn(),
               "select n, 'Trader ' || (n % 97) as name, n * 1.5 as amount, null as note, "
               "'  x' || n || '  ' as padded, n % 7, n % 11, n % 13, n % 17, n % 19 "
               "from generate_series(1, 25000) n",
               {});
    ASSERT_EQ(load.wait(), async::Ended::Done);
    sorted.sort(1, Qt::DescendingOrder);
    view.header()->moveSection(2, 0);
    view.setColumnHidden(6, true);
    view.setFocus();
    QClipboard* clipboard = QApplication::clipboard();
    auto copied = [&] {
        clipboard->setText("before");
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(clipboard->text(), "before"); // not built on this thread
        waitFor([&] { return clipboard->text() != "before"; });
        return clipboard->text();
    };
    const QString all = ListCopyText(view);
    EXPECT_TRUE(all.startsWith("amount\tn\tname\tnote\tpadded\t?column?\t?column?\t"));
    EXPECT_EQ(all.count("\r\n"), 25001);
    EXPECT_EQ(copied(), all);

    view.selectionModel()->select(sorted.index(3, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.selectionModel()->select(sorted.index(24000, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.setRowHidden(3, {}, true);
    const QString chosen = ListCopyText(view);
    EXPECT_EQ(chosen.count("\r\n"), 2);
    EXPECT_EQ(copied(), chosen);
}

// Cancel pressed after the worker took its connection but before the query
// reached the server: the server must still stop the query.
TEST_F(Lists, ACancelBeforeTheQueryArrivesStillStopsIt) {
    closeGate();
    std::promise<void> entered, canceled;
    BackgroundQuery load;
    load.start(
        cn(),
        [&entered, go = canceled.get_future().share()](
            ado::Connection& twin, const std::function<bool(const ado::Rows&)>& onBatch) {
            entered.set_value();
            go.wait();
            return twin.stream("select pg_advisory_lock(4711)", {}, onBatch);
        },
        [](const ado::Rows&) {});
    entered.get_future().wait();
    load.cancel();
    canceled.set_value();
    waitFor([&] { return !load.isRunning(); });
    EXPECT_EQ(load.ended(), async::Ended::Cancelled);
    EXPECT_EQ(waitingBackends(), 0);
    EXPECT_TRUE(dialogs.boxes().empty());
}

TEST_F(Lists, AFailedLoadKeepsItsRowsAndReportsOnce) {
    RowsModel model;
    model.setFetchAll(true);
    BackgroundQuery load;
    QSignalSpy finished(&load, &BackgroundQuery::finished);
    model.load(load, cn(), "select n, 1 / (n - 2000) as q from generate_series(1, 5000) n", {});
    EXPECT_EQ(load.wait(), async::Ended::Failed);
    EXPECT_TRUE(dialogs.boxes().empty()); // the caller shows the outcome
    ASSERT_TRUE(load.outcome().isFailed());
    EXPECT_TRUE(load.outcome().failure().description.contains("division by zero"))
        << load.outcome().failure().description.toStdString();
    EXPECT_FALSE(load.outcome().failure().errors.isEmpty());
    EXPECT_EQ(finished.count(), 1);
    EXPECT_GT(model.rowCount(), 0);
    EXPECT_LT(model.rowCount(), 2000);
}

TEST_F(Lists, ModelRowsHaveChecksColoursKeysAndCopyAsText) {
    db().exec("create table qb_t_rows (id varchar(8), name varchar(20), qty integer)");
    cn().execute("insert into qb_t_rows values ('B2', 'beta', 5), ('A1', 'Alpha', null), "
                 "('C3', 'gamma', 12)");
    RowsModel model({{"name", "Name", 6}, {"qty", "Qty", 4, Qt::AlignRight}});
    model.setKeyColumn("ID");
    model.setCheckable(true);
    model.setRows(cn().execute("select * from qb_t_rows order by id").rows());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.key(0), "A1");
    EXPECT_EQ(model.rowOfKey("C3"), 2);
    EXPECT_EQ(model.index(0, 1).data().toString(), ""); // NULL
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.isChecked(1));
    EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    RowsSortProxy sorted(&model);
    sorted.sort(0);
    EXPECT_EQ(sorted.index(0, 0).data().toString(), "Alpha");
    EXPECT_EQ(sorted.index(1, 0).data().toString(), "beta");
    EXPECT_EQ(ListViewToText(&sorted), "Name    Qty   \r\n"
                                       "--------------\r\n"
                                       "Alpha         \r\n"
                                       "beta    5     \r\n"
                                       "gamma   12    \r\n");
}

TEST_F(Lists, ClosingAListReleasesItsRows) {
    long loaded = 0;
    {
        auto model = std::make_unique<RowsModel>();
        BackgroundQuery load;
        model->load(load, cn(), "select n, repeat('x', 100) from generate_series(1, 100000) n");
        ASSERT_EQ(load.wait(), async::Ended::Done);
        loaded = residentKb();
    }
    WaitForReleases();
    EXPECT_LT(residentKb(), loaded - 10'000) << "the rows' memory went back to the system";
}

TEST_F(Lists, AKeptConnectionServesTheNextLoadUntilOneFails) {
    BackgroundQuery load;
    load.setKeepConnection(true);
    std::vector<int> servers;
    auto server = [&] {
        load.start(cn(), "select pg_backend_pid()", {}, [&](const ado::Rows& batch) {
            if (batch.rowCount() > 0)
                servers.push_back(batch.value(0, 0).toInt());
        });
        return load.wait();
    };
    ASSERT_EQ(server(), async::Ended::Done);
    ASSERT_EQ(server(), async::Ended::Done);
    load.start(cn(), "select 1 / 0", {}, [](const ado::Rows&) {});
    EXPECT_EQ(load.wait(), async::Ended::Failed);
    EXPECT_TRUE(load.outcome().isFailed()); // shown by its caller, not by the query
    ASSERT_EQ(server(), async::Ended::Done);
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0], servers[1]);
    EXPECT_NE(servers[1], servers[2]);
    EXPECT_NE(servers[0], cn().backendProcessId());
}

// Sorting ignores letter case, also for texts beyond ASCII, and follows rows
// whose text changes or that leave the list.
TEST(RowsSort, ByTextIgnoringCaseAfterChangesAndRemovals) {
    QStringListModel texts({"b", "Zulu", "\u00e9t\u00e9", "A", "\u00c9TA", "alpha", "B2", ""});
    RowsSortProxy sorted(&texts, [&texts](int row, int) { return texts.stringList().at(row); });
    const auto shown = [&sorted] {
        QStringList all;
        for (int row = 0; row < sorted.rowCount(); ++row)
            all.append(sorted.index(row, 0).data().toString());
        return all;
    };
    const auto expected = [&texts] {
        QStringList all = texts.stringList();
        std::stable_sort(all.begin(), all.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return all;
    };
    sorted.sort(0);
    EXPECT_EQ(shown(), expected());
    EXPECT_EQ(shown().mid(0, 4), (QStringList{"", "A", "alpha", "b"}));

    texts.setData(texts.index(1, 0), "aardvark"); // Zulu changes its text
    EXPECT_EQ(shown(), expected());
    texts.removeRows(0, 2);
    texts.insertRows(1, 1);
    texts.setData(texts.index(1, 0), "Beta");
    EXPECT_EQ(shown(), expected());
    sorted.sort(0, Qt::DescendingOrder);
    QStringList descending = expected();
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(shown(), descending);
}

namespace {

// A list of texts that gains, loses and changes rows in blocks, as a
// streaming model does.
class Texts : public QAbstractListModel {
public:
    QStringList all;
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(all.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(all.at(index.row())) : QVariant();
    }
    void insert(int at, const QStringList& texts) {
        beginInsertRows({}, at, at + int(texts.size()) - 1);
        for (int i = 0; i < texts.size(); ++i)
            all.insert(at + i, texts[i]);
        endInsertRows();
    }
    void remove(int first, int count) {
        beginRemoveRows({}, first, first + count - 1);
        all.remove(first, count);
        endRemoveRows();
    }
    void change(int row, const QString& text) {
        all[row] = text;
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
    }
};

} // namespace

static void sortScenario(const QStringList& stems) {
    Texts texts;
    RowsSortProxy sorted(&texts, [&texts](int row, int) { return texts.all.at(row); });
    QAbstractItemModelTester checker(&sorted,
                                     QAbstractItemModelTester::FailureReportingMode::Fatal);
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    const auto made = [&](int count) {
        QStringList out;
        for (int i = 0; i < count; ++i) {
            QString text = stems[int(next(uint32_t(stems.size())))];
            if (next(3) != 0)
                text += QString::number(next(40));
            if (next(50) == 0)
                text += QChar(0);
            out.append(text);
        }
        return out;
    };
    const auto expected = [&texts, &sorted] {
        std::vector<int> rows(size_t(texts.all.size()));
        std::iota(rows.begin(), rows.end(), 0);
        const bool down = sorted.sortOrder() == Qt::DescendingOrder;
        if (sorted.sortColumn() < 0) {
            if (down)
                std::reverse(rows.begin(), rows.end());
            return rows;
        }
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            const int order = texts.all[a].compare(texts.all[b], Qt::CaseInsensitive);
            return down ? order > 0 : order < 0;
        });
        return rows;
    };
    const auto shown = [&sorted] {
        std::vector<int> rows;
        for (int row = 0; row < sorted.rowCount(); ++row)
            rows.push_back(sorted.mapToSource(sorted.index(row, 0)).row());
        return rows;
    };

    texts.insert(0, made(400));
    sorted.sort(0);
    EXPECT_EQ(shown(), expected());
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"a batch arrives", [&] { texts.insert(int(texts.all.size()), made(300)); }},
        {"rows arrive in the middle", [&] { texts.insert(100, made(50)); }},
        {"rows leave", [&] { texts.remove(20, 60); }},
        {"texts change",
         [&] {
             for (int i = 0; i < 5; ++i)
                 texts.change(int(next(uint32_t(texts.all.size()))), made(1)[0]);
         }},
        {"sorted the other way", [&] { sorted.sort(0, Qt::DescendingOrder); }},
        {"a batch arrives, sorted the other way",
         [&] { texts.insert(int(texts.all.size()), made(300)); }},
        {"the model's order, reversed", [&] { sorted.sort(-1, Qt::DescendingOrder); }},
        {"a batch arrives in the model's order",
         [&] { texts.insert(int(texts.all.size()), made(10)); }},
        {"sorted again", [&] { sorted.sort(0); }},
    };
    for (const Step& step : steps) {
        // A picked row (a selection, say) stays on its row while that is there.
        const QPersistentModelIndex picked = sorted.index(int(next(300)), 0);
        const QPersistentModelIndex pickedRow = sorted.mapToSource(picked);
        step.run();
        EXPECT_EQ(shown(), expected()) << step.what;
        EXPECT_EQ(picked.isValid(), pickedRow.isValid()) << step.what;
        if (pickedRow.isValid()) {
            EXPECT_EQ(sorted.mapToSource(picked), QModelIndex(pickedRow)) << step.what;
        }
    }
}

// Whatever happens to the rows, the list shows them as a stable sort by text
// ignoring case would: equal texts in the model's order in both directions.
// The texts share long beginnings, repeat, differ in case, go beyond ASCII,
// and a row that was picked stays picked.
TEST(RowsSort, StaysAStableSortAsRowsArriveLeaveAndChange) {
    const QStringList mixed = {"2026-12-15 03:00:0", "2026-12-15 03:00:1", "SYM", "sym", "Sym1",
                               "\u00e9t\u00e9",      "\u00c9T\u00c9",      "",    "b",   "B"};
    const QStringList times = {"2026-12-15 03:00:0", "2026-12-15 03:00:1", "2026-12-15 03:01:0"};
    // Long texts: their keys take more than one block of key bytes.
    const QStringList longTexts = {QString(1500, QLatin1Char('q')) + "0",
                                   QString(1500, QLatin1Char('Q')) + "1"};
    for (const QStringList& stems : {mixed, times, longTexts}) {
        SCOPED_TRACE(stems.join(QLatin1Char('|')).left(80).toStdString());
        sortScenario(stems);
    }
}
