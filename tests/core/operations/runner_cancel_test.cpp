// Work on a server that has gone silent (its traffic held, the connection
// up): a cancel through the handle ends the wait and gives the window's
// controls back, and the interface never stops answering meanwhile.
#include "CoreDbFixture.h"
#include "qb/Access.h"
#include "qb/Async.h"
#include "qb/WindowWork.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/Operations.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qb;

namespace {

// How late the event loop ever came to a timer due every 20 ms: a loose
// bound on the longest stall of the GUI thread.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
        since_.start();
        timer_.start();
    }
    qint64 longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

class RunnerCancelTest : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        async::SetAbandonAfter(1000);
    }
    void TearDown() override {
        async::SetAbandonAfter(3000);
        CoreDbTest::TearDown();
    }

    // A read through a proxy of its own, on a connection of the operation's
    // own opened before the server goes silent: the read meets the silence.
    struct SilencedRead {
        std::unique_ptr<qbtest::HoldingProxy> proxy;
        std::shared_ptr<QSemaphore> opened = std::make_shared<QSemaphore>();
        std::shared_ptr<QSemaphore> go = std::make_shared<QSemaphore>();
    };
    std::function<Outcome<int>()> readThrough(SilencedRead& read) {
        read.proxy = std::make_unique<qbtest::HoldingProxy>(db().cluster());
        const QString route = read.proxy->route(db().connectionString());
        return [route, opened = read.opened, go = read.go] {
            ado::Connection own;
            own.open(route);
            async::Track(own);
            opened->release();
            go->acquire();
            return Outcome<int>::Done(own.execute("select 5").field(0).toInt());
        };
    }
    // Holds the proxy's traffic, then lets the read send its command.
    static void silenceAndGo(SilencedRead& read) {
        read.opened->acquire();
        read.proxy->hold();
        read.go->release();
        ASSERT_TRUE(read.proxy->waitHolding());
    }
};

} // namespace

TEST_F(RunnerCancelTest, ACancelEndsTheWaitOnASilentServerAndGivesTheControlsBack) {
    QWidget window;
    auto* ok = new QPushButton(&window);
    window.show();
    WindowWork work(&window);
    SilencedRead read;
    std::optional<Outcome<int>> got;
    const async::Handle handle =
        work.start({ok}, readThrough(read), [&](Outcome<int> o) { got = o; });
    silenceAndGo(read);
    EXPECT_FALSE(ok->isEnabled());
    Heartbeat heartbeat;
    handle.cancel();
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isCancelled());
    EXPECT_EQ(handle.ended(), async::Ended::Cancelled);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_LT(heartbeat.longestMs(), 1000) << "the GUI thread waited on the cancel";
    read.proxy->release();
}

// An operation still opening its connection on a server that answers nothing
// (here with no connect timeout at all) stops at the cancel as a read does.
TEST_F(RunnerCancelTest, ACancelStopsAnOpeningOnASilentServerAndGivesTheControlsBack) {
    QWidget window;
    auto* ok = new QPushButton(&window);
    window.show();
    WindowWork work(&window);
    qbtest::HoldingProxy proxy(db().cluster());
    Access access;
    access.productionDB = proxy.route(db().connectionString());
    proxy.hold();
    std::optional<Outcome<int>> got;
    const async::Handle handle = work.start(
        {ok},
        [access] {
            ado::Connection cn = access.open(Db::Current, 0);
            return Outcome<int>::Done(cn.execute("select 5").field(0).toInt());
        },
        [&](Outcome<int> o) { got = o; });
    ASSERT_TRUE(proxy.waitHolding());
    EXPECT_FALSE(ok->isEnabled());
    Heartbeat heartbeat;
    handle.cancel();
    ASSERT_TRUE(qbtest::WaitForOperations());
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->isCancelled());
    EXPECT_EQ(handle.ended(), async::Ended::Cancelled);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_LT(heartbeat.longestMs(), 1000) << "the GUI thread waited on the cancel";
    proxy.release();
}

// The older look-up stops at the server instead of running to its end, and
// a window that goes stops the reads it started.
TEST_F(RunnerCancelTest, AReplacedReadAndTheReadsOfAClosedWindowStopOnASilentServer) {
    auto window = std::make_unique<QWidget>();
    auto* work = new WindowWork(window.get());
    QList<int> shown;
    const auto show = [&](Outcome<int> o) { shown << (o.isDone() ? o.value() : -1); };
    SilencedRead first;
    const async::Handle older =
        work->startNamed(QStringLiteral("lookup"), {}, readThrough(first), show);
    silenceAndGo(first);
    SilencedRead second;
    const async::Handle newer =
        work->startNamed(QStringLiteral("lookup"), {}, readThrough(second), show);
    EXPECT_TRUE(older.cancelRequested());
    silenceAndGo(second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return older.ended() == async::Ended::Cancelled; }, 20000));
    EXPECT_TRUE(newer.running());
    Heartbeat heartbeat;
    window.reset();
    ASSERT_TRUE(qbtest::WaitForOperations());
    EXPECT_EQ(newer.ended(), async::Ended::Cancelled);
    EXPECT_TRUE(shown.isEmpty()) << "a replaced read and a gone window's read show nothing";
    EXPECT_LT(heartbeat.longestMs(), 1000);
    first.proxy->release();
    second.proxy->release();
}

// Sessions opened ahead on a host that answers nothing are work of the
// runner: a cancel (StopAll's, at the program's end) stops all of them at
// once instead of waiting out a connect timeout for each.
TEST_F(RunnerCancelTest, SessionsOpenedAheadOnASilentHostStopAtTheCancel) {
    qbtest::HoldingProxy proxy(db().cluster());
    proxy.hold();
    const async::Handle opening = async::OpenSessionsAhead(proxy.route(db().connectionString()), 3);
    ASSERT_TRUE(proxy.waitHolding());
    EXPECT_TRUE(opening.running());
    EXPECT_TRUE(async::Idle()); // nobody waits on it
    QElapsedTimer clock;
    clock.start();
    opening.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opening.running(); }, 10000));
    EXPECT_EQ(opening.ended(), async::Ended::Cancelled);
    EXPECT_LT(clock.elapsed(), 10000) << "the end of the program would wait on the host";
    EXPECT_EQ(proxy.connections(), 1); // the other two were never tried
    proxy.release();
}

// Exit's Stop ends a described wait of a window at once: it is no longer
// named, its work is told to stop, and nothing keeps asking after it.
TEST_F(RunnerCancelTest, StopEndsAWaitingTicketAtOnce) {
    QWidget window;
    auto* ok = new QPushButton(&window);
    WindowWork work(&window);
    int stops = 0;
    auto steps = work.wait({ok}, QStringLiteral("A save for ALICE"), [&stops] { ++stops; });
    EXPECT_EQ(async::Unfinished(), QStringList{"A save for ALICE"});
    async::CancelUnfinished();
    EXPECT_TRUE(async::Unfinished().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 5000));
    async::CancelUnfinished(); // ended: asked no more
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ok->isEnabled()); // its steps give the controls back as they end
    steps.reset();
    EXPECT_TRUE(ok->isEnabled());
    ASSERT_TRUE(qbtest::WaitForOperations());
}
