#include "Failure.h"
#include "ado/Ado.h"
#include "qbtest/HoldingProxy.h"
#include "qbtest/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace ado;

namespace {

// A connection through a proxy that can silence the server with the link up.
class SilentServer : public qbtest::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        proxy_ = std::make_unique<qbtest::HoldingProxy>(db().cluster());
        link_.open(routed());
        link_.setCommandTimeout(1);
    }
    void TearDown() override {
        proxy_->release();
        link_.close();
        proxy_.reset();
        DatabaseTest::TearDown();
    }
    QString routed() { return proxy_->route(db().connectionString()); }
    qbtest::HoldingProxy& proxy() { return *proxy_; }
    Connection& link() { return link_; }

    // Silences the server and runs `f` there; its failure and how long it took.
    std::pair<qb::RuntimeError, qint64> failureWhileHeld(const std::function<void()>& f) {
        proxy_->hold();
        QElapsedTimer clock;
        clock.start();
        const qb::RuntimeError e = failure(f);
        return {e, clock.elapsed()};
    }

private:
    std::unique_ptr<qbtest::HoldingProxy> proxy_;
    Connection link_;
};

bool everyRow(const Rows&) {
    return true;
}

// Larger than the socket buffers of both ends and the proxy's together.
QString largerThanTheSocketBuffers() {
    return QString(16 * 1024 * 1024, QLatin1Char('x'));
}

// The length of `value` as the server counts it, blocking or asynchronously.
int lengthOnServer(Connection& cn, const QString& value, bool async) {
    Command cmd(cn);
    cmd.setCommandText("select length(?)");
    cmd.setCommandTimeout(cn.commandTimeout());
    cmd.addParameter("@v", adLongVarChar, adParamInput, long(value.size()), value);
    if (!async)
        return cmd.execute().field(0).toInt();
    Recordset rs = cmd.executeAsync();
    while (cmd.state() & adStateExecuting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (auto e = cmd.asyncError())
        throw *e;
    return rs.field(0).toInt();
}

} // namespace

// The server's statement timeout cannot end a command it never receives: the
// client's clock does, with the server's message, and the same Connection then
// goes on on a new session.
TEST_F(SilentServer, EachWaitEndsAtTheTimeoutAndTheNextCommandRunsOnANewSession) {
    struct Case {
        const char* name;
        std::function<void(Connection&)> before; // with the server answering
        std::function<void(Connection&)> held;
    };
    const std::vector<Case> cases = {
        {"text", {}, [](Connection& cn) { cn.execute("select 1"); }},
        {"stream through a cursor",
         {},
         [](Connection& cn) { cn.stream("select 1", {}, everyRow); }},
        {"whole list", {}, [](Connection& cn) { cn.streamWhole("select 1", {}, everyRow); }},
        {"batch",
         {},
         [](Connection& cn) {
             Batch batch(cn);
             Queued first = batch.execute("select 1");
             Queued second = batch.execute("select 2");
             batch.run();
             EXPECT_TRUE(second.failure());
             first.recordset();
         }},
        {"commit",
         [](Connection& cn) {
             cn.beginTrans();
             cn.execute("select 1");
         },
         [](Connection& cn) { cn.commitTrans(); }},
        {"texts sent together",
         {},
         [](Connection& cn) {
             std::exception_ptr failed;
             cn.executeEach({"select 1"},
                            [&](int, const Rows&, std::exception_ptr f) { failed = f; });
             if (failed)
                 std::rethrow_exception(failed);
         }},
        {"asynchronous command",
         {},
         [](Connection& cn) {
             Command cmd(cn);
             cmd.setCommandText("select 1");
             cmd.setCommandTimeout(1);
             cmd.executeAsync();
             while (cmd.state() & adStateExecuting)
                 QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
             if (auto e = cmd.asyncError())
                 throw *e;
         }},
        {"asynchronous command polled without an event loop",
         {},
         [](Connection& cn) {
             Command cmd(cn);
             cmd.setCommandText("select 1");
             cmd.setCommandTimeout(1);
             cmd.executeAsync();
             while (cmd.state() & adStateExecuting)
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
             if (auto e = cmd.asyncError())
                 throw *e;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before(link());
        const auto [e, ms] = failureWhileHeld([&] { c.held(link()); });
        EXPECT_EQ(e.number(), err::Timeout);
        EXPECT_EQ(e.description(), "Query timeout expired");
        EXPECT_GE(ms, 1000); // not before the command's own timeout
        EXPECT_LT(ms, 20000);
        EXPECT_FALSE(link().inTransaction());

        proxy().release();
        EXPECT_EQ(link().execute("select 2").field(0).toInt(), 2);
    }
}

// A command started inside the caller's transaction loses it with the session:
// the next statement says so rather than running outside it.
TEST_F(SilentServer, ATimeoutInsideATransactionReportsTheTransactionLost) {
    link().beginTrans();
    link().execute("select 1");
    const auto [e, ms] = failureWhileHeld([&] { link().execute("select 2"); });
    EXPECT_EQ(e.description(), "Query timeout expired");
    proxy().release();
    EXPECT_EQ(failure([&] { link().execute("select 3"); }).number(), err::Fail);
    link().rollbackTrans();
    EXPECT_EQ(link().execute("select 4").field(0).toInt(), 4);
}

// A stream whose server stops feeding it midway ends the same way, after the
// rows that came.
TEST_F(SilentServer, AStreamTheServerStopsFeedingEndsAtTheTimeout) {
    long rows = 0;
    const auto [e, ms] = failureWhileHeld([&] {
        proxy().release(); // the first rows come, then the server goes silent
        link().stream(
            "select n from generate_series(1, 100000) n", {},
            [&](const Rows& batch) {
                rows += batch.rowCount();
                proxy().hold();
                return true;
            },
            1, 1);
    });
    EXPECT_EQ(e.description(), "Query timeout expired");
    EXPECT_GE(rows, 1);
    EXPECT_LT(rows, 100000);
    EXPECT_LT(ms, 20000);
    proxy().release();
    EXPECT_EQ(link().execute("select 2").field(0).toInt(), 2);
}

// Rows that keep coming are no silence: a stream longer than its timeout and
// the grace together, each batch well within the timeout, runs to its end.
TEST_F(SilentServer, AStreamStillReceivingRowsIsNotCut) {
    int rows = 0;
    EXPECT_TRUE(link().stream(
        "select n, pg_sleep(0.25) from generate_series(1, 16) n", {},
        [&](const Rows& batch) {
            rows += int(batch.rowCount());
            return true;
        },
        1, 1));
    EXPECT_EQ(rows, 16);
}

// A cancel request to a server that does not answer holds no caller; the
// worker it cannot reach is woken by giving its socket up.
TEST_F(SilentServer, ACancelNeverBlocksAndAbandonWakesTheBlockedWorker) {
    link().setCommandTimeout(0); // nothing but abandon() ends the wait
    link().execute("select 1");
    const CancelToken token = link().cancelToken();
    proxy().hold();
    auto worker = std::async(std::launch::async,
                             [&] { return failure([&] { link().execute("select 2"); }); });
    ASSERT_TRUE(proxy().waitHolding());

    QElapsedTimer clock;
    clock.start();
    token.send();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

    token.abandon();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    const qb::RuntimeError e = worker.get();
    EXPECT_EQ(e.number(), err::Fail);
    EXPECT_EQ(e.description(), "The connection to the server was given up while the command ran");

    proxy().release();
    EXPECT_EQ(link().execute("select 3").field(0).toInt(), 3);
}

// A cancel request goes out on a thread of its own: one sent after its
// command ended must not stop the session's next command, on the same
// connection or on one that takes the session from the pool.
TEST_F(SilentServer, ALateCancelNeverStopsTheSessionsNextCommand) {
    for (const bool handedOn : {false, true}) {
        SCOPED_TRACE(handedOn ? "through the pool" : "same connection");
        Connection first = db().connect();
        first.execute("select 1");
        const int session = first.backendProcessId();
        first.cancelToken().send();
        Connection next = first;
        if (handedOn) {
            first.close();
            next = db().connect();
        }
        EXPECT_NO_THROW(next.execute("select pg_sleep(0.5)"));
        if (handedOn) {
            EXPECT_EQ(next.backendProcessId(), session); // the same session, from the pool
        }
    }
}

// The Cancel button of an asynchronous command returns at once when the
// request cannot reach the server; once it does, the command ends as cancelled.
TEST_F(SilentServer, CancellingAnAsynchronousCommandDoesNotWaitForTheServer) {
    Connection watcher = db().connect();
    auto running = [&] {
        return watcher
            .execute("select count(*) from pg_stat_activity where query = 'select pg_sleep(60)' "
                     "and state = 'active' and datname = current_database()")
            .field(0)
            .toInt();
    };
    Command cmd(link());
    cmd.setCommandText("select pg_sleep(60)");
    cmd.setCommandTimeout(0);
    cmd.executeAsync();
    QElapsedTimer started;
    started.start();
    while (running() == 0 && started.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(running(), 1);
    proxy().hold(qbtest::HoldingProxy::ToServer);

    QElapsedTimer clock;
    clock.start();
    cmd.cancel();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(proxy().waitHolding()); // the request itself is held
    EXPECT_TRUE(cmd.state() & adStateExecuting);

    proxy().release();
    while (cmd.state() & adStateExecuting)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_TRUE(cmd.wasCanceled());
    EXPECT_FALSE(cmd.asyncError());
}

// libpq's own limit holds against a server that accepts and then says nothing.
TEST_F(SilentServer, OpeningOnASilentServerEndsAtTheConnectionTimeout) {
    Connection late;
    late.setConnectionTimeout(2);
    const auto [e, ms] = failureWhileHeld([&] { late.open(routed()); });
    EXPECT_EQ(e.number(), err::Fail);
    EXPECT_TRUE(e.description().contains("timeout expired")) << e.description().toStdString();
    EXPECT_LT(ms, 20000);
}

// A command larger than the socket buffers meets a server that takes no more
// bytes: its send is waited for on the command's clock as its answer is, and
// the same connection then sends it whole once the server answers again.
TEST_F(SilentServer, ASendTheServerDoesNotTakeEndsAtTheTimeout) {
    const QString value = largerThanTheSocketBuffers();
    for (const bool async : {false, true}) {
        SCOPED_TRACE(async ? "asynchronous" : "blocking");
        link().execute("select 1");
        const auto [e, ms] = failureWhileHeld([&] { lengthOnServer(link(), value, async); });
        EXPECT_EQ(e.number(), err::Timeout);
        EXPECT_EQ(e.description(), "Query timeout expired");
        EXPECT_LT(ms, 20000);
        proxy().release();
        link().setCommandTimeout(60);
        EXPECT_EQ(lengthOnServer(link(), value, async), value.size());
        link().setCommandTimeout(1);
    }
}

// A send stuck on a server that takes no more bytes, with no timeout, ends
// when its token gives the socket up.
TEST_F(SilentServer, AbandonWakesAWorkerBlockedInASend) {
    link().setCommandTimeout(0);
    link().execute("select 1");
    const CancelToken token = link().cancelToken();
    const QString value = largerThanTheSocketBuffers();
    proxy().hold();
    auto worker = std::async(
        std::launch::async, [&] { return failure([&] { lengthOnServer(link(), value, false); }); });
    ASSERT_TRUE(proxy().waitHolding());
    EXPECT_EQ(worker.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    token.abandon();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(worker.get().description(),
              "The connection to the server was given up while the command ran");
    proxy().release();
    EXPECT_EQ(link().execute("select 3").field(0).toInt(), 3);
}

// A token taken before the connection opens reaches its opening: a cancel or
// an abandon ends an opening the server does not answer (libpq's own limit
// would never end it here), and the same connection opens afterwards.
TEST_F(SilentServer, ATokenTakenBeforeTheOpenStopsAnOpeningTheServerDoesNotAnswer) {
    for (const bool abandon : {false, true}) {
        SCOPED_TRACE(abandon ? "abandon" : "cancel");
        qbtest::HoldingProxy silent(db().cluster());
        Connection late;
        late.setConnectionTimeout(0);
        const CancelToken token = late.cancelToken();
        silent.hold();
        auto opening = std::async(std::launch::async, [&] {
            return failure([&] { late.open(silent.route(db().connectionString())); });
        });
        ASSERT_TRUE(silent.waitHolding());
        EXPECT_EQ(opening.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        if (abandon)
            token.abandon();
        else
            token.send();
        ASSERT_EQ(opening.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        const qb::RuntimeError e = opening.get();
        EXPECT_EQ(e.number(), err::Fail);
        EXPECT_EQ(e.description(), "The connection to the server was given up while it was opened");
        EXPECT_FALSE(late.isOpen());

        silent.release();
        late.open();
        EXPECT_EQ(late.execute("select 1").field(0).toInt(), 1);
    }
}

// The first command on a database reads the procedure catalogue ahead of
// itself: a cancel that meets that read (here while it waits on a lock)
// still ends the command, which would otherwise wait on the same lock.
TEST_F(SilentServer, ACancelThatMeetsTheCatalogueReadStillEndsTheCommand) {
    Connection locker = db().ownerConnect();
    locker.beginTrans();
    locker.execute("lock table pg_catalog.pg_proc in access exclusive mode");
    link().setCommandTimeout(0);
    const CancelToken token = link().cancelToken();
    qbtest::OnLockWait cancel(db().cluster(), link().backendProcessId(), [&] {
        token.send();
        return true;
    });
    auto worker = std::async(std::launch::async, [&] {
        return failure([&] { link().execute("select pg_sleep(60)"); });
    });
    cancel.wait();
    EXPECT_TRUE(cancel.acted());
    const bool ended = worker.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    locker.rollbackTrans();
    ASSERT_TRUE(ended);
    EXPECT_EQ(worker.get().description(), "Query timeout expired");
}

// A cancel request to a server that does not answer holds only that
// server's senders: nine such servers, each asked twice, do not keep the
// cancel of a command on a tenth from going out.
TEST_F(SilentServer, NineSilentServersDoNotStopTheCancelOfATenth) {
    std::vector<std::unique_ptr<qbtest::HoldingProxy>> silent;
    std::vector<Connection> links;
    for (int i = 0; i < 9; ++i) {
        silent.push_back(std::make_unique<qbtest::HoldingProxy>(db().cluster()));
        Connection cn;
        cn.open(silent.back()->route(db().connectionString()));
        links.push_back(cn);
    }
    for (size_t i = 0; i < links.size(); ++i) {
        silent[i]->hold();
        links[i].cancelToken().send();
        links[i].cancelToken().send();
        ASSERT_TRUE(silent[i]->waitHolding());
    }

    Connection tenth = db().connect();
    tenth.setCommandTimeout(0);
    const int session = tenth.backendProcessId();
    auto worker = std::async(
        std::launch::async, [&] { return failure([&] { tenth.execute("select pg_sleep(60)"); }); });
    // The command by its text in this database, whichever session runs it.
    Connection watcher = db().cluster().adminConnect();
    auto activity = [&](const QString& which) {
        return watcher
            .execute("select coalesce(string_agg(concat_ws(' ', pid, state, query), '; '), '') "
                     "from pg_stat_activity where datname = ? and " +
                         which,
                     {db().name()})
            .field(0)
            .text();
    };
    auto sleeping = [&] {
        return !activity("query = 'select pg_sleep(60)' and state = 'active'").isEmpty();
    };
    QElapsedTimer waited;
    waited.start();
    while (!sleeping() && waited.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(sleeping()) << "opened as " << session << ": " << activity("true").toStdString();
    tenth.cancelToken().send();
    ASSERT_EQ(worker.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // No limit of its own: it ended at the cancel, which the provider reports so.
    EXPECT_EQ(worker.get().description(), "Query timeout expired");
    for (const auto& proxy : silent)
        proxy->release();
}
