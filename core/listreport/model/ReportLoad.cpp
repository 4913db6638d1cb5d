/*
 * Runs the stored procedures of a list report on a worker's connection and adds their rows to the
 * lists on the GUI thread. start() empties the lists and begins the query; result sets gather in
 * results_, marked with the index of their query, and reach the lists in fill() after the whole
 * query has succeeded. Success, failure and cancel all go through end(), which resets the state
 * and emits finished. run_ numbers the loads, so that a fill waiting for the trader list can tell
 * whether it is still wanted.
 */
#include "qb/ReportLoad.h"

#include "qb/Async.h"
#include "qb/Dialogs.h"
#include "qb/Heap.h"
#include "qb/ProcedureCall.h"
#include "qb/SharedLists.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace qb {

namespace {
bool filtersByTrader(const QList<ReportQuery>& queries) {
    return std::any_of(queries.begin(), queries.end(),
                       [](const ReportQuery& q) { return q.list->keepsTradersOnly(); });
}
} // namespace

ReportLoad::ReportLoad(Session& session, QObject* parent) : QObject(parent), session_(session) {
    query_.setKeepConnection(true);
}

ReportLoad::~ReportLoad() {
    ReleaseAside(std::move(results_)); // a list's rows are freed off this thread
    // The pointer is reset only while it is still the hourglass, so a shape set by other code in
    // the meantime stays.
    if (running_ && hourglass_ && MousePointer() == vbHourglass)
        SetMousePointer(vbDefault);
}

// The worker notes the query of each result set before it reports the set;
// the sets reach this thread in the order they were reported.
struct ReportLoad::Arriving {
    std::mutex lock;
    std::deque<int> queries;
};

void ReportLoad::start(const ado::Connection& like, QList<ReportQuery> queries) {
    // The handler below is connected anew for each start because it captures that start's queries.
    // The old one goes before the cancel, or the replaced load would still report its end.
    QObject::disconnect(&query_, &BackgroundQuery::finished, this, nullptr);
    ++run_; // rows of a load still waiting for the trader list go nowhere
    if (running_)
        query_.cancel();
    for (const ReportQuery& q : queries)
        q.list->clearRows();
    running_ = true;
    awaited_ = async::Awaiting();
    ReleaseAside(std::exchange(results_, {}));
    if (hourglass_)
        SetMousePointer(vbHourglass);

    // A new queue per start, shared by the job and the receiver: a replaced job that is still
    // winding down notes its sets in its own queue, not in the next load's.
    auto arriving = std::make_shared<Arriving>();
    BackgroundQuery::Job job = [queries,
                                arriving](ado::Connection& twin,
                                          const std::function<bool(const ado::Rows&)>& report) {
        for (int q = 0; q < queries.size(); ++q) {
            const ReportQuery& query = queries[q];
            for (const ado::Rows& rows :
                 ProcedureResultSets(twin, query.procedure, query.parameters, query.namedParameters,
                                     query.commandTimeout)) {
                {
                    std::lock_guard<std::mutex> guard(arriving->lock);
                    arriving->queries.push_back(q);
                }
                // A false answer ends the job at once, and the procedures after this one are not
                // run.
                if (!report(rows))
                    return false;
            }
        }
        return true;
    };
    connect(&query_, &BackgroundQuery::finished, this, [this, queries, like](async::Ended ended) {
        // No rows have reached the lists yet, so a failed or cancelled query leaves them as empty
        // as start() made them.
        if (ended != async::Ended::Done) {
            ReleaseAside(std::exchange(results_, {}));
            end(query_.outcome());
        } else if (filtersByTrader(queries))
            // Rows are kept only for the administrator's traders.
            WhenTraderListLoaded(session_, this, [this, run = run_, queries, like] {
                // Load 1 waiting here is dropped when a second start has raised run_ to 2;
                // cancel() raises it in the same way.
                if (run == run_)
                    fill(queries, like);
            });
        else
            fill(queries, like);
    });
    query_.start(like, job, [this, arriving](const ado::Rows& rows) {
        int query = 0;
        {
            std::lock_guard<std::mutex> guard(arriving->lock);
            query = arriving->queries.front();
            arriving->queries.pop_front();
        }
        results_.push_back({query, rows});
    });
}

namespace {
int setsOf(const std::vector<ReportLoad::Result>& results, int query) {
    return int(std::count_if(results.begin(), results.end(),
                             [query](const ReportLoad::Result& r) { return r.query == query; }));
}
} // namespace

void ReportLoad::fill(const QList<ReportQuery>& queries, const ado::Connection& like) {
    const std::vector<Result>& results = results_;
    try {
        for (int q = 0; q < queries.size(); ++q) {
            // Counts the rows as received, before a list leaves out those of other traders.
            long rows = 0;
            for (const Result& result : results)
                if (result.query == q)
                    rows += result.rows.rowCount();
            queries[q].list->setCopyWidths(rows);
        }
        for (const Result& result : results)
            queries[result.query].list->appendResult(result.rows);
        // Checked after the rows are added, so they stay: with resultSets 2 and one set received,
        // 1 < 2 fails the load. With 0 the test cannot fail.
        for (int q = 0; q < queries.size(); ++q)
            if (setsOf(results, q) < queries[q].resultSets)
                throw RuntimeError(91, QStringLiteral("Object variable or With block variable "
                                                      "not set"));
        for (const ReportQuery& q : queries)
            q.list->endLoad();
        end(Outcome<>::Done());
    } catch (const std::exception& error) {
        // The rows added before the failure are kept, so their lists are finished like those of a
        // full load.
        for (const ReportQuery& q : queries)
            q.list->endLoad();
        end(Outcome<>::Failed(DbFailure::Of(error, like)));
    }
}

void ReportLoad::end(const Outcome<>& outcome) {
    // Cleared before the signal, so that a slot of finished already sees isRunning() false.
    running_ = false;
    ReleaseAside(std::exchange(results_, {})); // the lists hold their rows now
    // Counts as running until the window has taken the outcome.
    const std::shared_ptr<void> awaited = std::exchange(awaited_, {});
    if (hourglass_ && MousePointer() == vbHourglass)
        SetMousePointer(vbDefault);
    emit finished(outcome);
}

void ReportLoad::cancel() {
    // The query has ended but fill() has not run, so cancelling the query would bring no further
    // end. Raising run_ disarms the waiting fill, and the load is ended here.
    if (running_ && !query_.isRunning()) {
        // Its rows only wait for the trader list.
        ++run_;
        end(Outcome<>::Cancelled());
        return;
    }
    query_.cancel();
}

} // namespace qb
